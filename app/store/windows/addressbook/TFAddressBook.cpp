#include "store/windows/addressbook/TFAddressBook.h"
#include "store/addressbook/TextLines.h"
#include "store/addressbook/VCard.h"

#include "store/mailbox/Mailbox.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Profile.h"
#include "core/config/Settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace ondrel {

namespace {

const char *const Modifications = "There are modifications. Are you sure?";

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

int indexOfName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString bookPath(const QString &name) { return settings().UserDir + u'/' + name + QStringLiteral(".adb"); }

} // namespace

TFAddressBook::TFAddressBook(QWidget *parent) : QWidget(parent, Qt::Window)
{
    Hourglass busy;
    setObjectName(QStringLiteral("TFAddressBook"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("AddressBook"));
    WindowRegistry::instance().add(this, QStringLiteral("TFAddressBook"), nullptr);

    CBAddressBook = new QComboBox(this);
    CBAddressBook->setObjectName(QStringLiteral("CBAddressBook"));
    LBAlias = new QListWidget(this);
    LBAlias->setObjectName(QStringLiteral("LBAlias"));
    LBAlias->installEventFilter(this);
    ETitle = makeEdit(this, "ETitle");
    EAlias = makeEdit(this, "EAlias");
    EEmail = makeEdit(this, "EEmail");
    EFullName = makeEdit(this, "EFullName");
    EPostal = makeEdit(this, "EPostal");
    EPhone = makeEdit(this, "EPhone");
    EFax = makeEdit(this, "EFax");
    EURL = makeEdit(this, "EURL");
    EComm = makeEdit(this, "EComm");
    BAddAddress = new QPushButton(QStringLiteral("&Add Address"), this);
    BAddAddress->setObjectName(QStringLiteral("BAddAddress"));
    BOk = new QPushButton(QStringLiteral("&Ok"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BClose = new QPushButton(QStringLiteral("&Cancel"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    BMore = new QPushButton(QStringLiteral("+"), this);
    BMore->setObjectName(QStringLiteral("BMore"));
    MClipBoard = new QPlainTextEdit(this);
    MClipBoard->setObjectName(QStringLiteral("MClipBoard"));
    MClipBoard->hide();

    auto *menus = new QMenuBar(this);
    MIAddress = menus->addMenu(QStringLiteral("Address"));
    MIAddress->setObjectName(QStringLiteral("MIAddress"));
    auto action = [this](QMenu *menu, const QString &text, const char *name) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    MIAddAddress = action(MIAddress, QStringLiteral("&Add Address"), "MIAddAddress");
    MIDeleteAddress = action(MIAddress, QStringLiteral("&Del Address"), "MIDeleteAddress");
    MINewAddressbook = action(MIAddress, QStringLiteral("&New addressbook"), "MINewAddressbook");
    MIAddress->addSeparator();
    MIImportVCard = action(MIAddress, QStringLiteral("&Import vCard..."), "MIImportVCard");
    MIExportVCard3 = action(MIAddress, QStringLiteral("&Export vCard 3.0..."), "MIExportVCard3");
    MIExportVCard4 = action(MIAddress, QStringLiteral("E&xport vCard 4.0..."), "MIExportVCard4");
    MIAddress->addSeparator();
    MIClose = action(MIAddress, QStringLiteral("Close"), "MIClose");
    MIEdit = menus->addMenu(QStringLiteral("Edit"));
    MIEdit->setObjectName(QStringLiteral("MIEdit"));
    MICopy = action(MIEdit, QStringLiteral("Copy"), "MICopy");
    MIPaste = action(MIEdit, QStringLiteral("Paste"), "MIPaste");

    m_fields = new QFormLayout;
    m_fields->addRow(QStringLiteral("Title:"), ETitle);
    m_fields->addRow(QStringLiteral("Alias"), EAlias);
    m_fields->addRow(QStringLiteral("Email address:"), EEmail);
    m_fields->addRow(QStringLiteral("Full Name:"), EFullName);
    m_fields->addRow(QStringLiteral("City:"), EPostal);
    m_fields->addRow(QStringLiteral("Phone:"), EPhone);
    m_fields->addRow(QStringLiteral("Fax:"), EFax);
    m_fields->addRow(QStringLiteral("URL:"), EURL);
    m_fields->addRow(QStringLiteral("Comment:"), EComm);
    auto *right = new QVBoxLayout;
    right->addLayout(m_fields);
    right->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(CBAddressBook);
    left->addWidget(LBAlias, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BMore);
    buttons->addStretch();
    buttons->addWidget(BAddAddress);
    buttons->addWidget(BOk);
    buttons->addWidget(BClose);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    layout->addWidget(MClipBoard);
    resize(560, 320);
    for (QLineEdit *e : {EPostal, EPhone, EFax, EURL, EComm})
        m_fields->setRowVisible(e, false);

    connect(BAddAddress, &QPushButton::clicked, this, &TFAddressBook::addAddress);
    connect(MIAddAddress, &QAction::triggered, this, &TFAddressBook::addAddress);
    connect(MIDeleteAddress, &QAction::triggered, this, &TFAddressBook::deleteAddress);
    connect(MINewAddressbook, &QAction::triggered, this, &TFAddressBook::newAddressBook);
    connect(MIImportVCard, &QAction::triggered, this, &TFAddressBook::importVCard);
    connect(MIExportVCard3, &QAction::triggered, this, [this] { exportVCard(3); });
    connect(MIExportVCard4, &QAction::triggered, this, [this] { exportVCard(4); });
    connect(BOk, &QPushButton::clicked, this, &TFAddressBook::okClicked);
    connect(MIClose, &QAction::triggered, this, &TFAddressBook::okClicked);
    connect(BClose, &QPushButton::clicked, this, &TFAddressBook::cancelClicked);
    connect(BMore, &QPushButton::clicked, this, &TFAddressBook::toggleMore);
    connect(MICopy, &QAction::triggered, this, &TFAddressBook::copyEntry);
    connect(MIPaste, &QAction::triggered, this, &TFAddressBook::pasteEntry);
    connect(CBAddressBook, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_updating)
            switchBook(i);
    });
    connect(LBAlias, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_updating)
            showEntry(row);
    });

    // The current book, or the default one when its file is gone.
    Settings &s = settings();
    QString path = s.DefaultAddressBookPath;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        path = s.UserDir + QStringLiteral("/default.adb");
        if (!QFileInfo::exists(path))
            CreateDefaultAddressBook(path, s.UserName);
    }
    loadBook(path);
    fillBooks();
}

