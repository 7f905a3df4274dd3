#include "ui/windows/reading/TFReading.h"
#include "ui/windows/reading/TFInfo.h"
#include "ui/windows/reply/TFRepDlg.h"

#include "ui/reading/PcxImage.h"
#include "ui/reading/ReadingStrings.h"
#include "ui/reply/ReplyStrings.h"

#include "core/config/Settings.h"
#include "mime/coders/BinHexBinding.h"
#include "mime/coders/UuCode.h"
#include "mime/headers/Headers.h"
#include "mime/structure/DecodePart.h"
#include "mime/structure/MimeNames.h"
#include "mime/types/MimeTable.h"
#include "mime/types/NotifySound.h"
#include "mime/types/ViewerLaunch.h"
#include "mime/xface/XFace.h"
#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/RegularFile.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/WindowMessages.h"
#include "servers/imap/ImapFolderTexts.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/addressbook/TFabentry.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QCloseEvent>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace ondrel {

namespace {

bool g_seeHeaderFirst = false;
QString g_printFile;

QString tempDir() { return settings().TmpDirectory; }

THeaderView headerView()
{
    const Settings &s = settings();
    THeaderView v;
    v.HeaderMode = s.HeaderViewMode;
    bool *fields[] = {&v.CBFrom,        &v.CBDate, &v.CBSubject,    &v.CBReplyTo,    &v.CBXFace,
                      &v.CBMailer,      &v.CBMessageID, &v.CBMimeVersion, &v.CBTo, &v.CBReferences,
                      &v.CBContentType, &v.CBCC,   &v.CBXURL,       &v.CBReturnPath};
    for (int i = 0; i < 14; ++i)
        *fields[i] = s.HeaderFields[i];
    return v;
}

QString linesText(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &l : lines) {
        bytes += l;
        bytes += '\n';
    }
    return DecodeCharset(bytes, {}, settings().Charset.toLatin1());
}

