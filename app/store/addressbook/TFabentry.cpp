#include "store/addressbook/TFabentry.h"
#include "store/addressbook/AddressBookFile.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/WindowRegistry.h"
#include "shell/Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFabentry::TFabentry(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFabentry"));
    setWindowTitle(QStringLiteral("AddressBook"));
    WindowRegistry::instance().add(this, QStringLiteral("TFabentry"), nullptr);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    EAlias = edit("EAlias");
    EAddress = edit("EAddress");
    EFullName = edit("EFullName");
    EComments = edit("EComments");
    CBAddressBook = new QComboBox(this);
    CBAddressBook->setObjectName(QStringLiteral("CBAddressBook"));
    BOk = new QPushButton(Strings::text(Str::Ok), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->setDefault(true);
    BCancel = new QPushButton(Strings::text(Str::Cancel), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Alias"), EAlias);
    form->addRow(QStringLiteral("Email address:"), EAddress);
    form->addRow(QStringLiteral("Full Name:"), EFullName);
    form->addRow(QStringLiteral("Comment:"), EComments);
    form->addRow(QStringLiteral("AddressBook"), CBAddressBook);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BOk, &QPushButton::clicked, this, &TFabentry::accept);
    connect(BCancel, &QPushButton::clicked, this, &TFabentry::reject);
}

void TFabentry::prepare(const QString &address)
{
    EAlias->clear();
    EAddress->setText(address);
    EFullName->clear();
    EComments->clear();
    CBAddressBook->clear();
    CBAddressBook->addItems(settings().AddressBookNames);
    CBAddressBook->setCurrentIndex(CBAddressBook->count() ? 0 : -1);
    m_written = false;
}

void TFabentry::accept()
{
    const QString book = CBAddressBook->currentText();
    {
        Hourglass busy;
        m_written = !book.isEmpty()
                    && AppendAddressEntry(book, EAlias->text(), EAddress->text(), EFullName->text(), EComments->text());
    }
    if (!m_written)
        showMessage(Strings::text(Str::ErrorWriting));
    QDialog::accept();
}

void TFabentry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EAlias->setFocus();
}

} // namespace ondrel