QList<QLineEdit *> TFAddressBook::fieldEdits() const
{
    return {EAlias, EEmail, EFullName, EPostal, EPhone, EFax, EURL, EComm};
}

QString TFAddressBook::bookName() const { return QFileInfo(m_editor.path()).completeBaseName(); }

void TFAddressBook::setCurrentBook(const QString &path)
{
    Settings &s = settings();
    s.DefaultAddressBookPath = path;
    const int i = indexOfName(s.AddressBookNames, QFileInfo(path).completeBaseName());
    if (i >= 0)
        s.DefAddressBook = i;
}

void TFAddressBook::loadBook(const QString &path)
{
    if (!m_editor.load(path))
        showMessage(Strings::text(Str::ErrorReading));
    setCurrentBook(path);
    ETitle->setText(m_editor.title());
    fillAliases();
    display(m_editor.current());
}

void TFAddressBook::fillBooks()
{
    Settings &s = settings();
    if (indexOfName(s.AddressBookNames, bookName()) < 0 && QFileInfo::exists(m_editor.path()))
        s.AddressBookNames << bookName();
    m_updating = true;
    CBAddressBook->clear();
    CBAddressBook->addItems(s.AddressBookNames);
    m_bookIndex = indexOfName(s.AddressBookNames, bookName());
    CBAddressBook->setCurrentIndex(m_bookIndex);
    m_updating = false;
    setCurrentBook(m_editor.path());
}

void TFAddressBook::selectBookQuietly(int index)
{
    m_updating = true;
    CBAddressBook->setCurrentIndex(index);
    m_updating = false;
    m_bookIndex = index;
}

void TFAddressBook::fillAliases()
{
    m_updating = true;
    LBAlias->clear();
    LBAlias->addItems(m_editor.aliases());
    LBAlias->setCurrentRow(m_editor.current());
    m_updating = false;
}

void TFAddressBook::display(int row)
{
    m_editor.setCurrent(row);
    const int cur = m_editor.current();
    const QStringList f = cur >= 0 ? m_editor.entry(cur).fields() : QStringList(8, QString());
    const QList<QLineEdit *> edits = fieldEdits();
    for (int i = 0; i < 8; ++i)
        edits.at(i)->setText(f.at(i)); // also clears the edit's change mark
    m_updating = true;
    LBAlias->setCurrentRow(cur);
    m_updating = false;
}