// The browser that opens links: the configured one, else the desktop's.
QString browser()
{
    const QString b = settings().HttpBrowser.trimmed();
    return b.isEmpty() ? QStringLiteral("xdg-open") : b;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// --- the HTML view

ReadingHtmlView::ReadingHtmlView(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant ReadingHtmlView::loadResource(int type, const QUrl &name)
{
    // Only pictures of this window's own decoded parts: no network, no other local file.
    if (type != QTextDocument::ImageResource || !name.isLocalFile() || allowedDir.isEmpty())
        return {};
    const QFileInfo fi(name.toLocalFile());
    if (fi.isSymLink() || QDir::cleanPath(fi.absolutePath()) != QDir::cleanPath(QFileInfo(allowedDir).absoluteFilePath()))
        return {};
    QFile f;
    if (!OpenRegularFile(f, fi.absoluteFilePath()))
        return {};
    QImage image;
    if (!image.loadFromData(f.readAll()))
        return {};
    return image;
}

// --- the window

TFReading::TFReading(const WindowArgs &args, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFReading"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_index = args.value(QStringLiteral("indexHandle")).toInt();
    m_number = args.value(QStringLiteral("number")).toLongLong();
    m_shownNumber = m_number;
    m_count = args.value(QStringLiteral("count")).toLongLong();
    m_message.file = args.value(QStringLiteral("file")).toString();
    m_stuffed = args.value(QStringLiteral("stuffed")).toBool();
    m_handle = WindowRegistry::instance().add(this, QStringLiteral("TFReading"), this);
    setWindowTitle(Strings::text(Str::ReadingCaption));
    buildControls();
    buildMenus();
    resize(720, 560);
}

TFReading::~TFReading() { finish(); }

QString TFReading::prefix() const { return QString::number(m_handle) + u'_'; }

int TFReading::shownPart() const { return CBAdjuntos->currentIndex(); }

bool TFReading::seeHeaderFirst() { return g_seeHeaderFirst; }
void TFReading::setSeeHeaderFirst(bool on) { g_seeHeaderFirst = on; }
void TFReading::setPrintToFile(const QString &pdf) { g_printFile = pdf; }

void TFReading::buildControls()
{
    auto *central = new QWidget(this);
    IXFace = new QLabel(central);
    IXFace->setObjectName(QStringLiteral("IXFace"));
    IXFace->setFixedSize(48, 48);
    BURL = button(central, "BURL", Strings::text(Str::ButtonUrl));
    LURL = new QLabel(central);
    LURL->setObjectName(QStringLiteral("LURL"));
    LURL->setTextFormat(Qt::PlainText);
    CBAdjuntos = new QComboBox(central);
    CBAdjuntos->setObjectName(QStringLiteral("CBAdjuntos"));
    CBAdjuntos->setMinimumContentsLength(28);
    BInfo = button(central, "BInfo", Strings::text(Str::ButtonInfo));
    BExternalViewer = button(central, "BExternalViewer", Strings::text(Str::ButtonExternalViewer));
    BSaveAttach = button(central, "BSaveAttach", Strings::text(Str::ButtonSaveAttach));

    MemoRead = new QTextEdit(central);
    MemoRead->setObjectName(QStringLiteral("MemoRead"));
    MemoRead->setReadOnly(true);
    MemoRead->setAcceptRichText(false);
    MemoRead->setLineWrapMode(QTextEdit::NoWrap);
    MemoRead->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoRead->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoRead->installEventFilter(this);
    HTML = new ReadingHtmlView(central);
    HTML->setObjectName(QStringLiteral("HTML"));
    Imagen = new QLabel;
    Imagen->setObjectName(QStringLiteral("Imagen"));
    ImagenArea = new QScrollArea(central);
    ImagenArea->setWidget(Imagen);
    ImagenArea->setWidgetResizable(false);
    GIF = new QLabel(central);
    GIF->setObjectName(QStringLiteral("GIF"));
    GIF->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AVIPanel = new QWidget(central);
    AVIPanel->setObjectName(QStringLiteral("AVIPanel"));
    new QVBoxLayout(AVIPanel);
    AVIPanel->layout()->setContentsMargins(0, 0, 0, 0);
    MP = new QWidget(central);
    MP->setObjectName(QStringLiteral("MP"));
    auto *mpRow = new QHBoxLayout(MP);
    mpRow->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
    } playerButtons[] = {{"MPPlay", QStyle::SP_MediaPlay},
                         {"MPPause", QStyle::SP_MediaPause},
                         {"MPStop", QStyle::SP_MediaStop},
                         {"MPNext", QStyle::SP_MediaSkipForward},
                         {"MPPrevious", QStyle::SP_MediaSkipBackward},
                         {"MPStep", QStyle::SP_MediaSeekForward},
                         {"MPBack", QStyle::SP_MediaSeekBackward}};
    for (const auto &pb : playerButtons) {
        QPushButton *b = button(MP, pb.name, QString());
        b->setIcon(style()->standardIcon(pb.icon));
        mpRow->addWidget(b);
        const QByteArray name(pb.name);
        connect(b, &QPushButton::clicked, this, [this, name] {
            if (!m_player)
                return;
            if (name == "MPPlay")
                m_player->play();
            else if (name == "MPPause")
                m_player->pause();
            else if (name == "MPStop")
                m_player->stop();
            else if (name == "MPNext")
                m_player->setPosition(m_player->duration());
            else if (name == "MPPrevious")
                m_player->setPosition(0);
            else if (name == "MPStep")
                m_player->setPosition(m_player->position() + 1000);
            else
                m_player->setPosition(qMax<qint64>(0, m_player->position() - 1000));
        });
    }
    mpRow->addStretch();

    BOk = button(central, "BOk", Strings::text(Str::ButtonOk));
    BReply = button(central, "BReply", Strings::text(Str::ButtonReply));
    BSaveInbox = button(central, "BSaveInbox", Strings::text(Str::ButtonSaveInbox));
    CBMailbox = new QComboBox(central);
    CBMailbox->setObjectName(QStringLiteral("CBMailbox"));
    CBMailbox->setEditable(true);
    CBMailbox->lineEdit()->setMaxLength(8);
    CBMailbox->setInsertPolicy(QComboBox::NoInsert);
    BUp = button(central, "BUp", QString());
    BUp->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BUp->setToolTip(Strings::text(Str::HintNext));
    BDown = button(central, "BDown", QString());
    BDown->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    BDown->setToolTip(Strings::text(Str::HintPrevious));

    auto *top = new QHBoxLayout;
    top->addWidget(IXFace);
    top->addWidget(CBAdjuntos);
    top->addWidget(BInfo);
    top->addWidget(BExternalViewer);
    top->addWidget(BSaveAttach);
    top->addStretch();
    top->addWidget(BURL);
    top->addWidget(LURL);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BOk);
    bottom->addWidget(BReply);
    bottom->addStretch();
    bottom->addWidget(BSaveInbox);
    bottom->addWidget(CBMailbox);
    bottom->addStretch();
    bottom->addWidget(BDown);
    bottom->addWidget(BUp);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(MemoRead, 1);
    layout->addWidget(HTML, 1);
    layout->addWidget(ImagenArea, 1);
    layout->addWidget(GIF, 1);
    layout->addWidget(AVIPanel, 1);
    layout->addWidget(MP);
    layout->addLayout(bottom);
    setCentralWidget(central);
    hideViews();

    connect(BOk, &QPushButton::clicked, this, &QWidget::close);
    connect(BUp, &QPushButton::clicked, this, &TFReading::NextMessage);
    connect(BDown, &QPushButton::clicked, this, &TFReading::PreviousMessage);
    connect(CBAdjuntos, &QComboBox::activated, this, [this](int i) { ShowPart(i); });
    connect(BInfo, &QPushButton::clicked, this, &TFReading::PartInfo);
    connect(BExternalViewer, &QPushButton::clicked, this, &TFReading::ExternalViewer);
    connect(BSaveAttach, &QPushButton::clicked, this, &TFReading::SaveAttachment);
    connect(BSaveInbox, &QPushButton::clicked, this, &TFReading::SaveInMailbox);
    connect(BURL, &QPushButton::clicked, this, &TFReading::OpenUrl);
    connect(HTML, &QTextBrowser::anchorClicked, this, &TFReading::OpenLink);
    connect(HTML, qOverload<const QUrl &>(&QTextBrowser::highlighted), this,
            [this](const QUrl &url) { HTML->setToolTip(url.toString()); });
}

