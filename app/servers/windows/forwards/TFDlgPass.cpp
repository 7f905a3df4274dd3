#include "servers/windows/forwards/TFDlgPass.h"

#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace ondrel {

TFDlgPass::TFDlgPass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFDlgPass"));
    setWindowTitle(QStringLiteral("I need your password:"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("User:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EPassword = new QLineEdit(this);
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    BBOk = new QPushButton(QStringLiteral("&OK"), this);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBOk->setDefault(true);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(EPassword, 1, 0, 1, 2);
    grid->addWidget(BBOk, 2, 1, Qt::AlignRight);
    connect(BBOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TFDlgPass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Label2->setText(settings().UserName);
    EPassword->setFocus();
}

void TFDlgPass::done(int result)
{
    settings().Password = EPassword->text();
    EPassword->clear();
    QDialog::done(result);
}

void TFDlgPass::ask()
{
    auto *dlg = qobject_cast<TFDlgPass *>(WindowRegistry::instance().single(QStringLiteral("TFDlgPass")));
    std::unique_ptr<TFDlgPass> own;
    if (!dlg) {
        own = std::make_unique<TFDlgPass>();
        dlg = own.get();
    }
    dlg->adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        dlg->move(screen->availableGeometry().center() - dlg->rect().center());
    dlg->exec();
}

} // namespace ondrel