void TFAddressBook::storeShown()
{
    if (ETitle->isModified()) {
        m_editor.setTitle(ETitle->text());
        m_editor.setModified();
        ETitle->setModified(false);
    }
    const int cur = m_editor.current();
    if (cur < 0)
        return;
    // Only the fields the user changed are taken: a field longer than an edit holds stays whole.
    QStringList f = m_editor.entry(cur).fields();
    const QList<QLineEdit *> edits = fieldEdits();
    bool changed = false;
    for (int i = 0; i < 8; ++i) {
        if (edits.at(i)->isModified()) {
            f[i] = edits.at(i)->text();
            edits.at(i)->setModified(false);
            changed = true;
        }
    }
    if (!changed)
        return;
    m_editor.setEntry(cur, AddressEntry::fromFields(f));
    m_editor.setModified();
    if (QListWidgetItem *item = LBAlias->item(cur))
        item->setText(f.at(0));
}

bool TFAddressBook::saveBook()
{
    if (m_editor.save())
        return true;
    showMessage(Strings::text(Str::ErrorWriting));
    return false;
}

void TFAddressBook::showEntry(int row)
{
    storeShown();
    display(row);
}

void TFAddressBook::addAddress()
{
    storeShown();
    QString alias;
    for (;;) {
        const std::optional<QString> answer =
            Dialogs::instance().input(QStringLiteral("New entry:"), QStringLiteral("Aliases:"), QString());
        if (!answer || answer->isEmpty())
            return;
        if (!m_editor.hasAlias(*answer)) {
            alias = *answer;
            break;
        }
        showMessage(QStringLiteral("This alias is already in the AddressBook. Please, choose another."));
    }
    AddressEntry e;
    e.alias = alias;
    const int row = m_editor.insertOrdered(e);
    m_updating = true;
    LBAlias->insertItem(row, alias);
    m_updating = false;
    display(row);
}

void TFAddressBook::deleteAddress()
{
    storeShown();
    if (m_editor.count() > 1) {
        const int row = m_editor.current();
        m_editor.removeCurrent();
        m_updating = true;
        delete LBAlias->takeItem(row);
        m_updating = false;
        display(m_editor.current());
        return;
    }
    // The last entry goes with its book.
    if (!confirmYesNo(Dialogs::Kind::Warning, QString(),
                      QStringLiteral("You are going to delete this address book. Are you sure?")))
        return;
    if (bookName().compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) {
        showMessage(QStringLiteral("You can not delete the default one!"));
        return;
    }
    Hourglass busy;
    Settings &s = settings();
    const QString name = bookName();
    if (QFileInfo::exists(m_editor.path()) && !QFile::remove(m_editor.path())) {
        showMessage(Strings::text(Str::Error));
        return;
    }
    const int listed = indexOfName(s.AddressBookNames, name);
    if (listed >= 0)
        s.AddressBookNames.removeAt(listed);
    int comboRow = m_bookIndex;
    if (comboRow < 0)
        comboRow = CBAddressBook->findText(name, Qt::MatchFixedString);
    // The book listed before the deleted one becomes current; for the first, the one after it.
    QString next;
    if (comboRow > 0)
        next = CBAddressBook->itemText(comboRow - 1);
    else if (CBAddressBook->count() > 1)
        next = CBAddressBook->itemText(1);
    const QString nextPath = next.isEmpty() ? s.UserDir + QStringLiteral("/default.adb") : bookPath(next);
    if (!QFileInfo::exists(nextPath) && next.isEmpty())
        CreateDefaultAddressBook(nextPath, s.UserName);
    loadBook(nextPath);
    fillBooks();
}

void TFAddressBook::newAddressBook()
{
    const std::optional<QString> answer = Dialogs::instance().input(
        QStringLiteral("New Addressbook"), QStringLiteral("Enter name of new addressbook:"), QString());
    if (!answer)
        return;
    const QString upper = answer->toUpper();
    QStringList listed;
    for (int i = 0; i < CBAddressBook->count(); ++i)
        listed << CBAddressBook->itemText(i);
    if (answer->isEmpty() || indexOfName(listed, upper) >= 0 || !ValidFileName(*answer)) {
        showMessage(QStringLiteral("Invalid name!"));
        return;
    }
    storeShown();
    if (!saveBook())
        return;
    // The file takes the listed (upper-case) name, so that list and file agree on a case-sensitive disk.
    Settings &s = settings();
    const QString path = bookPath(upper);
    s.AddressBookNames << upper;
    m_updating = true;
    CBAddressBook->addItem(upper);
    m_updating = false;
    selectBookQuietly(CBAddressBook->count() - 1);
    m_editor.startNew(path, QStringLiteral("New AddressBook for ") + s.UserName);
    setCurrentBook(path);
    ETitle->setText(m_editor.title());
    fillAliases();
    display(0);
}