void TFReading::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, int text, const QKeySequence &keys = {}) {
        QAction *a = menu->addAction(Strings::text(text));
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        return a;
    };
    QMenu *message = menuBar()->addMenu(Strings::text(Str::MenuMessage));
    message->setObjectName(QStringLiteral("MIMessage"));
    MInextMessage = item(message, "MInextMessage", Str::MenuNext, QKeySequence(Qt::CTRL | Qt::Key_N));
    MIPrevious = item(message, "MIPrevious", Str::MenuPrevious, QKeySequence(Qt::CTRL | Qt::Key_P));
    message->addSeparator();
    MIReply = item(message, "MIReply", Str::MenuReply);
    MIForward = item(message, "MIForward", Str::MenuForward);
    message->addSeparator();
    MISeeHeaderFirst = item(message, "MISeeHeaderFirst", Str::MenuSeeHeaderFirst);
    MISeeHeaderFirst->setCheckable(true);
    MIUudecode = item(message, "MIUudecode", Str::MenuUudecode);
    MIDecodeBinhex = item(message, "MIDecodeBinhex", Str::MenuDecodeBinHex);
    MISaveTextFile = item(message, "MISaveTextFile", Str::MenuSaveTextFile);
    MISaveAddress = item(message, "MISaveAddress", Str::MenuSaveAddress);
    MIPrint = item(message, "MIPrint", Str::MenuPrint);
    message->addSeparator();
    MIClose = item(message, "MIClose", Str::MenuClose, QKeySequence(Qt::Key_Escape));
    QMenu *edit = menuBar()->addMenu(Strings::text(Str::MenuEdit));
    edit->setObjectName(QStringLiteral("MIEdit"));
    MICopy = item(edit, "MICopy", Str::MenuCopy, QKeySequence::Copy);
    MICopy->setShortcutContext(Qt::WidgetShortcut);

    // Header and body wherever the focus is.
    auto *header = new QAction(this);
    header->setObjectName(QStringLiteral("AHeader"));
    header->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    auto *body = new QAction(this);
    body->setObjectName(QStringLiteral("ABody"));
    body->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    addAction(header);
    addAction(body);
    connect(header, &QAction::triggered, this, [this] { selectAndShow(0); });
    connect(body, &QAction::triggered, this, [this] { selectAndShow(1); });

    connect(MInextMessage, &QAction::triggered, this, &TFReading::NextMessage);
    connect(MIPrevious, &QAction::triggered, this, &TFReading::PreviousMessage);
    connect(MIClose, &QAction::triggered, this, &QWidget::close);
    connect(MISeeHeaderFirst, &QAction::triggered, this, [this](bool on) {
        g_seeHeaderFirst = on;
        selectAndShow(on ? 0 : 1);
    });
    connect(MIUudecode, &QAction::triggered, this, &TFReading::Uudecode);
    connect(MIDecodeBinhex, &QAction::triggered, this, &TFReading::DecodeBinHex);
    connect(MISaveTextFile, &QAction::triggered, this, &TFReading::SaveTextFile);
    connect(MISaveAddress, &QAction::triggered, this, &TFReading::SaveAddress);
    connect(MIPrint, &QAction::triggered, this, &TFReading::Print);
    connect(MICopy, &QAction::triggered, MemoRead, &QTextEdit::copy);
    connect(MIReply, &QAction::triggered, this, &TFReading::Reply);
    connect(BReply, &QPushButton::clicked, this, &TFReading::Reply);
    connect(MIForward, &QAction::triggered, this, &TFReading::Forward);
}

