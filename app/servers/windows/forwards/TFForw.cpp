#include "servers/windows/forwards/TFForw.h"
#include "core/conversation/ShowFailure.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"

#include <QTimer>
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFForw::TFForw(ClientSocket *socket, QWidget *parent)
    : QWidget(parent), ClientSocket1(new ForwardsSession(socket ? socket : new TcpClientSocket, this))
{
    setObjectName(QStringLiteral("TFForw"));
    setWindowTitle(QStringLiteral("Adding forwards"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    WindowRegistry::instance().add(this, QStringLiteral("TFForw"), nullptr);
    ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));

    Label1 = new QLabel(QStringLiteral("(one mail address for line)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    MForwards = new QPlainTextEdit(this);
    MForwards->setObjectName(QStringLiteral("MForwards"));
    MForwards->setLineWrapMode(QPlainTextEdit::NoWrap);
    MForwards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MForwards->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MForwards->setTabChangesFocus(true);
    BOk = new QPushButton(Strings::text(Str::Ok), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->setDefault(true);
    BClear = new QPushButton(QStringLiteral("Clear"), this);
    BClear->setObjectName(QStringLiteral("BClear"));
    BCancel = new QPushButton(Strings::text(Str::Cancel), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BOk);
    buttons->addWidget(BClear);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MForwards);
    layout->addLayout(buttons);
    setTabOrder(MForwards, BOk);

    connect(BOk, &QPushButton::clicked, this, &TFForw::BOkClick);
    connect(BClear, &QPushButton::clicked, this, &TFForw::BClearClick);
    connect(BCancel, &QPushButton::clicked, this, &TFForw::BCancelClick);
    connect(ClientSocket1, &ForwardsSession::listed, this, &TFForw::listed);
    connect(ClientSocket1, &Conversation::failed, this, [this](const Failure &failure) {
        if (showFailure(failure) && m_again) // the server's certificate is trusted now: again
            QTimer::singleShot(0, this, m_again);
    });
    connect(ClientSocket1, &ForwardsSession::done, this, &TFForw::done);
    ClientSocket1->setTimeOutMs(0);
}

void TFForw::setButtons(bool on)
{
    BOk->setEnabled(on);
    BClear->setEnabled(on);
    BCancel->setEnabled(on);
}

void TFForw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    const Settings &s = settings();
    ClientSocket1->setTimeOutMs(s.TimeOut);
    setButtons(false);
    MForwards->clear();
    MForwards->setFocus();
    m_again = [this] {
        const Settings &s = settings();
        ClientSocket1->setSecurity(s.ForwardSecurity);
        if (!ClientSocket1->startList(s.ForwardHost, s.ForwardPort, s.UserName))
            showMessage(Strings::text(Str::LineBreakInCommand));
    };
    m_again();
}

void TFForw::BOkClick()
{
    if (ClientSocket1->running())
        return;
    setButtons(false);
    QStringList lines = MForwards->toPlainText().split(u'\n');
    lines.removeAll(QString());
    MForwards->setPlainText(lines.join(u'\n'));
    m_again = [this, lines] {
        const Settings &s = settings();
        ClientSocket1->setSecurity(s.ForwardSecurity);
        if (!ClientSocket1->startSave(s.ForwardHost, s.ForwardPort, s.UserName, lines))
            showMessage(Strings::text(Str::LineBreakInCommand));
    };
    m_again();
}

void TFForw::BClearClick() { MForwards->clear(); }

void TFForw::BCancelClick() { close(); }

void TFForw::keyPressEvent(QKeyEvent *event)
{
    // Esc closes even while a conversation runs and the buttons are disabled.
    if (event->key() == Qt::Key_Escape) {
        BCancelClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFForw::closeEvent(QCloseEvent *event)
{
    ClientSocket1->abandon();
    QWidget::closeEvent(event);
}

void TFForw::listed(const QStringList &addresses) { MForwards->setPlainText(addresses.join(u'\n')); }

void TFForw::done(ForwardsSession::After after)
{
    switch (after) {
    case ForwardsSession::After::KeepOpen:
        setButtons(true);
        return;
    case ForwardsSession::After::CancelOnly:
        setButtons(false);
        BCancel->setEnabled(true);
        return;
    case ForwardsSession::After::CloseWindow:
        close();
        return;
    }
}

} // namespace ondrel
