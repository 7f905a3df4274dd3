#include "store/windows/signature/TFEditSgn.h"
#include "store/signature/SignatureFile.h"
#include "store/addressbook/TextLines.h"

#include "store/mailbox/Mailbox.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Profile.h"
#include "core/config/Settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

namespace {

bool listed(const QComboBox *box, const QString &name)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TFEditSgn::TFEditSgn(QWidget *parent) : QWidget(parent, Qt::Window)
{
    Hourglass busy;
    setObjectName(QStringLiteral("TFEditSgn"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Editing a signature"));
    WindowRegistry::instance().add(this, QStringLiteral("TFEditSgn"), nullptr);

    CBSignature = new QComboBox(this);
    CBSignature->setObjectName(QStringLiteral("CBSignature"));
    MSignature = new QPlainTextEdit(this);
    MSignature->setObjectName(QStringLiteral("MSignature"));
    MSignature->setLineWrapMode(QPlainTextEdit::NoWrap);
    MSignature->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MSignature->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MSignature->installEventFilter(this);
    BOk = new QPushButton(QStringLiteral("&Ok"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));

    auto *menus = new QMenuBar(this);
    MISignature = menus->addMenu(QStringLiteral("Signature:"));
    MISignature->setObjectName(QStringLiteral("MISignature"));
    MIChangeSignature = MISignature->addMenu(QStringLiteral("Change to:"));
    MIChangeSignature->setObjectName(QStringLiteral("MIChangeSignature"));
    auto action = [](QMenu *menu, const QString &text, const char *name) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    MINewSignature = action(MISignature, QStringLiteral("&New Signature"), "MINewSignature");
    MIEraseSignature = MISignature->addMenu(QStringLiteral("&Erase signature"));
    MIEraseSignature->setObjectName(QStringLiteral("MIEraseSignature"));
    MIRenameSignature = MISignature->addMenu(QStringLiteral("Rename"));
    MIRenameSignature->setObjectName(QStringLiteral("MIRenameSignature"));
    MISave = action(MISignature, QStringLiteral("&Save"), "MISave");
    MIGetFile = action(MISignature, QStringLiteral("&Get file"), "MIGetFile");
    MIClose = action(MISignature, QStringLiteral("Close"), "MIClose");
    MIEdit = menus->addMenu(QStringLiteral("Edit"));
    MIEdit->setObjectName(QStringLiteral("MIEdit"));
    MICopy = action(MIEdit, QStringLiteral("Copy"), "MICopy");
    MIPaste = action(MIEdit, QStringLiteral("Paste"), "MIPaste");

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Signature:"), this));
    top->addWidget(CBSignature, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(top);
    layout->addWidget(MSignature, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    connect(CBSignature, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_updating)
            switchSignature(i);
    });
    connect(MINewSignature, &QAction::triggered, this, &TFEditSgn::newSignature);
    connect(MISave, &QAction::triggered, this, [this] { saveClicked(); });
    connect(MIGetFile, &QAction::triggered, this, &TFEditSgn::getFile);
    connect(MIClose, &QAction::triggered, this, &TFEditSgn::okClicked);
    connect(BOk, &QPushButton::clicked, this, &TFEditSgn::okClicked);
    connect(BCancel, &QPushButton::clicked, this, &TFEditSgn::cancelClicked);
    connect(MICopy, &QAction::triggered, MSignature, &QPlainTextEdit::copy);
    connect(MIPaste, &QAction::triggered, MSignature, &QPlainTextEdit::paste);

    Settings &s = settings();
    if (s.DefSignature < 0 || s.DefSignature >= s.SignatureNames.size())
        s.DefSignature = 0;
    fillNames(s.DefSignature);
    m_current = CBSignature->currentText();
    buildMenus();
    MSignature->setFont(QFont(s.MessageFontName, s.MessageFontSize));
    loadMemo(s.DefaultSignaturePath);
}

void TFEditSgn::fillNames(int select)
{
    m_updating = true;
    CBSignature->clear();
    CBSignature->addItems(settings().SignatureNames);
    CBSignature->setCurrentIndex(select >= 0 && select < CBSignature->count() ? select : -1);
    m_updating = false;
}

void TFEditSgn::buildMenus()
{
    auto change = [](TFEditSgn *w, const QString &name) {
        const int i = w->CBSignature->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i < 0)
            return;
        w->m_updating = true;
        w->CBSignature->setCurrentIndex(i);
        w->m_updating = false;
        w->switchSignature(i);
    };
    const QStringList names = settings().SignatureNames;
    for (QMenu *menu : {MIChangeSignature, MIEraseSignature, MIRenameSignature}) {
        menu->clear();
        for (int i = 0; i < names.size() && i < MaxMenuItems; ++i) {
            const QString name = names.at(i);
            QAction *a = menu->addAction(name);
            if (menu == MIChangeSignature)
                connect(a, &QAction::triggered, this, [this, name, change] { change(this, name); });
            else if (menu == MIEraseSignature)
                connect(a, &QAction::triggered, this, [this, name] { eraseSignature(name); });
            else
                connect(a, &QAction::triggered, this, [this, name] { renameSignature(name); });
        }
    }
}

void TFEditSgn::loadMemo(const QString &path)
{
    QString text;
    const bool ok = loadSignatureText(path, text);
    MSignature->setPlainText(text);
    MSignature->document()->setModified(false);
    if (!ok)
        showMessage(Strings::text(Str::ErrorReading));
}

bool TFEditSgn::saveClicked()
{
    if (!saveSignatureText(settings().DefaultSignaturePath, MSignature->toPlainText())) {
        showMessage(Strings::text(Str::ErrorWriting));
        return false;
    }
    MSignature->document()->setModified(false);
    return true;
}

bool TFEditSgn::saveIfModified()
{
    return !MSignature->document()->isModified() || saveClicked();
}

void TFEditSgn::switchSignature(int index)
{
    if (index < 0 || index >= CBSignature->count())
        return;
    if (!saveIfModified()) {
        fillNames(CBSignature->findText(m_current, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        return; // the edits stay shown
    }
    Settings &s = settings();
    m_current = CBSignature->itemText(index);
    s.DefSignature = index;
    s.DefaultSignaturePath = signaturePath(m_current);
    MSignature->clear();
    loadMemo(s.DefaultSignaturePath);
}

void TFEditSgn::newSignature()
{
    const std::optional<QString> answer = Dialogs::instance().input(
        QStringLiteral("New Signature"), QStringLiteral("Enter name of new signature:"), QString());
    if (!answer)
        return;
    const QString upper = answer->toUpper();
    if (answer->isEmpty() || listed(CBSignature, upper) || !ValidFileName(*answer)) {
        showMessage(QStringLiteral("Invalid name!"));
        return;
    }
    if (!saveIfModified())
        return;
    Settings &s = settings();
    // The file takes the listed (upper-case) name, so that list and file agree on a case-sensitive disk.
    const QString path = signaturePath(upper);
    if (!CreateDefaultSignature(path, s.UserName)) {
        showMessage(Strings::text(Str::ErrorWriting));
        return;
    }
    s.DefaultSignaturePath = path;
    s.SignatureNames << upper;
    s.DefSignature = int(s.SignatureNames.size()) - 1;
    fillNames(s.DefSignature);
    m_current = upper;
    buildMenus();
    loadMemo(path);
}

void TFEditSgn::eraseSignature(const QString &name)
{
    if (isDefaultSignature(name)) {
        showMessage(QStringLiteral("You can not delete the default one!"));
        return;
    }
    if (!confirmYesNo(Dialogs::Kind::Warning, QString(), QStringLiteral("Are you sure?")))
        return;
    Hourglass busy;
    if (!QFile::remove(signaturePath(name)) && QFile::exists(signaturePath(name))) {
        showMessage(Strings::text(Str::Error));
        return;
    }
    Settings &s = settings();
    s.SignatureNames.removeAll(name);
    // Edits of the erased signature go with it instead of bringing its file back.
    if (name == m_current)
        MSignature->document()->setModified(false);
    s.DefSignature = 0;
    fillNames(0);
    buildMenus();
    switchSignature(0);
}

void TFEditSgn::renameSignature(const QString &name)
{
    if (isDefaultSignature(name))
        return;
    const std::optional<QString> answer =
        Dialogs::instance().input(QStringLiteral("Rename Signature"), QStringLiteral("New Name:"), QString());
    if (!answer || answer->isEmpty() || listed(CBSignature, *answer) || !ValidFileName(*answer))
        return;
    Hourglass busy;
    // Unsaved edits of the signature renamed are kept: they are saved under the old name first.
    if (name == m_current && !saveIfModified())
        return;
    if (!QFile::rename(signaturePath(name), signaturePath(*answer))) {
        showMessage(Strings::text(Str::Error));
        return;
    }
    Settings &s = settings();
    s.SignatureNames.removeAll(name);
    s.SignatureNames << *answer;
    if (name == m_current) {
        m_current = *answer;
        s.DefaultSignaturePath = signaturePath(*answer);
    }
    s.DefSignature = 0;
    fillNames(0);
    buildMenus();
    switchSignature(0);
}

void TFEditSgn::getFile()
{
    const QString file = Dialogs::instance().openFile(
        QStringLiteral("Get file"), settings().UserDir,
        QStringLiteral("Signature files (*.sgn);;Text files (*.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    QStringList lines;
    if (!readTextLines(file, lines)) {
        showMessage(Strings::text(Str::ErrorReading));
        return;
    }
    for (const QString &l : lines)
        MSignature->appendPlainText(l);
    MSignature->document()->setModified(true);
}

void TFEditSgn::okClicked()
{
    settings().DefSignature = CBSignature->findText(m_current, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (settings().DefSignature < 0)
        settings().DefSignature = 0;
    if (!saveIfModified())
        return;
    m_closing = true;
    close();
}

bool TFEditSgn::confirmDiscard()
{
    return !MSignature->document()->isModified()
           || confirmYesNo(Dialogs::Kind::Warning, QString(),
                           QStringLiteral("There are modifications. Are you sure?"));
}

void TFEditSgn::cancelClicked()
{
    if (!confirmDiscard())
        return;
    m_closing = true;
    close();
}

void TFEditSgn::closeEvent(QCloseEvent *event)
{
    // The close box acts as Cancel.
    if (!m_closing && !confirmDiscard()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
}

bool TFEditSgn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MSignature && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            MSignature->insertPlainText(QString(qBound(0, settings().SpacesByTab, 256), u' '));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            okClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ondrel
