#include "tools/windows/TFTimeServer.h"
#include "tools/windows/ToolFailure.h"
#include "tools/windows/ToolControls.h"
#include "tools/TimeQuery.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

namespace ondrel {

TFTimeServer::TFTimeServer(ClientSocket *socket, QWidget *parent)
    : QWidget(parent), m_history(QStringLiteral("timeserver"), QStringLiteral("server"))
{
    setObjectName(QStringLiteral("TFTimeServer"));
    setWindowTitle(Strings::text(168));
    CSTimeServer = new TimeQuery(socket ? socket : new TcpClientSocket, this);
    CSTimeServer->setObjectName(QStringLiteral("CSTimeServer"));
    CBTimeServer = historyCombo(this, QStringLiteral("CBTimeServer"));
    ETimeIs = resultEdit(this, QStringLiteral("ETimeIs"));
    CBSetPCTime = new QCheckBox(Strings::text(405), this);
    CBSetPCTime->setObjectName(QStringLiteral("CBSetPCTime"));
    CBDST = new QCheckBox(Strings::text(378), this);
    CBDST->setObjectName(QStringLiteral("CBDST"));
    SEGMT = new QSpinBox(this);
    SEGMT->setObjectName(QStringLiteral("SEGMT"));
    SEGMT->setRange(-12, 12);
    auto *gmtLabel = new QLabel(Strings::text(379), this);
    gmtLabel->setObjectName(QStringLiteral("LGMT"));

    auto *form = new QFormLayout(this);
    form->addRow(Strings::text(107), CBTimeServer);
    form->addRow(Strings::text(108), ETimeIs);
    auto *gmt = new QHBoxLayout;
    gmt->addWidget(SEGMT);
    gmt->addWidget(gmtLabel);
    gmt->addStretch();
    form->addRow(gmt);
    form->addRow(CBDST);
    form->addRow(CBSetPCTime);
    form->addRow(okCloseRow(this, &BOk, &BCancel));

    m_history.load();
    CBTimeServer->addItems(m_history.entries());
    CBTimeServer->setCurrentIndex(-1);

    connect(BOk, &QPushButton::clicked, this, &TFTimeServer::BOkClick);
    connect(CSTimeServer, &Conversation::finished, this, [this] {
        ETimeIs->setText(CSTimeServer->resultText());
        BOk->setEnabled(true);
        if (!CSTimeServer->clockError().isEmpty())
            showMessage(CSTimeServer->clockError());
    });
    connect(CSTimeServer, &Conversation::failed, this, [this](const Failure &f) {
        BOk->setEnabled(true);
        showToolFailure(CSTimeServer->caption(), f);
    });
    WindowRegistry::instance().add(this, QStringLiteral("TFTimeServer"), nullptr);
}

void TFTimeServer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) // back from minimised: keep the user's choice
        return;
    const Settings &s = settings();
    SEGMT->setValue(s.TimeGMT);
    CBDST->setChecked(s.TimeDST);
    // With one configuration file for all users the zone settings are not the user's to change.
    const bool shared = !s.IniOverridePath.isEmpty();
    SEGMT->setHidden(shared);
    findChild<QLabel *>(QStringLiteral("LGMT"))->setHidden(shared);
    CBDST->setHidden(shared);
}

void TFTimeServer::BOkClick()
{
    const QString host = CBTimeServer->currentText().trimmed();
    if (host.isEmpty())
        return;
    BOk->setEnabled(false);
    addToComboList(CBTimeServer, host);
    ETimeIs->clear();
    CSTimeServer->start(host, settings().TimePort, SEGMT->value(), CBDST->isChecked(), CBSetPCTime->isChecked());
    if (!m_history.record(host))
        showMessage(Strings::text(Str::ErrorWriting));
}

} // namespace ondrel
