#include "compose/windows/TFWriting.h"
#include "compose/windows/ComposeStrings.h"
#include "compose/windows/TFFindText.h"
#include "compose/windows/TFPutAdjunto.h"

#include "compose/MessageCopies.h"
#include "compose/MessageWriteJob.h"
#include "compose/OutgoingMessageWriter.h"
#include "compose/Postponed.h"
#include "core/config/Settings.h"
#include "core/conversation/ShowFailure.h"
#include "platform/TcpClientSocket.h"
#include "servers/smtp/SmtpSubmission.h"
#include "news/NewsPost.h"
#include "news/NewsServerSettings.h"
#include "store/signature/SignatureFile.h"
#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/TFProgress.h"
#include "store/addressbook/AddressHelpers.h"
#include "store/addressbook/AddressLists.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/addressbook/TFAddresses.h"

#include <QTimer>

#include <utility>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace ondrel {

namespace {
QString tx(int n) { return Strings::text(n); }

QString g_printFile;
std::function<ClientSocket *()> g_socketFactory;

// The program-wide remote folders, when this build keeps such a list.
template <typename S>
QStringList remoteFoldersOf(const S &s)
{
    if constexpr (requires { s.RemoteFolders; })
        return s.RemoteFolders;
    else
        return {};
}

bool hasHighCharacter(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 126)
            return true;
    return false;
}
} // namespace

void TFWriting::setPrintToFile(const QString &pdf) { g_printFile = pdf; }
void TFWriting::setSocketFactory(std::function<ClientSocket *()> factory) { g_socketFactory = std::move(factory); }

TFWriting::TFWriting(const WindowArgs &args, QWidget *parent) : QMainWindow(parent)
{
    Hourglass busy;
    setObjectName(QStringLiteral("TFWriting"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_handle = WindowRegistry::instance().add(this, QStringLiteral("TFWriting"), this);
    setWindowTitle(tx(Str::ComposeNewCaption));
    buildControls();
    buildMenus();
    startPosting = [](TFWriting *w, const QString &file) { return w->startNntp(file); };
    applyArgs(args);
    resize(760, 620);
}

TFWriting::~TFWriting() = default;

// --- building

void TFWriting::buildControls()
{
    const Settings &s = settings();
    auto *central = new QWidget(this);
    setCentralWidget(central);

    LTo = new QLabel(tx(Str::LabelTo), central);
    LTo->setObjectName(QStringLiteral("LTo"));
    ETo = new QLineEdit(central);
    ETo->setObjectName(QStringLiteral("ETo"));
    LTo->setBuddy(ETo);
    BCC = new QPushButton(tx(Str::ButtonCc), central);
    BCC->setObjectName(QStringLiteral("BCC"));
    BBCC = new QPushButton(tx(Str::ButtonBcc), central);
    BBCC->setObjectName(QStringLiteral("BBCC"));
    LSubject = new QLabel(tx(Str::LabelSubject), central);
    LSubject->setObjectName(QStringLiteral("LSubject"));
    ESubject = new QLineEdit(central);
    ESubject->setObjectName(QStringLiteral("ESubject"));
    ESubject->setMaxLength(MaxSubject);
    LSubject->setBuddy(ESubject);

    LBodyForm = new QLabel(tx(Str::LabelBodyForm), central);
    CBModoCuerpo = new QComboBox(central);
    CBModoCuerpo->setObjectName(QStringLiteral("CBModoCuerpo"));
    CBModoCuerpo->addItems({tx(Str::BodyTextPlain), tx(Str::BodyHtml), tx(Str::BodyRtf)});
    LBodyForm->setBuddy(CBModoCuerpo);
    CBSign = new QCheckBox(tx(Str::SignCheck), central);
    CBSign->setObjectName(QStringLiteral("CBSign"));
    CBSignature = new QComboBox(central);
    CBSignature->setObjectName(QStringLiteral("CBSignature"));
    CBSaveSent = new QCheckBox(tx(Str::SaveSentCheck), central);
    CBSaveSent->setObjectName(QStringLiteral("CBSaveSent"));
    CBMailBox = new QComboBox(central);
    CBMailBox->setObjectName(QStringLiteral("CBMailBox"));
    CBMailBox->setEditable(true);
    CBMailBox->setInsertPolicy(QComboBox::NoInsert);
    CBMailBox->lineEdit()->setMaxLength(MaxMailboxName);
    CBMailBox->setMinimumContentsLength(MaxMailboxName + 2);

    MemoWrite = new QTextEdit(central);
    MemoWrite->setObjectName(QStringLiteral("MemoWrite"));
    MemoWrite->setAcceptRichText(false);
    MemoWrite->setLineWrapMode(QTextEdit::NoWrap);
    MemoWrite->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoWrite->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoWrite->setTabChangesFocus(false);
    QFont font(s.MessageFontName.isEmpty() ? QStringLiteral("Courier New") : s.MessageFontName);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(s.MessageFontSize > 0 ? s.MessageFontSize : 8);
    MemoWrite->setFont(font);
    MemoWrite->document()->setDefaultFont(font);
    MemoWrite->installEventFilter(this);
    ETo->installEventFilter(this);
    ESubject->installEventFilter(this);

    PAdjuntos = new QFrame(central);
    PAdjuntos->setObjectName(QStringLiteral("PAdjuntos"));
    PAdjuntos->setFrameShape(QFrame::StyledPanel);
    auto *indicator = new QHBoxLayout(PAdjuntos);
    indicator->setContentsMargins(2, 2, 2, 2);
    indicator->setSpacing(1);
    auto clip = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(PAdjuntos);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(true);
        indicator->addWidget(b);
        connect(b, &QToolButton::clicked, this, &TFWriting::AttachFile);
        return b;
    };
    IAdjunto1 = clip("IAdjunto1", QStringLiteral("@"));
    IAdjunto2 = clip("IAdjunto2", QStringLiteral("@"));
    IAdjunto3 = clip("IAdjunto3", QStringLiteral("@"));
    IMoreAdjuntos = clip("IMoreAdjuntos", QStringLiteral("+"));
    PAdjuntos->setMinimumWidth(90);
    PAdjuntos->installEventFilter(this);

    auto button = [&](QPushButton *&b, const char *name, int text) {
        b = new QPushButton(tx(text), central);
        b->setObjectName(QLatin1String(name));
    };
    button(BAttachments, "BAttachments", Str::ButtonAttachments);
    button(BPrint, "BPrint", Str::ButtonPrint);
    button(BSearch, "BSearch", Str::ButtonSearch);
    button(BOk, "BOk", Str::ButtonSend);
    button(BCancel, "BCancel", Str::ButtonCancelWriting);
    BOk->setAutoDefault(false);

    auto *formatRow = new QWidget(central);
    auto *rulerRow = new QWidget(central);
    buildFormatBar(formatRow, rulerRow);

    auto *grid = new QGridLayout;
    grid->addWidget(LTo, 0, 0);
    grid->addWidget(ETo, 0, 1);
    grid->addWidget(BCC, 0, 2);
    grid->addWidget(BBCC, 0, 3);
    grid->addWidget(LSubject, 1, 0);
    grid->addWidget(ESubject, 1, 1, 1, 3);
    auto *options = new QHBoxLayout;
    options->addWidget(LBodyForm);
    options->addWidget(CBModoCuerpo);
    options->addSpacing(12);
    options->addWidget(CBSign);
    options->addWidget(CBSignature, 1);
    options->addSpacing(12);
    options->addWidget(CBSaveSent);
    options->addWidget(CBMailBox);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(PAdjuntos);
    bottom->addWidget(BAttachments);
    bottom->addWidget(BPrint);
    bottom->addWidget(BSearch);
    bottom->addStretch();
    bottom->addWidget(BOk);
    bottom->addWidget(BCancel);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addWidget(formatRow);
    layout->addWidget(rulerRow);
    layout->addWidget(MemoWrite, 1);
    layout->addLayout(bottom);

    connect(BOk, &QPushButton::clicked, this, &TFWriting::Send);
    connect(BCancel, &QPushButton::clicked, this, &TFWriting::Cancel);
    connect(BAttachments, &QPushButton::clicked, this, &TFWriting::AttachFile);
    connect(BCC, &QPushButton::clicked, this, [this] { ComposeAddress(TFAddresses::CcPage); });
    connect(BBCC, &QPushButton::clicked, this, [this] { ComposeAddress(TFAddresses::BccPage); });
    connect(BPrint, &QPushButton::clicked, this, &TFWriting::Print);
    connect(BSearch, &QPushButton::clicked, this, &TFWriting::Search);
    connect(CBSaveSent, &QCheckBox::toggled, CBMailBox, &QComboBox::setEnabled);
    connect(CBModoCuerpo, &QComboBox::currentIndexChanged, this, &TFWriting::bodyFormChanged);
    connect(ETo, &QLineEdit::returnPressed, ESubject, [this] { ESubject->setFocus(); });
    connect(ESubject, &QLineEdit::returnPressed, MemoWrite, [this] { MemoWrite->setFocus(); });
    connect(MemoWrite->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitBody(position, added); });
    connect(MemoWrite, &QTextEdit::cursorPositionChanged, this, &TFWriting::syncFormatControls);
    connect(MemoWrite, &QTextEdit::currentCharFormatChanged, this, &TFWriting::syncFormatControls);
}