void TFReading::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    // Files of this prefix left by a run that ended without closing its windows would pass for
    // this message's decoded parts.
    DeleteWindowTempFiles(tempDir(), quint64(m_handle));
    const bool logged = settings().LoggedIn;
    // The menu's Reply is always there; the button and Forward need a login.
    BReply->setVisible(logged);
    MIForward->setVisible(logged);
    MISeeHeaderFirst->setChecked(g_seeHeaderFirst);
    fillMailboxes();
    QFont font(settings().MessageFontName);
    if (settings().MessageFontSize > 0)
        font.setPointSize(settings().MessageFontSize);
    font.setStyleHint(QFont::TypeWriter);
    MemoRead->setFont(font);
    LoadMessage();
}

void TFReading::fillMailboxes()
{
    CBMailbox->clear();
    for (const QString &name : settings().MailboxNames)
        CBMailbox->addItem(name);
    WindowRegistry &reg = WindowRegistry::instance();
    // The IMAP window publishes its folder names as its "remoteFolders" property.
    if (const QList<int> imap = reg.windowsOfClass(QStringLiteral("TFIdximap")); !imap.isEmpty())
        if (QWidget *w = reg.window(imap.first()))
            for (const QString &folder : w->property("remoteFolders").toStringList())
                CBMailbox->addItem(u'*' + DisplayText(folder));
    const QString def = QFileInfo(settings().DefaultMailboxPath).completeBaseName();
    const int i = CBMailbox->findText(def, Qt::MatchFixedString);
    if (i >= 0)
        CBMailbox->setCurrentIndex(i);
}

void TFReading::hideViews()
{
    MemoRead->hide();
    HTML->hide();
    ImagenArea->hide();
    GIF->hide();
    AVIPanel->hide();
    MP->hide();
    if (m_player)
        m_player->stop();
}

void TFReading::LoadMessage()
{
    Hourglass busy;
    hideViews();
    IXFace->hide();
    BURL->hide();
    LURL->hide();
    m_cids.clear();
    const QString file = m_message.file;
    // A server's file is rewritten as the message was sent; its status line stays.
    m_form = MessageFileForm::AsSent;
    if (m_stuffed)
        m_form = UnstuffMessageFile(file) ? MessageFileForm::RetrievedUnstuffed : MessageFileForm::Retrieved;
    m_message.load(file, headerView(),
                   m_form == MessageFileForm::Retrieved ? MessageForm::Server : MessageForm::AsSent);
    m_message.file = file;
    m_shownNumber = m_number;
    setWindowTitle(m_message.caption(m_number));
    QStringList header;
    for (const QByteArray &l : m_message.full)
        header << QString::fromLatin1(l);
    if (!faceFieldLines(header).isEmpty()) {
        const FacePicture face = faceFromHeader(header, tempDir());
        if (face.ok) {
            IXFace->setPixmap(QPixmap::fromImage(face.image));
            IXFace->show();
        }
    }
    if (!m_message.url.isEmpty()) {
        LURL->setText(m_message.url);
        BURL->show();
        LURL->show();
    }
    CBAdjuntos->clear();
    CBAdjuntos->addItems(m_message.entries());
    selectAndShow(g_seeHeaderFirst ? 0 : 1);
}

void TFReading::selectAndShow(int k)
{
    if (k >= CBAdjuntos->count())
        return;
    CBAdjuntos->setCurrentIndex(k);
    ShowPart(k);
}

const trecmime *TFReading::shownRecord() const
{
    return m_message.isMime ? m_message.info.part(shownPart()) : nullptr;
}

