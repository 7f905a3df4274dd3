#include "servers/windows/poppass/TFPoppass.h"
#include "core/conversation/ShowFailure.h"
#include "servers/poppass/PasswordChange.h"

#include "platform/windows/OkCancelRow.h"
#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFPoppass::TFPoppass(ClientSocket *socket, QWidget *parent)
    : QWidget(parent), CSPopPass(new PasswordChange(socket ? socket : new TcpClientSocket, this))
{
    setObjectName(QStringLiteral("TFPoppass"));
    setWindowTitle(QStringLiteral("Changing the password"));
    WindowRegistry::instance().add(this, QStringLiteral("TFPoppass"), nullptr);
    CSPopPass->setObjectName(QStringLiteral("CSPopPass"));

    auto edit = [this](const char *name, bool masked) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    EUser = edit("EUser", false);
    EOldPw = edit("EOldPw", true);
    ENewPw1 = edit("ENewPw1", true);
    ENewPw2 = edit("ENewPw2", true);
    const OkCancelRow okCancel = makeOkCancelRow(this, "BOk", "BCancel");
    BOk = okCancel.ok;
    BCancel = okCancel.cancel;

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User:"), EUser);
    form->addRow(QStringLiteral("Old password:"), EOldPw);
    form->addRow(QStringLiteral("New password:"), ENewPw1);
    form->addRow(QStringLiteral("Retype new password:"), ENewPw2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel.row);

    connect(BOk, &QPushButton::clicked, this, &TFPoppass::BOkClick);
    connect(BCancel, &QPushButton::clicked, this, &TFPoppass::BCancelClick);
    connect(CSPopPass, &PasswordChange::changed, this, &TFPoppass::changed);
    connect(CSPopPass, &Conversation::failed, this, &showFailure);
    connect(CSPopPass, &PasswordChange::refused, this, &QWidget::close);
    CSPopPass->setComponentTimeOut(0);
    prepare();
}

void TFPoppass::prepare()
{
    EUser->setText(settings().UserName);
    EOldPw->clear();
    ENewPw1->clear();
    ENewPw2->clear();
    (EUser->text().isEmpty() ? EUser : EOldPw)->setFocus();
}

void TFPoppass::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!CSPopPass->running())
        prepare();
}

void TFPoppass::BOkClick()
{
    if (CSPopPass->running())
        return;
    if (EUser->text().isEmpty() || EOldPw->text().isEmpty() || ENewPw1->text().isEmpty()
        || ENewPw2->text().isEmpty()) {
        showMessage(QStringLiteral("You must fill in all fields!"));
        return;
    }
    if (ENewPw1->text() != ENewPw2->text()) {
        showMessage(Strings::text(Str::InvalidPassword));
        return;
    }
    const Settings &s = settings();
    CSPopPass->setComponentTimeOut(s.TimeOut / 1000);
    CSPopPass->setSecurity(s.PasswordSecurity);
    if (!CSPopPass->start(s.PasswordHost, s.PasswordPort, EUser->text(), EOldPw->text(), ENewPw1->text()))
        showMessage(Strings::text(Str::LineBreakInCommand));
}

void TFPoppass::BCancelClick() { close(); }

void TFPoppass::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        BCancelClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFPoppass::closeEvent(QCloseEvent *event)
{
    // Closing ends a running change without a word; the passwords go with it.
    CSPopPass->abandon();
    QWidget::closeEvent(event);
}

void TFPoppass::changed()
{
    Settings &s = settings();
    // The password in memory belongs to UserName: another account's new password must not replace it.
    if (s.LoggedIn && EUser->text() == s.UserName)
        s.Password = ENewPw1->text();
    showMessage(QStringLiteral("Password changed succesfully!"));
    close();
}

} // namespace ondrel
