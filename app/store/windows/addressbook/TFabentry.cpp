#include "store/windows/addressbook/TFabentry.h"
#include "store/addressbook/AddressBookFile.h"

#include "platform/windows/OkCancelRow.h"
#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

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
    const OkCancelRow okCancel = makeOkCancelRow(this, "BOk", "BCancel");
    BOk = okCancel.ok;
    BCancel = okCancel.cancel;

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Alias"), EAlias);
    form->addRow(QStringLiteral("Email address:"), EAddress);
    form->addRow(QStringLiteral("Full Name:"), EFullName);
    form->addRow(QStringLiteral("Comment:"), EComments);
    form->addRow(QStringLiteral("AddressBook"), CBAddressBook);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel.row);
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