void TFReading::ShowPart(int k)
{
    hideViews();
    if (k <= 0) {
        BExternalViewer->hide();
        BSaveAttach->hide();
        BInfo->hide();
        MemoRead->setPlainText(linesText(settings().HeaderViewMode == 1 ? m_message.filtered : m_message.full));
        MemoRead->show();
        m_lastView = PartView::Text;
        return;
    }
    Hourglass busy;
    BExternalViewer->show();
    BSaveAttach->show();
    BInfo->show();
    if (!m_message.isMime) {
        m_lastView = PartView::Text;
        showText(LoadTextLines(m_message.body, QString(), settings().Charset));
        return;
    }
    const trecmime *p = m_message.info.part(k);
    if (!p)
        return;
    const QString decoded = DecodePart(m_message.info, m_message.file, k, tempDir(), prefix());
    if (decoded.isEmpty()) {
        busy.release();
        showMessage(Strings::text(Str::ErrorDecoding));
        return;
    }
    const QString ext = NameExtension(*p);
    m_lastView = ChoosePartView(*p, ext, decoded);
    switch (m_lastView) {
    case PartView::Text:
        showText(LoadTextFile(decoded, p->Charset, settings().Charset));
        break;
    case PartView::Image:
        showImage(decoded);
        break;
    case PartView::Gif:
        showGif(decoded);
        break;
    case PartView::Html:
        showHtml(decoded, *p);
        break;
    case PartView::Sound:
    case PartView::Video:
        playMedia(decoded, m_lastView == PartView::Video);
        break;
    case PartView::Program:
        // A part of a message is never run: it can only be saved.
        busy.release();
        showMessage(Strings::text(Str::ProgramNotRun));
        showUnknown(k);
        break;
    case PartView::Unknown:
        showUnknown(k);
        break;
    }
}

void TFReading::showText(const TextLoad &load)
{
    MemoRead->setPlainText(load.text);
    MemoRead->show();
    switch (load.outcome) {
    case TextLoad::Ok:
        break;
    case TextLoad::Truncated:
        showInformation(windowTitle(), Strings::text(Str::TextTruncated));
        break;
    case TextLoad::OpenError:
        showMessage(Strings::text(Str::ErrorOpeningFile));
        return;
    }
    if (load.unknownCharset)
        showMessage(Strings::text(Str::CharsetWarning));
}

void TFReading::showImage(const QString &file)
{
    QImage image;
    const QString suffix = QFileInfo(file).suffix().toUpper();
    QFile f;
    // No picture reader of WMF files is safe to run on mail; PCX has a decoder of its own.
    if (suffix != QLatin1String("WMF") && OpenRegularFile(f, file)) {
        const QByteArray bytes = f.readAll();
        if (suffix != QLatin1String("PCX")) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true);
            image = reader.read();
        }
        if (image.isNull())
            image = DecodePcx(bytes);
    }
    if (image.isNull()) {
        showMessage(Strings::text(Str::ErrorDisplayingImage));
        return;
    }
    Imagen->setPixmap(QPixmap::fromImage(image));
    Imagen->resize(image.size());
    ImagenArea->show();
}

void TFReading::showGif(const QString &file)
{
    // The first picture only: not animated, no loop.
    QFile f;
    QImage image;
    if (OpenRegularFile(f, file)) {
        QImageReader reader(&f, "gif");
        image = reader.read();
    }
    if (image.isNull()) {
        showMessage(Strings::text(Str::ErrorDisplayingImage));
        return;
    }
    GIF->setPixmap(QPixmap::fromImage(image));
    GIF->show();
}

void TFReading::showHtml(const QString &file, const trecmime &p)
{
    m_cids = RewriteCidReferences(file, m_message.info, m_message.file, tempDir(), prefix());
    HTML->allowedDir = tempDir();
    const TextLoad load = LoadTextFile(file, p.Charset, settings().Charset);
    if (load.outcome == TextLoad::OpenError) {
        showMessage(Strings::text(Str::ErrorOpeningFile));
        return;
    }
    HTML->setHtml(load.text);
    HTML->setEnabled(true);
    HTML->show();
}

void TFReading::playMedia(const QString &file, bool video)
{
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    if (video) {
        if (!m_video) {
            m_video = new QVideoWidget(AVIPanel);
            m_video->setObjectName(QStringLiteral("AVIVideo"));
            AVIPanel->layout()->addWidget(m_video);
        }
        m_player->setVideoOutput(m_video);
        AVIPanel->show();
    } else {
        m_player->setVideoOutput(nullptr);
    }
    m_player->setSource(QUrl::fromLocalFile(file));
    MP->show();
    m_player->play();
}

void TFReading::showUnknown(int k)
{
    const trecmime *p = m_message.info.part(k);
    MemoRead->setPlainText(p ? UnknownPartReport(*p, k).join(u'\n') : QString());
    MemoRead->show();
}

// --- navigation