void TFWriting::buildFormatBar(QWidget *row, QWidget *rulerRow)
{
    FormatBar = row;
    FormatBar->setObjectName(QStringLiteral("FormatBar"));
    auto *bar = new QHBoxLayout(FormatBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto tool = [&](QToolButton *&b, const char *name, const QString &text, int hint, bool checkable) {
        b = new QToolButton(FormatBar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tx(hint));
        b->setCheckable(checkable);
        bar->addWidget(b);
    };
    tool(BBold, "BBold", QStringLiteral("B"), Str::HintBold, true);
    QFont f = BBold->font();
    f.setBold(true);
    BBold->setFont(f);
    tool(BItalic, "BItalic", QStringLiteral("I"), Str::HintItalic, true);
    f = BItalic->font();
    f.setItalic(true);
    BItalic->setFont(f);
    tool(BUnderline, "BUnderline", QStringLiteral("U"), Str::HintUnderline, true);
    f = BUnderline->font();
    f.setUnderline(true);
    BUnderline->setFont(f);
    tool(BColor, "BColor", QStringLiteral("\u25A0"), Str::HintColour, false);
    bar->addSpacing(8);
    tool(BAlignLeft, "BAlignLeft", QStringLiteral("\u2590\u2261"), Str::HintAlignLeft, true);
    BAlignLeft->setText(QStringLiteral("\u2261\u2190"));
    tool(BAlignCenter, "BAlignCenter", QStringLiteral("\u2261"), Str::HintCentre, true);
    tool(BAlignRight, "BAlignRight", QStringLiteral("\u2192\u2261"), Str::HintAlignRight, true);
    tool(BBullet, "BBullet", QStringLiteral("\u2022"), Str::HintBullets, true);
    bar->addSpacing(8);
    CBFonts = new QFontComboBox(FormatBar);
    CBFonts->setObjectName(QStringLiteral("CBFonts"));
    CBFonts->setToolTip(tx(Str::HintFont));
    CBFonts->setCurrentFont(MemoWrite->font());
    bar->addWidget(CBFonts, 1);
    SEFontsSize = new QSpinBox(FormatBar);
    SEFontsSize->setObjectName(QStringLiteral("SEFontsSize"));
    SEFontsSize->setRange(1, 50);
    SEFontsSize->setValue(MemoWrite->font().pointSize() > 0 ? MemoWrite->font().pointSize() : 8);
    SEFontsSize->setToolTip(tx(Str::HintSize));
    bar->addWidget(SEFontsSize);

    // The ruler has a row of its own, so that the bar fits the window's width.
    Ruler = rulerRow;
    Ruler->setObjectName(QStringLiteral("Ruler"));
    auto *ruler = new QHBoxLayout(Ruler);
    ruler->setContentsMargins(0, 0, 0, 0);
    auto indent = [&](QSpinBox *&box, const char *name, int hint) {
        auto *label = new QLabel(tx(hint) + u':', Ruler);
        box = new QSpinBox(Ruler);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, 400);
        box->setSuffix(QStringLiteral(" px"));
        box->setToolTip(tx(hint));
        ruler->addWidget(label);
        ruler->addWidget(box);
        connect(box, &QSpinBox::valueChanged, this, [this] { setBlockIndents(); });
    };
    indent(FirstInd, "FirstInd", Str::HintFirstIndent);
    indent(LeftInd, "LeftInd", Str::HintLeftIndent);
    indent(RightInd, "RightInd", Str::HintRightIndent);
    ruler->addStretch();

    connect(BBold, &QToolButton::clicked, this, [this](bool on) {
        mergeFormat([on](QTextCharFormat &f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(BItalic, &QToolButton::clicked, this, [this](bool on) {
        mergeFormat([on](QTextCharFormat &f) { f.setFontItalic(on); });
    });
    connect(BUnderline, &QToolButton::clicked, this, [this](bool on) {
        mergeFormat([on](QTextCharFormat &f) { f.setFontUnderline(on); });
    });
    connect(BColor, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(MemoWrite->textColor(), this);
        if (c.isValid())
            mergeFormat([c](QTextCharFormat &f) { f.setForeground(c); });
    });
    auto align = [this](Qt::Alignment a) {
        MemoWrite->setAlignment(a);
        syncFormatControls();
    };
    connect(BAlignLeft, &QToolButton::clicked, this, [align] { align(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(BAlignCenter, &QToolButton::clicked, this, [align] { align(Qt::AlignHCenter); });
    connect(BAlignRight, &QToolButton::clicked, this, [align] { align(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(BBullet, &QToolButton::clicked, this, [this](bool on) {
        QTextCursor c = MemoWrite->textCursor();
        if (on) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList *list = c.currentList()) {
            list->remove(c.block());
            QTextBlockFormat b = c.blockFormat();
            b.setIndent(0);
            c.setBlockFormat(b);
        }
    });
    connect(CBFonts, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        mergeFormat([font](QTextCharFormat &f) { f.setFontFamilies({font.family()}); });
    });
    connect(SEFontsSize, &QSpinBox::valueChanged, this, [this](int size) {
        mergeFormat([size](QTextCharFormat &f) { f.setFontPointSize(size); });
    });
}

void TFWriting::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, int text, const QKeySequence &keys = {}) {
        QAction *a = menu->addAction(tx(text));
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        return a;
    };
    MIMessage = menuBar()->addMenu(tx(Str::MenuWritingMessage));
    MIMessage->setObjectName(QStringLiteral("MIMessage"));
    MISend = item(MIMessage, "MISend", Str::MenuSend, QKeySequence(Qt::CTRL | Qt::Key_Return));
    MIMessage->addSeparator();
    MIAttachFile = item(MIMessage, "MIAttachFile", Str::MenuAttachFile);
    MIInsertTextFile = item(MIMessage, "MIInsertTextFile", Str::MenuInsertTextFile);
    MIMessage->addSeparator();
    MIPostpone = item(MIMessage, "MIPostpone", Str::MenuPostpone);
    MICloseAfterSent = item(MIMessage, "MICloseAfterSent", Str::MenuCloseAfterSent);
    MICloseAfterSent->setCheckable(true);
    MICloseAfterSent->setChecked(true);
    MIMessage->addSeparator();
    MICancel = item(MIMessage, "MICancel", Str::MenuCancel);

    MIEdit = menuBar()->addMenu(tx(Str::MenuWritingEdit));
    MIEdit->setObjectName(QStringLiteral("MIEdit"));
    MIUndo = item(MIEdit, "MIUndo", Str::MenuUndo);
    MIEdit->addSeparator();
    MICut = item(MIEdit, "MICut", Str::MenuCut);
    MICopy = item(MIEdit, "MICopy", Str::MenuCopyText);
    MIPaste = item(MIEdit, "MIPaste", Str::MenuPaste);
    MIEdit->addSeparator();
    MIFind = item(MIEdit, "MIFind", Str::MenuFind, QKeySequence(Qt::CTRL | Qt::Key_F));

    MIAddresses = menuBar()->addMenu(tx(Str::MenuAddresses));
    MIAddresses->setObjectName(QStringLiteral("MIAddresses"));
    MIComposeAddress = item(MIAddresses, "MIComposeAddress", Str::MenuComposeAddress);
    MIAddresses->addSeparator();
    MIAlias = MIAddresses->addMenu(tx(Str::MenuAlias));
    MIAlias->setObjectName(QStringLiteral("MIAlias"));
    MIAddressbooks = MIAddresses->addMenu(tx(Str::MenuAddressBooks));
    MIAddressbooks->setObjectName(QStringLiteral("MIAddressbooks"));
    connect(MIAlias, &QMenu::aboutToShow, this, &TFWriting::rebuildAliasMenus);

    connect(MISend, &QAction::triggered, this, &TFWriting::Send);
    connect(MIAttachFile, &QAction::triggered, this, &TFWriting::AttachFile);
    connect(MIInsertTextFile, &QAction::triggered, this, &TFWriting::InsertTextFile);
    connect(MIPostpone, &QAction::triggered, this, &TFWriting::Postpone);
    connect(MICancel, &QAction::triggered, this, &TFWriting::Cancel);
    connect(MIUndo, &QAction::triggered, MemoWrite, &QTextEdit::undo);
    connect(MICut, &QAction::triggered, MemoWrite, &QTextEdit::cut);
    connect(MICopy, &QAction::triggered, MemoWrite, &QTextEdit::copy);
    connect(MIPaste, &QAction::triggered, MemoWrite, &QTextEdit::paste);
    connect(MIFind, &QAction::triggered, this, &TFWriting::Search);
    connect(MIComposeAddress, &QAction::triggered, this, [this] { ComposeAddress(TFAddresses::ToPage); });
}

void TFWriting::applyArgs(const WindowArgs &args)
{
    Mode = args.value(QStringLiteral("mode"), 0).toInt() == 1 ? 1 : 0;
    Origin = args.value(QStringLiteral("origin"), 0).toInt();
    InReplyTo = args.value(QStringLiteral("inReplyTo")).toString();
    References = args.value(QStringLiteral("references")).toString();
    NotifyWindow = args.value(QStringLiteral("notifyWindow"), 0).toInt();
    NotifyNumber = qintptr(args.value(QStringLiteral("notifyNumber"), 0).toLongLong());
    if (const QString caption = args.value(QStringLiteral("caption")).toString(); !caption.isEmpty())
        setWindowTitle(caption);
    ETo->setText(args.value(QStringLiteral("to")).toString());
    ESubject->setText(args.value(QStringLiteral("subject")).toString());
    if (args.contains(QStringLiteral("body")))
        MemoWrite->setPlainText(args.value(QStringLiteral("body")).toString());
    setComposed(args.value(QStringLiteral("toList")).toStringList(), args.value(QStringLiteral("ccList")).toStringList(),
                args.value(QStringLiteral("bccList")).toStringList());
    if (Mode == 1) {
        // A news article: the group in ETo, no address commands.
        const QString group = ETo->text();
        ETo->setEnabled(false);
        LTo->setText(tx(Str::GroupsLabel) + u' ');
        MIAddresses->setEnabled(false);
        MIAddresses->menuAction()->setEnabled(false);
        BCC->setEnabled(false);
        BBCC->setEnabled(false);
        if (!args.contains(QStringLiteral("caption")))
            setWindowTitle(tx(Str::GroupCaption) + u' ' + group);
    }
    if (args.value(QStringLiteral("continuePostponed")).toBool())
        continuePostponed();
    MemoWrite->document()->setModified(false);
    AttachmentsChanged = false;
}

// --- showing

void TFWriting::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    const Settings &s = settings();
    CBMailBox->setEnabled(s.SaveSentMail);
    fillMailboxes();
    fillSignatures();
    CBSaveSent->setChecked(s.SaveSentMail);
    CBSign->setChecked(s.SignSentMail);
    bodyFormChanged(CBModoCuerpo->currentIndex());
    if (ETo->isEnabled())
        ETo->setFocus();
    else
        ESubject->setFocus();
    rebuildAliasMenus();
    updateIndicator();
}

void TFWriting::fillMailboxes()
{
    const Settings &s = settings();
    CBMailBox->clear();
    CBMailBox->addItems(s.MailboxNames);
    const int imap = s.ImapIndexHandle;
    if (imap && WindowRegistry::instance().isLive(imap))
        for (const QString &folder : remoteFoldersOf(s))
            CBMailBox->addItem(u'*' + folder);
    if (s.DefMailbox >= 0 && s.DefMailbox < s.MailboxNames.size())
        CBMailBox->setCurrentIndex(s.DefMailbox);
}

void TFWriting::fillSignatures()
{
    const Settings &s = settings();
    CBSignature->clear();
    CBSignature->addItems(s.SignatureNames);
    if (s.DefSignature >= 0 && s.DefSignature < s.SignatureNames.size())
        CBSignature->setCurrentIndex(s.DefSignature);
}

void TFWriting::bodyFormChanged(int form)
{
    const bool formatted = form == int(BodyForm::Html) || form == int(BodyForm::Rtf);
    FormatBar->setEnabled(formatted);
    Ruler->setEnabled(formatted);
    MemoWrite->setAcceptRichText(formatted);
}

void TFWriting::updateIndicator()
{
    const int n = Attachments.Count;
    const QString hint = n > 0 ? tx(Str::HasAttachments) + u' ' + QString::number(n) : tx(Str::HasNoAttachments);
    for (QWidget *w : {static_cast<QWidget *>(PAdjuntos), static_cast<QWidget *>(IAdjunto1),
                       static_cast<QWidget *>(IAdjunto2), static_cast<QWidget *>(IAdjunto3),
                       static_cast<QWidget *>(IMoreAdjuntos)})
        w->setToolTip(hint);
    IAdjunto1->setVisible(n >= 1);
    IAdjunto2->setVisible(n >= 2);
    IAdjunto3->setVisible(n == 3);
    IMoreAdjuntos->setVisible(n > 3);
}

// --- the composed lists

void TFWriting::setComposed(const QStringList &to, const QStringList &cc, const QStringList &bcc)
{
    m_to = to;
    m_cc = cc;
    m_bcc = bcc;
    showComposed();
}

void TFWriting::showComposed()
{
    if (Mode == 1)
        return;
    if (composedInUse()) {
        ETo->setText(tx(Str::ComposedAddress));
        ETo->setEnabled(false);
    } else {
        if (!ETo->isEnabled() && ETo->text() == tx(Str::ComposedAddress))
            ETo->clear();
        ETo->setEnabled(true);
    }
}

void TFWriting::ComposeAddress(int page)
{
    if (Mode == 1)
        return;
    // The picker works on the program-wide lists: they hold this window's lists only while it is open.
    AddressLists &shared = addressLists();
    shared.ComposedTo = m_to;
    shared.ComposedCc = m_cc;
    shared.ComposedBcc = m_bcc;
    int result = QDialog::Rejected;
    {
        TFAddresses picker(this);
        picker.setPage(page);
        result = picker.exec();
    }
    if (result == QDialog::Accepted && !shared.PickerCancelled)
        setComposed(shared.ComposedTo, shared.ComposedCc, shared.ComposedBcc);
    shared.clearComposed();
}

void TFWriting::rebuildAliasMenus()
{
    const Settings &s = settings();
    MIAlias->clear();
    MIAddressbooks->clear();
    const QString book = QFileInfo(s.DefaultAddressBookPath).completeBaseName();
    QAction *title = MIAlias->addAction(book);
    title->setEnabled(false);
    MIAlias->addSeparator();
    const QStringList aliases = addressLists().AliasList;
    for (int i = 0; i < aliases.size(); ++i) {
        QAction *a = MIAlias->addAction(aliases.at(i));
        a->setObjectName(QStringLiteral("MIAliasItem%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { chooseAlias(i); });
    }
    for (int i = 0; i < s.AddressBookNames.size(); ++i) {
        QAction *a = MIAddressbooks->addAction(s.AddressBookNames.at(i));
        a->setObjectName(QStringLiteral("MIAddressbookItem%1").arg(i));
        a->setCheckable(true);
        a->setChecked(s.AddressBookNames.at(i).compare(book, Qt::CaseInsensitive) == 0);
        connect(a, &QAction::triggered, this, [this, i] { chooseAddressBook(i); });
    }
}

void TFWriting::chooseAlias(int index)
{
    if (composedInUse()
        && !confirmYesNo(Dialogs::Kind::Warning, windowTitle(), tx(Str::ClearComposedSure)))
        return;
    const QString address = EntryEmail(index + 1);
    m_to.clear();
    m_cc.clear();
    m_bcc.clear();
    ETo->setEnabled(true);
    ETo->setText(address);
}

void TFWriting::chooseAddressBook(int index)
{
    Settings &s = settings();
    if (index < 0 || index >= s.AddressBookNames.size())
        return;
    s.DefaultAddressBookPath = s.UserDir + u'/' + s.AddressBookNames.at(index) + QStringLiteral(".adb");
    s.DefAddressBook = index;
    ReadAliases(s.DefaultAddressBookPath);
    rebuildAliasMenus();
}

// --- attachments and the body

void TFWriting::AttachFile()
{
    TFPutAdjunto dialog(this);
    dialog.setRecord(Attachments);
    if (dialog.exec() == QDialog::Accepted)
        Attachments = dialog.record();
    AttachmentsChanged = true;
    updateIndicator();
}

void TFWriting::InsertTextFile()
{
    const QString path = Dialogs::instance().openFile(windowTitle(), settings().UserDir, tx(Str::FilterTextFiles));
    if (path.isEmpty())
        return;
    Hourglass busy;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        busy.release();
        showMessage(tx(Str::ErrorOpeningFileText));
        return;
    }
    if (f.size() > MaxBody * 4) {
        busy.release();
        showMessage(tx(Str::NotEnoughMemory));
        return;
    }
    const QString text = QString::fromLocal8Bit(f.readAll());
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QTextCursor c(MemoWrite->document());
    c.movePosition(QTextCursor::End);
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!MemoWrite->document()->isEmpty())
            c.insertBlock();
        c.insertText(line);
    }
}

void TFWriting::limitBody(int position, int added)
{
    if (m_limiting)
        return;
    QTextDocument *doc = MemoWrite->document();
    const int over = doc->characterCount() - 1 - MaxBody;
    if (over <= 0)
        return;
    // What was just inserted loses its end; the text that was there stays whole.
    m_limiting = true;
    const int end = qMin(position + added, doc->characterCount() - 1);
    QTextCursor c(doc);
    c.setPosition(qMax(0, end - over));
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    m_limiting = false;
}

void TFWriting::mergeFormat(const std::function<void(QTextCharFormat &)> &change)
{
    QTextCharFormat f;
    change(f);
    QTextCursor c = MemoWrite->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    MemoWrite->mergeCurrentCharFormat(f);
}

void TFWriting::syncFormatControls()
{
    const QTextCharFormat f = MemoWrite->currentCharFormat();
    const QSignalBlocker b1(BBold), b2(BItalic), b3(BUnderline), b4(CBFonts), b5(SEFontsSize);
    BBold->setChecked(f.fontWeight() >= QFont::Bold);
    BItalic->setChecked(f.fontItalic());
    BUnderline->setChecked(f.fontUnderline());
    const Qt::Alignment a = MemoWrite->alignment();
    BAlignCenter->setChecked(a & Qt::AlignHCenter);
    BAlignRight->setChecked(a & Qt::AlignRight);
    BAlignLeft->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    BBullet->setChecked(MemoWrite->textCursor().currentList() != nullptr);
    if (f.fontPointSize() > 0)
        SEFontsSize->setValue(int(f.fontPointSize()));
    const QTextBlockFormat block = MemoWrite->textCursor().blockFormat();
    const QSignalBlocker b6(FirstInd), b7(LeftInd), b8(RightInd);
    FirstInd->setValue(int(block.textIndent()));
    LeftInd->setValue(int(block.leftMargin()));
    RightInd->setValue(int(block.rightMargin()));
}

void TFWriting::setBlockIndents()
{
    QTextBlockFormat f;
    f.setTextIndent(FirstInd->value());
    f.setLeftMargin(LeftInd->value());
    f.setRightMargin(RightInd->value());
    MemoWrite->textCursor().mergeBlockFormat(f);
}

void TFWriting::insertSpacesForTab()
{
    // The blanks go straight into the body: the clipboard keeps what the user put there.
    MemoWrite->textCursor().insertText(QString(qMax(0, settings().SpacesByTab), u' '));
}

bool TFWriting::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == MemoWrite) {
            if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                insertSpacesForTab();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                CBSaveSent->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == PAdjuntos) {
        AttachFile();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- find and print

bool TFWriting::findNext(const QString &text, bool matchCase, bool wholeWord)
{
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    // Forward from the end of the last match; the first search, and the one after "Not found!", from the top.
    const QTextCursor found = text.isEmpty() ? QTextCursor()
                                             : MemoWrite->document()->find(text, qMax(0, m_lastMatchEnd), flags);
    if (found.isNull()) {
        m_lastMatchEnd = -1;
        showMessage(tx(Str::NotFound));
        return false;
    }
    m_lastMatchEnd = found.selectionEnd();
    MemoWrite->setTextCursor(found);
    return true;
}

void TFWriting::Search()
{
    if (!FindDialog)
        FindDialog = new TFFindText(this);
    FindDialog->show();
    FindDialog->raise();
    FindDialog->activateWindow();
}

void TFWriting::Print()
{
    QPrinter printer;
    printer.setDocName(tx(Str::EmailAddress) + QStringLiteral(": ") + ETo->text() + QStringLiteral("; ")
                       + tx(Str::SubjectLabel) + QStringLiteral(": ") + ESubject->text());
    if (!g_printFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_printFile);
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    Hourglass busy;
    MemoWrite->document()->print(&printer);
}

// --- postponing

bool TFWriting::continuePostponed()
{
    const ContinuedMessage m = takePostponedMessage();
    if (!m.ok) {
        if (const QString text = MailboxStatusText(m.result.status); !text.isEmpty())
            showMessage(text);
        return false;
    }
    Origin = 3;
    ETo->setText(m.to);
    ESubject->setText(m.subject);
    MemoWrite->setPlainText(m.body);
    MemoWrite->document()->setModified(false);
    return true;
}

void TFWriting::Postpone()
{
    {
        Hourglass busy;
        const MailboxResult r = postponeMessage(draft());
        if (!r.ok()) {
            busy.release();
            showMessage(MailboxStatusText(r.status));
            return;
        }
    }
    m_closeWithoutAsking = true;
    close();
}

// --- sending

Draft TFWriting::draft() const
{
    Draft d;
    d.mode = Mode;
    d.origin = Origin;
    d.to = ETo->text();
    d.toList = m_to;
    d.ccList = m_cc;
    d.bccList = m_bcc;
    d.subject = ESubject->text();
    d.bodyForm = ondrel::BodyForm(CBModoCuerpo->currentIndex());
    d.bodyText = MemoWrite->toPlainText();
    if (d.bodyForm != ondrel::BodyForm::TextPlain)
        d.document = MemoWrite->document();
    for (int i = 0; i < Attachments.Count && i < Attachments.Parts.size(); ++i) {
        const trecmime &p = Attachments.Parts.at(i);
        d.attachments << DraftAttachment{p.MType, p.Subtype, p.Encoding, p.Name, p.Description, p.ContentId, {}};
    }
    d.inReplyTo = InReplyTo;
    d.references = References;
    if (CBSign->isChecked() && !CBSignature->currentText().isEmpty())
        d.signatureFile = signaturePath(CBSignature->currentText());
    return d;
}

bool TFWriting::sending() const { return m_conversation != nullptr; }

void TFWriting::Send()
{
    if (sending())
        return;
    // 1. Nothing changed since the window opened or since the last send.
    if (!MemoWrite->document()->isModified() && !AttachmentsChanged
        && !confirmYesNo(Dialogs::Kind::Warning, windowTitle(), tx(Str::NotModifiedSend)))
        return;
    MemoWrite->document()->setModified(false);
    AttachmentsChanged = false;
    // 2. No recipient typed: nothing happens.
    if (ETo->text().isEmpty())
        return;
    // 3. The envelope recipients: ETo as typed, or the composed To, Cc and Bcc lists.
    Draft d = draft();
    if (Mode == 1) {
        d.toList.clear();
        d.ccList.clear();
        d.bccList.clear();
    }
    Recipients = Mode == 0 ? envelopeRecipients(d) : QStringList();
    // 4. Characters above 126 in the header.
    if (headerHasHighCharacters(d)
        && !confirmYesNo(Dialogs::Kind::Information, windowTitle(), tx(Str::HeaderNonStandard)))
        return;
    // 5. A message to the mailer daemon.
    if (Mode == 0 && !Recipients.isEmpty() && Recipients.first().contains(QLatin1String("MAILER-DAEMON"))
        && !confirmYesNo(Dialogs::Kind::Warning, windowTitle(), tx(Str::MailerDaemonSure)))
        return;
    writeAndSend(d);
}

void TFWriting::writeAndSend(Draft &d)
{
    // 6. The message file, named after this window.
    Hourglass busy;
    QString file;
    if (const MailboxResult r = CreateWindowTempFile(quint64(m_handle), file); !r.ok()) {
        busy.release();
        showMessage(MailboxStatusText(r.status));
        return;
    }
    TempMessageFile = file;
    // A mail message with attachments goes out while its file is written, so that coding and sending
    // overlap; the copy is filed once the file is whole.
    if (Mode == 0 && !d.attachments.isEmpty() && d.bodyForm == ondrel::BodyForm::TextPlain) {
        busy.release();
        sendWhileWriting(d);
        return;
    }
    writeThenSend(d, busy);
}

void TFWriting::writeThenSend(Draft &d, Hourglass &busy)
{
    // 7, 8. The signature and the message file; the quoted-printable question when the writer has one.
    OutgoingMessageWriter writer;
    WriteResult written = writer.write(d, TempMessageFile);
    if (written.status == WriteResult::Status::NeedsAnswer) {
        busy.release();
        const bool qp = confirmYesNo(Dialogs::Kind::Information, windowTitle(), written.question);
        d.quotedPrintable = qp ? QpAnswer::Yes : QpAnswer::No;
        Hourglass again;
        written = writer.write(d, TempMessageFile);
    }
    if (!written.ok()) {
        busy.release();
        QFile::remove(TempMessageFile);
        showFailure(written.failure);
        return;
    }
    if (Mode == 0)
        Recipients = written.recipients;
    // 9. The copy.
    if (CBSaveSent->isChecked())
        fileCopy(busy);
    busy.release();
    // 10. The conversation.
    if (Mode == 1) {
        if (startPosting)
            startPosting(this, TempMessageFile);
        return;
    }
    startSmtp(false);
}

void TFWriting::sendWhileWriting(const Draft &d)
{
    Recipients = envelopeRecipients(d);
    // The gauge's whole until the file's size is known: the coders make about 137 bytes of 100.
    m_expectedSize = 4096 + d.bodyText.size();
    for (const DraftAttachment &a : d.attachments) {
        const qint64 size = QFileInfo(a.path).size();
        m_expectedSize += a.coder.compare(QLatin1String("7BIT"), Qt::CaseInsensitive) == 0 ? size : size * 137 / 100;
    }
    auto *job = new MessageWriteJob(this);
    SmtpSubmission *smtp = startSmtp(true);
    connect(job, &MessageWriteJob::grew, smtp, &SmtpSubmission::fileGrew);
    connect(job, &MessageWriteJob::done, this, [this, job, smtp, d](const WriteResult &written) {
        job->deleteLater();
        m_expectedSize = 0;
        m_writing = false;
        const bool again = std::exchange(m_sendWhenWritten, false);
        const bool live = m_conversation == smtp; // not failed in the meantime
        if (written.ok()) {
            // The copy as when the file is written before the send: whatever the server answers.
            if (CBSaveSent->isChecked()) {
                Hourglass busy;
                fileCopy(busy);
            }
            if (live)
                smtp->fileComplete(written.size);
            else if (again)
                startSmtp(false);
            return;
        }
        if (live) {
            m_conversation = nullptr;
            smtp->disconnect(this);
            smtp->abandon();
            smtp->deleteLater();
            if (m_progress)
                m_progress->end();
        }
        if (written.status == WriteResult::Status::NeedsAnswer) {
            // Asked now, then written whole before anything is sent.
            Draft answered = d;
            const bool qp = confirmYesNo(Dialogs::Kind::Information, windowTitle(), written.question);
            answered.quotedPrintable = qp ? QpAnswer::Yes : QpAnswer::No;
            Hourglass busy;
            writeThenSend(answered, busy);
            return;
        }
        QFile::remove(TempMessageFile);
        showFailure(written.failure);
        emit sendFinished(false);
    });
    m_writing = true;
    m_sendWhenWritten = false;
    job->start(d, TempMessageFile);
    smtp->setGrowingFile(true);
    smtp->send(settings().SmtpHost, settings().SmtpPort, SmtpSubmission::senderFromSettings(), Recipients,
               TempMessageFile);
}

void TFWriting::fileCopy(Hourglass &busy)
{
    Settings &s = settings();
    const QString box = CBMailBox->currentText();
    WindowRegistry &reg = WindowRegistry::instance();
    if (box.startsWith(u'*') && s.ImapIndexHandle && reg.isLive(s.ImapIndexHandle)) {
        const RemoteCopy c = writeRemoteCopy(TempMessageFile, box.mid(1));
        if (!c.ok) {
            busy.release();
            showMessage(c.errorText);
            return;
        }
        // The IMAP window takes its own copy of the file when it accepts the request.
        const qintptr taken = reg.send(s.ImapIndexHandle, WM::AppendRequest, 0, 0, c.requestText);
        QFile::remove(c.path);
        if (!taken) {
            busy.release();
            showMessage(tx(Str::CannotCopy));
        }
        return;
    }
    const LocalCopy c = copyToLocalMailbox(TempMessageFile, box);
    if (!c.ok) {
        busy.release();
        showMessage(c.errorText);
        return;
    }
    if (c.newMailbox) {
        if (!s.MailboxNames.contains(box, Qt::CaseInsensitive))
            s.MailboxNames << box;
        if (CBMailBox->findText(box, Qt::MatchFixedString) < 0)
            CBMailBox->addItem(box);
    }
}

SmtpSubmission *TFWriting::startSmtp(bool growing)
{
    const Settings &s = settings();
    ClientSocket *socket = g_socketFactory ? g_socketFactory() : new TcpClientSocket;
    auto *smtp = new SmtpSubmission(socket, this);
    m_conversation = smtp;
    smtp->setOptions(SmtpSubmission::optionsFromSettings());
    connect(smtp, &SmtpSubmission::dataStarted, this, [this, smtp] {
        if (!m_progress) {
            m_progress = new TFProgress(this);
            m_progress->setObjectName(QStringLiteral("SendProgress"));
        }
        m_progress->setWindowTitle(SecureStatus(tx(Str::SendingMessage), smtp->isEncrypted()));
        m_progress->begin();
    });
    connect(smtp, &SmtpSubmission::progress, this, [this](qint64 sent, qint64 total) {
        const qint64 whole = m_expectedSize > 0 ? qMax(m_expectedSize, sent) : total;
        // Drawn when the figure changes: a repaint for every burst would cost more than the burst.
        if (m_progress && whole > 0 && int(sent * 100 / whole) != m_progress->percent())
            m_progress->setPercent(int(sent * 100 / whole));
    });
    connect(smtp, &SmtpSubmission::dataSent, this, [this] {
        if (m_progress) {
            m_progress->setPercent(100);
            m_progress->end();
        }
    });
    connect(smtp, &Conversation::finished, this, [this, smtp] {
        endConversation(smtp);
        sendSucceeded();
    });
    connect(smtp, &Conversation::failed, this, [this, smtp](const Failure &failure) {
        endConversation(smtp);
        sendFailed(failure);
    });
    if (!growing)
        smtp->send(s.SmtpHost, s.SmtpPort, SmtpSubmission::senderFromSettings(), Recipients, TempMessageFile);
    return smtp;
}

// The news article: the posting conversation (GROUP, POST, the article only after 340, QUIT) with the
// same progress window; 1506 and "Message sent successfully." once the server took it and QUIT was answered.
bool TFWriting::startNntp(const QString &file)
{
    ClientSocket *socket = g_socketFactory ? g_socketFactory() : new TcpClientSocket;
    auto *post = new NewsPost(socket, this);
    m_conversation = post;
    post->setServer(NewsServerSettings());
    post->setBusyCursor(true);
    connect(post, &NewsPost::progress, this, [this, post](int percent) {
        if (!m_progress) {
            m_progress = new TFProgress(this);
            m_progress->setObjectName(QStringLiteral("SendProgress"));
        }
        if (percent == 0) {
            m_progress->setWindowTitle(SecureStatus(tx(Str::SendingMessage), post->isEncrypted()));
            m_progress->begin();
        }
        m_progress->setPercent(percent);
    });
    connect(post, &NewsPost::accepted, this, [this] {
        if (m_progress)
            m_progress->end();
    });
    connect(post, &Conversation::finished, this, [this, post] {
        endConversation(post);
        sendSucceeded();
    });
    connect(post, &Conversation::failed, this, [this, post](const Failure &failure) {
        endConversation(post);
        sendFailed(failure);
    });
    if (post->start(ETo->text().toUtf8(), file))
        return true;
    endConversation(post);
    showMessage(tx(Str::ErrorReading));
    return false;
}

void TFWriting::endConversation(QObject *conversation)
{
    if (m_conversation == conversation)
        m_conversation = nullptr;
    conversation->deleteLater();
    if (m_progress)
        m_progress->end();
}

void TFWriting::sendFailed(const Failure &failure)
{
    if (showFailure(failure) && !TempMessageFile.isEmpty()) {
        // The server's certificate is trusted now: the same message again, once its file is whole.
        if (m_writing)
            m_sendWhenWritten = true;
        else
            QTimer::singleShot(0, this, [this] { startSmtp(false); });
        return;
    }
    emit sendFinished(false);
}

void TFWriting::sendSucceeded()
{
    if (NotifyWindow)
        WindowRegistry::instance().send(NotifyWindow, WM::IndexAnswered, 0, NotifyNumber);
    showMessage(tx(Str::MessageSent));
    emit sendFinished(true);
    if (MICloseAfterSent->isChecked()) {
        m_closeWithoutAsking = true;
        close();
    }
}

qintptr TFWriting::windowMessage(const WindowMessage &) { return 0; }

// --- closing

void TFWriting::Cancel() { close(); }

void TFWriting::closeEvent(QCloseEvent *event)
{
    if (!m_closeWithoutAsking && MemoWrite->document()->isModified()
        && !confirmYesNo(Dialogs::Kind::Warning, windowTitle(), tx(Str::ModificationsSure))) {
        event->ignore();
        return;
    }
    m_closeWithoutAsking = false;
    if (auto *c = qobject_cast<Conversation *>(m_conversation)) {
        m_conversation = nullptr;
        c->abandon();
        c->deleteLater();
    }
    if (m_progress)
        m_progress->end();
    // The message files of this window (their names begin with its handle) go with it.
    DeleteWindowTempFiles(quint64(m_handle));
    m_to.clear();
    m_cc.clear();
    m_bcc.clear();
    Recipients.clear();
    ClearMimeInfo(Attachments);
    if (FindDialog)
        FindDialog->close();
    event->accept();
    QMainWindow::closeEvent(event);
}

} // namespace ondrel
