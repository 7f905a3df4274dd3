#include "tools/windows/TFEcho.h"
#include "tools/windows/ToolFailure.h"
#include "tools/windows/ToolControls.h"
#include "tools/EchoQuery.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ondrel {

TFEcho::TFEcho(ClientSocket *socket, QWidget *parent)
    : QWidget(parent), m_history(QStringLiteral("echoserver"), QStringLiteral("server"))
{
    setObjectName(QStringLiteral("TFEcho"));
    setWindowTitle(Strings::text(169));
    CSEcho = new EchoQuery(socket ? socket : new TcpClientSocket, this);
    CSEcho->setObjectName(QStringLiteral("CSEcho"));
    CBHost = historyCombo(this, QStringLiteral("CBHost"));
    ETime = resultEdit(this, QStringLiteral("ETime"));

    auto *form = new QFormLayout(this);
    form->addRow(Strings::text(111), CBHost);
    form->addRow(Strings::text(112), ETime);
    form->addRow(okCloseRow(this, &BOk, &BCancel));

    m_history.load();
    CBHost->addItems(m_history.entries());
    CBHost->setCurrentIndex(-1);

    connect(BOk, &QPushButton::clicked, this, &TFEcho::BOkClick);
    connect(CSEcho, &Conversation::finished, this, [this] {
        ETime->setText(CSEcho->resultText());
        BOk->setEnabled(true);
    });
    connect(CSEcho, &Conversation::failed, this, [this](const Failure &f) {
        BOk->setEnabled(true);
        showToolFailure(CSEcho->caption(), f);
    });
    WindowRegistry::instance().add(this, QStringLiteral("TFEcho"), nullptr);
}

void TFEcho::BOkClick()
{
    if (CSEcho->isOpen())
        return;
    const QString host = CBHost->currentText().trimmed();
    if (host.isEmpty())
        return;
    BOk->setEnabled(false);
    addToComboList(CBHost, host);
    ETime->clear();
    CSEcho->start(host, settings().EchoPort);
    if (!m_history.record(host))
        showMessage(Strings::text(Str::ErrorWriting));
}

} // namespace ondrel
