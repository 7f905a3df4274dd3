#include "mime/windows/crypt/TFPasswordCrypt.h"

#include "mime/crypt/CryptPassword.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFPasswordCrypt::TFPasswordCrypt(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Label1(new QLabel(CryptPasswordLabel(), this)), EPassword(new QLineEdit(this)), BitBtn1(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFPasswordCrypt"));
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setMaxLength(8);
    EPassword->setEchoMode(QLineEdit::Password);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    const QString ok = Strings::text(1);
    BitBtn1->setText(ok.isEmpty() ? QStringLiteral("OK") : ok);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(EPassword);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
}

QString TFPasswordCrypt::ask(const QString &caption)
{
    TFPasswordCrypt dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.exec();
    QApplication::restoreOverrideCursor();
    return dialog.EPassword->text();
}

void ShowEncryptionWarning()
{
    Dialogs::instance().ask(Dialogs::Kind::Warning, QStringLiteral("Warning"), EncryptionWarningText(), Dialogs::Buttons::Ok);
}

} // namespace ondrel