void TFReading::NextMessage()
{
    if (m_number >= m_count) {
        PlayNotifySound();
        return;
    }
    DeleteWindowTempFiles(tempDir(), quint64(m_handle));
    ++m_number;
    WindowRegistry::instance().send(m_index, WM::IndexGoto, m_handle, qintptr(m_number));
}

void TFReading::PreviousMessage()
{
    if (m_number <= 1) {
        PlayNotifySound();
        return;
    }
    DeleteWindowTempFiles(tempDir(), quint64(m_handle));
    --m_number;
    WindowRegistry::instance().send(m_index, WM::IndexGoto, m_handle, qintptr(m_number));
}

qintptr TFReading::windowMessage(const WindowMessage &msg)
{
    if (msg.message != WM::ReaderLoad)
        return 0;
    if (msg.wparam == 0) {
        // No such message: the number is the shown message's again.
        m_number = m_shownNumber;
        PlayNotifySound();
        return 1;
    }
    if (!m_message.file.isEmpty() && m_message.file != msg.text)
        QFile::remove(m_message.file);
    DeleteWindowTempFiles(tempDir(), quint64(m_handle));
    m_message.clear();
    MemoRead->clear();
    m_number = msg.wparam;
    m_message.file = msg.text;
    if (m_loaded)
        LoadMessage();
    return 1;
}

// --- keys

bool TFReading::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MemoRead && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (ke->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        const QString t = ke->text();
        if (t == QLatin1String("n") || t == QLatin1String("N")) {
            NextMessage();
            return true;
        }
        if (t == QLatin1String("p") || t == QLatin1String("P")) {
            PreviousMessage();
            return true;
        }
        // Every other character key is swallowed; moving keys still move.
        if (!t.isEmpty() && t.at(0).isPrint())
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- part commands

bool TFReading::mayWrite(const QString &target)
{
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
        return true;
    return confirmOkCancel(Dialogs::Kind::Warning, windowTitle(), Strings::text(Str::FileExistsOverwrite));
}

void TFReading::SaveAttachment()
{
    const int k = shownPart();
    const trecmime *p = shownRecord();
    if (k < 1)
        return;
    QString proposal = p ? SafePartName(p->Name) : QString();
    if (proposal.isEmpty())
        proposal = QStringLiteral("body.txt");
    const QString target = Dialogs::instance().saveFile(Strings::text(Str::ButtonSaveAttach),
                                                        QDir(settings().UserDir).filePath(proposal),
                                                        QStringLiteral("All files (*)"));
    if (target.isEmpty() || !mayWrite(target))
        return;
    SavePartResult r;
    if (!m_message.isMime) {
        // A plain message's body is the whole message file's text.
        QFile::remove(target);
        r = QFile::copy(m_message.file, target) ? SavePartResult::Saved : SavePartResult::WriteFailed;
    } else {
        Hourglass busy;
        r = SavePart(m_message.info, m_message.file, k, tempDir(), prefix(), target);
    }
    switch (r) {
    case SavePartResult::Saved:
        showMessage(Strings::text(Str::AttachmentSaved));
        break;
    case SavePartResult::DecodeFailed:
        showMessage(Strings::text(Str::ErrorDecoding));
        break;
    case SavePartResult::WriteFailed:
        showMessage(Strings::text(Str::ErrorWriting));
        break;
    }
}

void TFReading::ExternalViewer()
{
    const int k = shownPart();
    const trecmime *p = shownRecord();
    if (!p)
        return;
    const QString decoded = DecodePart(m_message.info, m_message.file, k, tempDir(), prefix());
    if (decoded.isEmpty()) {
        showMessage(Strings::text(Str::ErrorDecoding));
        return;
    }
    QString ext = NameExtension(*p);
    if (ext.isEmpty())
        ext = QFileInfo(decoded).suffix().toUpper();
    // A program is not handed to the desktop either, which might start it.
    if (IsProgramFile(ext, decoded)) {
        showMessage(Strings::text(Str::ProgramNotRun));
        return;
    }
    const ViewerOutcome outcome = OpenWithViewer(p->MType + u'/' + p->Subtype, ext, decoded);
    if (outcome == ViewerOutcome::ShowAsText) {
        hideViews();
        showText(LoadTextFile(decoded, p->Charset, settings().Charset));
        return;
    }
    const QString text = ViewerOutcomeText(outcome);
    if (!text.isEmpty())
        showMessage(text);
}

void TFReading::PartInfo()
{
    const trecmime *p = shownRecord();
    if (!p)
        return;
    if (!Info)
        Info = new TFInfo(this);
    Info->fill(PartInfoCaption(shownPart()), PartInfoLines(*p));
    Info->setModal(true);
    Info->show();
    Info->move(geometry().center() - Info->rect().center());
}

void TFReading::viewDecoded(const QString &file, bool sayWhenNone)
{
    if (Dialogs::instance().ask(Dialogs::Kind::Information, windowTitle(), Strings::text(Str::DecodedViewAsMime),
                                Dialogs::Buttons::OkCancel)
        != Dialogs::Answer::Ok)
        return;
    if (IsProgramFile(QFileInfo(file).suffix().toUpper(), file)) {
        showMessage(Strings::text(Str::ProgramNotRun));
        return;
    }
    const QString type = MimeTypeOfExtension(QFileInfo(file).suffix());
    const QString viewer = TableViewer(type, QString());
    if (viewer.trimmed().isEmpty()) {
        if (sayWhenNone)
            showMessage(Strings::text(Str::CannotDisplay));
        return;
    }
    if (!LaunchViewer(viewer, file))
        showMessage(Strings::text(Str::ErrorLaunching));
}

void TFReading::Uudecode()
{
    const QString dir = Dialogs::instance().chooseDirectory(Strings::text(Str::MenuUudecode).remove(u'&'),
                                                            settings().UserDir);
    if (dir.isEmpty())
        return;
    QString out;
    Hourglass busy;
    const int r = UUDecodeFile(m_message.file, dir, UUDecodeIntoDirectory, &out);
    busy.release();
    if (r != 1) {
        showMessage(Strings::text(Str::ErrorDecoding));
        return;
    }
    viewDecoded(out, false);
}

void TFReading::DecodeBinHex()
{
    const QString target = Dialogs::instance().saveFile(Strings::text(Str::MenuDecodeBinHex).remove(u'&'),
                                                        settings().UserDir, QStringLiteral("All files (*)"));
    if (target.isEmpty() || !mayWrite(target))
        return;
    Hourglass busy;
    const int r = BinHexDecodeFile(m_message.file, target);
    busy.release();
    if (r != 0) {
        showMessage(Strings::text(Str::ErrorDecoding));
        return;
    }
    viewDecoded(target, true);
}

void TFReading::SaveTextFile()
{
    const QString target = Dialogs::instance().saveFile(Strings::text(Str::MenuSaveTextFile).remove(u'&'),
                                                        settings().UserDir,
                                                        QStringLiteral("Text files (*.txt);;All files (*)"));
    if (target.isEmpty() || !mayWrite(target))
        return;
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(m_message.file).absoluteFilePath()) {
        showMessage(Strings::text(Str::ErrorSavingMessage));
        return;
    }
    QFile::remove(target);
    if (!QFile::copy(m_message.file, target)) {
        showMessage(Strings::text(Str::ErrorSavingMessage));
        return;
    }
    WindowRegistry::instance().send(m_index, WM::IndexSaved, 0, qintptr(m_number));
    showMessage(Strings::text(Str::MessageSaved));
}