void TFAddressBook::switchBook(int index)
{
    if (index < 0 || index >= CBAddressBook->count())
        return;
    Hourglass busy;
    storeShown();
    if (!saveBook()) {
        selectBookQuietly(m_bookIndex);
        return;
    }
    const QString name = CBAddressBook->itemText(index);
    m_bookIndex = index;
    loadBook(bookPath(name));
}

void TFAddressBook::okClicked()
{
    storeShown();
    if (!saveBook())
        return; // the edits stay in the window
    WindowRegistry::instance().send(settings().MainWindowHandle, WM::RefreshLists);
    m_closing = true;
    close();
}

bool TFAddressBook::confirmDiscard()
{
    storeShown();
    if (m_editor.isModified()
        && !confirmYesNo(Dialogs::Kind::Warning, QString(), QLatin1String(Modifications)))
        return false;
    return true;
}

void TFAddressBook::cancelClicked()
{
    if (!confirmDiscard())
        return;
    forgetUnwrittenBook();
    m_closing = true;
    close();
}

void TFAddressBook::forgetUnwrittenBook()
{
    // A book made in this window and never written is not kept in the lists.
    if (QFileInfo::exists(m_editor.path()))
        return;
    Settings &s = settings();
    const int i = indexOfName(s.AddressBookNames, bookName());
    if (i >= 0)
        s.AddressBookNames.removeAt(i);
    const int c = CBAddressBook->findText(bookName(), Qt::MatchFixedString);
    if (c >= 0) {
        m_updating = true;
        CBAddressBook->removeItem(c);
        m_updating = false;
        if (m_bookIndex > c)
            --m_bookIndex;
    }
    if (s.DefaultAddressBookPath == m_editor.path())
        setCurrentBook(s.UserDir + QStringLiteral("/default.adb"));
}

void TFAddressBook::closeEvent(QCloseEvent *event)
{
    // The window's close box acts as Cancel.
    if (!m_closing && !confirmDiscard()) {
        event->ignore();
        return;
    }
    if (!m_closing)
        forgetUnwrittenBook();
    event->accept();
}

void TFAddressBook::copyEntry()
{
    storeShown();
    const int cur = m_editor.current();
    if (cur < 0)
        return;
    MClipBoard->setPlainText(AddressBookEditor::clipboardText(m_editor.entry(cur)));
    QApplication::clipboard()->setText(MClipBoard->toPlainText());
}

void TFAddressBook::pasteEntry()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    m_editor.setModified();
    MClipBoard->clear();
    MClipBoard->paste();
    const std::optional<AddressEntry> e = AddressBookEditor::fromClipboardText(MClipBoard->toPlainText());
    const int cur = m_editor.current();
    if (!e || cur < 0)
        return;
    m_editor.setEntry(cur, *e);
    if (QListWidgetItem *item = LBAlias->item(cur))
        item->setText(e->alias);
    display(cur);
}

void TFAddressBook::toggleMore()
{
    m_expanded = !m_expanded;
    for (QLineEdit *e : {EPostal, EPhone, EFax, EURL, EComm})
        m_fields->setRowVisible(e, m_expanded);
    BMore->setText(m_expanded ? QStringLiteral("-") : QStringLiteral("+"));
}

void TFAddressBook::importVCard()
{
    const QString file = Dialogs::instance().openFile(QStringLiteral("Import vCard"), settings().UserDir,
                                                      QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)"));
    if (file.isEmpty())
        return;
    QByteArray bytes;
    if (!readFileBytes(file, bytes)) {
        showMessage(Strings::text(Str::ErrorReading));
        return;
    }
    storeShown();
    const int added = m_editor.addEntries(parseVCards(bytes));
    if (added == 0) {
        showMessage(QStringLiteral("No new contacts in this file."));
        return;
    }
    fillAliases();
    display(m_editor.current());
    showMessage(QStringLiteral("%1 contacts imported.").arg(added));
}

void TFAddressBook::exportVCard(int version)
{
    storeShown();
    const QString file = Dialogs::instance().saveFile(
        QStringLiteral("Export vCard"), settings().UserDir + u'/' + bookName() + QStringLiteral(".vcf"),
        QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)"));
    if (file.isEmpty())
        return;
    QSaveFile out(file);
    const QByteArray bytes = writeVCards(m_editor.entries(), version);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        showMessage(Strings::text(Str::ErrorWriting));
}

bool TFAddressBook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LBAlias && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            addAddress();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteAddress();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ondrel
