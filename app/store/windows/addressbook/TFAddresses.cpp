#include "store/windows/addressbook/TFAddresses.h"
#include "store/addressbook/AddressBookFile.h"
#include "store/addressbook/AddressHelpers.h"
#include "store/addressbook/AddressLists.h"

#include "platform/Hourglass.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ondrel {

namespace {

QPushButton *makeButton(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false); // Enter in EAddOther adds the typed address, it does not close
    return b;
}

QListWidget *makeList(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QStringList items(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

TFAddresses::TFAddresses(QWidget *parent) : QDialog(parent)
{
    Hourglass busy;
    setObjectName(QStringLiteral("TFAddresses"));
    setWindowTitle(QStringLiteral("Recipients"));
    WindowRegistry::instance().add(this, QStringLiteral("TFAddresses"), this);

    CBCurrentADB = new QComboBox(this);
    CBCurrentADB->setObjectName(QStringLiteral("CBCurrentADB"));
    LBAliases = makeList(this, "LBAliases");
    ETitle = new QLineEdit(this);
    ETitle->setObjectName(QStringLiteral("ETitle"));
    ETitle->setReadOnly(true);
    EAddOther = new QLineEdit(this);
    EAddOther->setObjectName(QStringLiteral("EAddOther"));
    TNAll = new QTabWidget(this);
    TNAll->setObjectName(QStringLiteral("TNAll"));
    LBTo = makeList(TNAll, "LBTo");
    LBCarbonCopy = makeList(TNAll, "LBCarbonCopy");
    LBBlindCopy = makeList(TNAll, "LBBlindCopy");
    TNAll->addTab(LBTo, QStringLiteral("To:"));
    TNAll->addTab(LBCarbonCopy, QStringLiteral("Cc:"));
    TNAll->addTab(LBBlindCopy, QStringLiteral("Bcc:"));
    BAdd = makeButton(this, QStringLiteral("&Add >>"), "BAdd");
    BAddAll = makeButton(this, QStringLiteral("Add a&ll>>"), "BAddAll");
    BAddOther = makeButton(this, QStringLiteral("A&dd"), "BAddOther");
    BDelete = makeButton(this, QStringLiteral("D&elete"), "BDelete");
    BClear = makeButton(this, QStringLiteral("Clear"), "BClear");
    BOpenAB = makeButton(this, QStringLiteral("O&pen"), "BOpenAB");
    BOk = makeButton(this, QStringLiteral("&Ok"), "BOk");
    BCancel = makeButton(this, QStringLiteral("&Cancel"), "BCancel");

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Current AddressBook:"), this), 0, 0);
    grid->addWidget(CBCurrentADB, 0, 1);
    grid->addWidget(BOpenAB, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Title:"), this), 1, 0);
    grid->addWidget(ETitle, 1, 1, 1, 2);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Aliases:"), this));
    left->addWidget(LBAliases, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(BAdd);
    middle->addWidget(BAddAll);
    middle->addWidget(BDelete);
    middle->addWidget(BClear);
    middle->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(middle);
    lists->addWidget(TNAll, 1);
    auto *other = new QHBoxLayout;
    other->addWidget(new QLabel(QStringLiteral("Other:"), this));
    other->addWidget(EAddOther, 1);
    other->addWidget(BAddOther);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lists, 1);
    layout->addLayout(other);
    layout->addLayout(buttons);

    connect(CBCurrentADB, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_updating)
            switchBook(i);
    });
    connect(BAdd, &QPushButton::clicked, this, &TFAddresses::addClicked);
    connect(LBAliases, &QListWidget::itemDoubleClicked, this, [this] { addClicked(); });
    connect(BAddAll, &QPushButton::clicked, this, &TFAddresses::addAllClicked);
    connect(BAddOther, &QPushButton::clicked, this, &TFAddresses::addOtherClicked);
    connect(EAddOther, &QLineEdit::returnPressed, this, &TFAddresses::addOtherClicked);
    connect(BDelete, &QPushButton::clicked, this, &TFAddresses::deleteClicked);
    for (QListWidget *l : {LBTo, LBCarbonCopy, LBBlindCopy})
        connect(l, &QListWidget::itemDoubleClicked, this, [this] { deleteClicked(); });
    connect(BClear, &QPushButton::clicked, this, &TFAddresses::clearClicked);
    connect(BOpenAB, &QPushButton::clicked, this, &TFAddresses::openClicked);
    connect(BOk, &QPushButton::clicked, this, &TFAddresses::okClicked);
    connect(BCancel, &QPushButton::clicked, this, &TFAddresses::cancelClicked);

    // The pages start from the composed lists, so that the picker can be opened again on them.
    const AddressLists &shared = addressLists();
    LBTo->addItems(shared.ComposedTo);
    LBCarbonCopy->addItems(shared.ComposedCc);
    LBBlindCopy->addItems(shared.ComposedBcc);
    refreshLists();
}

qintptr TFAddresses::windowMessage(const WindowMessage &msg)
{
    if (msg.message != WM::RefreshLists)
        return 0;
    refreshLists();
    return 1;
}

void TFAddresses::setPage(int page)
{
    if (page >= ToPage && page <= BccPage)
        TNAll->setCurrentIndex(page);
}

QListWidget *TFAddresses::currentList() const
{
    switch (TNAll->currentIndex()) {
    case CcPage: return LBCarbonCopy;
    case BccPage: return LBBlindCopy;
    default: return LBTo;
    }
}

void TFAddresses::showAliases()
{
    const QString title = ReadAliases(settings().DefaultAddressBookPath);
    LBAliases->clear();
    LBAliases->addItems(addressLists().AliasList);
    if (LBAliases->count())
        LBAliases->setCurrentRow(0);
    ETitle->setText(title);
}

void TFAddresses::refreshLists()
{
    Settings &s = settings();
    m_updating = true;
    CBCurrentADB->clear();
    CBCurrentADB->addItems(s.AddressBookNames);
    int sel = s.DefAddressBook;
    // The book shown is the current one; DefAddressBook only when the path names no listed book.
    const QString current = QFileInfo(s.DefaultAddressBookPath).completeBaseName();
    for (int i = 0; i < s.AddressBookNames.size(); ++i)
        if (s.AddressBookNames.at(i).compare(current, Qt::CaseInsensitive) == 0)
            sel = i;
    CBCurrentADB->setCurrentIndex(sel >= 0 && sel < CBCurrentADB->count() ? sel : -1);
    m_updating = false;
    showAliases();
}

void TFAddresses::switchBook(int index)
{
    if (index < 0 || index >= CBCurrentADB->count())
        return;
    Settings &s = settings();
    s.DefaultAddressBookPath = s.UserDir + u'/' + CBCurrentADB->itemText(index) + QStringLiteral(".adb");
    s.DefAddressBook = index;
    showAliases();
}

void TFAddresses::addClicked()
{
    const int row = LBAliases->currentRow();
    if (row < 0)
        return;
    const QString email = EntryEmail(row + 1);
    if (!email.isEmpty()) // an entry without an address adds no empty recipient
        currentList()->addItem(email);
}

void TFAddresses::addAllClicked()
{
    AddressBook book;
    readAddressBook(settings().DefaultAddressBookPath, book);
    for (const AddressEntry &e : book.entries)
        if (!e.email.isEmpty())
            currentList()->addItem(e.email);
}

void TFAddresses::addOtherClicked()
{
    const QString text = EAddOther->text();
    if (!text.isEmpty())
        currentList()->addItem(text);
}

void TFAddresses::deleteClicked()
{
    QListWidget *l = currentList();
    const int row = l->currentRow();
    if (row >= 0)
        delete l->takeItem(row);
}

void TFAddresses::clearClicked() { currentList()->clear(); }

void TFAddresses::openClicked()
{
    WindowRegistry::instance().send(settings().MainWindowHandle, WM::AddressBookChanged);
}

void TFAddresses::okClicked()
{
    AddressLists &shared = addressLists();
    shared.AliasList = items(LBAliases);
    shared.ComposedTo = items(LBTo);
    shared.ComposedCc = items(LBCarbonCopy);
    shared.ComposedBcc = items(LBBlindCopy);
    shared.PickerCancelled = false;
    accept();
}

void TFAddresses::cancelClicked()
{
    addressLists().PickerCancelled = true;
    LBTo->clear();
    LBCarbonCopy->clear();
    LBBlindCopy->clear();
    QDialog::reject();
}

void TFAddresses::reject() { cancelClicked(); }

} // namespace ondrel