void TFReading::SaveAddress()
{
    QByteArray address = m_message.fromAddress;
    if (address.isEmpty())
        address = SummaryTo(m_message.summary);
    auto *entry = new TFabentry(this);
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->prepare(DisplayText(QString::fromLatin1(address)).trimmed());
    entry->setModal(true);
    entry->show();
}

void TFReading::Print()
{
    QPrinter printer;
    if (!g_printFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_printFile);
    }
    const QString name = g_printFile.isEmpty() ? printer.printerName() : g_printFile;
    if (Dialogs::instance().ask(Dialogs::Kind::Information, windowTitle(),
                                Strings::text(Str::PrintedOn) + u' ' + name, Dialogs::Buttons::OkCancel)
        != Dialogs::Answer::Ok)
        return;
    {
        Hourglass busy;
        MemoRead->document()->print(&printer);
    }
    WindowRegistry::instance().send(m_index, WM::IndexPrinted, 0, qintptr(m_number));
}

void TFReading::SaveInMailbox()
{
    const QString name = CBMailbox->currentText().trimmed();
    WindowRegistry &reg = WindowRegistry::instance();
    const QList<int> imap = reg.windowsOfClass(QStringLiteral("TFIdximap"));
    if (name.startsWith(u'*') && !imap.isEmpty()) {
        // The IMAP window copies the file at once (1) or cannot take the request (0).
        if (reg.send(imap.first(), WM::AppendRequest, 0, 0, appendRequestText(m_message.file, name.mid(1))) != 1)
            showMessage(Strings::text(ImapFolderStr::CannotCopy));
        return;
    }
    if (!ValidFileName(name) || !QFileInfo(m_message.file).isFile()) {
        showMessage(Strings::text(Str::ErrorWriting));
        return;
    }
    const QString path = QDir(settings().UserDir).filePath(name + QStringLiteral(".mbx"));
    const bool isNew = !QFileInfo::exists(path);
    const MailboxResult r = AppendMessage(path, m_message.fromAddress, m_message.file);
    if (!r.ok()) {
        showMessage(r.status == MailboxStatus::WriteError ? Strings::text(Str::ErrorWriting) : Strings::text(Str::Error));
        return;
    }
    if (isNew) {
        if (CBMailbox->findText(name, Qt::MatchFixedString) < 0)
            CBMailbox->addItem(name);
        if (!settings().MailboxNames.contains(name, Qt::CaseInsensitive))
            settings().MailboxNames << name;
    }
    reg.send(m_index, WM::IndexSaved, 0, qintptr(m_number));
    showMessage(Strings::text(Str::MessageSaved));
}

