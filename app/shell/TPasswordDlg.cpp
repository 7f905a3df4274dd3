#include "shell/TPasswordDlg.h"
#include "core/config/LoginUsers.h"
#include "core/config/Settings.h"

#include "platform/windows/OkCancelRow.h"
#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TPasswordDlg::TPasswordDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(Strings::text(Str::LoginCaption));
    CBUser = new QComboBox(this);
    CBUser->setObjectName(QStringLiteral("CBUser"));
    CBUser->setEditable(true);
    CBUser->setInsertPolicy(QComboBox::NoInsert);
    CBUser->setMinimumWidth(180);
    EPassword = new QLineEdit(this);
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    const OkCancelRow okCancel = makeOkCancelRow(this, "OKBtn", "CancelBtn");
    OKBtn = okCancel.ok;
    CancelBtn = okCancel.cancel;

    auto *form = new QFormLayout;
    form->addRow(Strings::text(Str::LoginUser), CBUser);
    form->addRow(Strings::text(Str::LoginPassword), EPassword);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel.row);

    connect(OKBtn, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &TPasswordDlg::cancelClicked);
}

void TPasswordDlg::prepare()
{
    const Settings &s = settings();
    CBUser->clear();
    CBUser->setEditText(s.UserName);
    if (s.UserName.isEmpty())
        CBUser->setFocus();
    else
        EPassword->setFocus();
    if (!usersDirReady(s.UsersDir)) {
        showMessage(Strings::text(Str::DiskNotReady));
        return;
    }
    CBUser->addItems(loginUserNames(s.UserList, s.UsersDir));
    CBUser->setEditText(s.UserName);
}

bool TPasswordDlg::okClicked()
{
    const QString user = CBUser->currentText().trimmed();
    const QString password = EPassword->text();
    if (user.isEmpty() || password.isEmpty())
        return false;
    Settings &s = settings();
    s.UserName = user;
    s.Password = password;
    s.LoginCancelled = false;
    if (!usersDirReady(s.UsersDir)) {
        showMessage(Strings::text(Str::DiskNotReady));
        s.LoginCancelled = true;
    }
    accept();
    return true;
}

void TPasswordDlg::cancelClicked()
{
    settings().LoginCancelled = true;
    reject();
}

void TPasswordDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    prepare();
}

void TPasswordDlg::done(int result)
{
    // Closing by the window's close box or Escape counts as Cancel.
    if (result != Accepted)
        settings().LoginCancelled = true;
    EPassword->clear();
    QDialog::done(result);
}

bool TPasswordDlg::run(QWidget *parent)
{
    settings().LoginCancelled = false;
    TPasswordDlg dlg(parent);
    dlg.exec();
    return !settings().LoginCancelled;
}

} // namespace ondrel