// --- reply and forward

ReplySource TFReading::replySource() const
{
    // The quotation decodes under a prefix of its own, so that the shown part's files stay.
    return {m_message.file, m_form, m_index, m_shownNumber, prefix() + u'q'};
}

void TFReading::openComposer(const Prepared &prepared)
{
    switch (prepared.outcome) {
    case Prepared::Cancelled:
        return;
    case Prepared::ReadError:
        showMessage(Strings::text(Str::ErrorReading));
        return;
    case Prepared::Ready:
        break;
    }
    QWidget *w = WindowRegistry::instance().create(QStringLiteral("TFWriting"), prepared.args);
    if (!w) {
        showMessage(Strings::text(Str::NoMoreMemory));
        return;
    }
    w->show();
    if (const QScreen *screen = w->screen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

bool TFReading::composerAvailable()
{
    if (WindowRegistry::instance().hasFactory(QStringLiteral("TFWriting")))
        return true;
    showMessage(Strings::text(Str::WindowNotAvailable));
    return false;
}

void TFReading::Reply()
{
    if (!composerAvailable())
        return;
    const bool include = confirmYesNo(Dialogs::Kind::Confirmation, windowTitle(),
                                      Strings::text(Str::ReplyIncludeOriginal));
    std::optional<Hourglass> busy;
    busy.emplace();
    const Prepared prepared = PrepareReply(replySource(), include, [this, &busy](const RecipientQuestion &q) {
        busy.reset();
        TFRepDlg dialog(this);
        dialog.fill(q);
        const std::optional<RecipientChoice> choice = dialog.ask();
        busy.emplace();
        return choice;
    });
    busy.reset();
    openComposer(prepared);
}

void TFReading::Forward()
{
    if (!composerAvailable())
        return;
    std::optional<Hourglass> busy;
    busy.emplace();
    const Prepared prepared = PrepareForward(replySource());
    busy.reset();
    openComposer(prepared);
}

void TFReading::OpenUrl()
{
    if (m_message.url.isEmpty())
        return;
    OpenLink(QUrl(m_message.url));
}

void TFReading::OpenLink(const QUrl &url)
{
    if (url.scheme().isEmpty() && url.hasFragment()) {
        HTML->scrollToAnchor(url.fragment());
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto") && WindowRegistry::instance().hasFactory(QStringLiteral("TFWriting"))) {
        if (QWidget *w = WindowRegistry::instance().create(QStringLiteral("TFWriting"),
                                                           {{QStringLiteral("mode"), QStringLiteral("new")},
                                                            {QStringLiteral("to"), url.path()}}))
            w->show();
        return;
    }
    static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto")};
    if (!allowed.contains(scheme)) {
        showMessage(Strings::text(Str::LinkRefused) + u' ' + DisplayText(url.toString()));
        return;
    }
    if (!LaunchViewer(browser(), QString::fromLatin1(url.toEncoded())))
        showMessage(Strings::text(Str::ErrorLaunching));
}

// --- close

void TFReading::finish()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_player)
        m_player->stop();
    WindowRegistry::instance().send(m_index, WM::IndexReaderClosed, m_handle, 0);
    if (!m_message.file.isEmpty())
        QFile::remove(m_message.file);
    m_message.clear();
    DeleteWindowTempFiles(tempDir(), quint64(m_handle));
}

void TFReading::closeEvent(QCloseEvent *event)
{
    finish();
    event->accept();
}

void registerReadingWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFReading"), [](const WindowArgs &args) -> QWidget * { return new TFReading(args); });
}

} // namespace ondrel
