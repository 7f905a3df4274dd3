#include "tools/windows/TFFinger.h"
#include "tools/windows/ToolFailure.h"
#include "tools/windows/ToolControls.h"
#include "tools/FingerQuery.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ondrel {

TFFinger::TFFinger(ClientSocket *socket, QWidget *parent)
    : QWidget(parent), m_history(QStringLiteral("fingerserver"), QStringLiteral("entry"))
{
    setObjectName(QStringLiteral("TFFinger"));
    setWindowTitle(Strings::text(166));
    CSFinger = new FingerQuery(socket ? socket : new TcpClientSocket, this);
    CSFinger->setObjectName(QStringLiteral("CSFinger"));

    auto label = [this](int n) { return new QLabel(Strings::text(n), this); };
    CBHost = historyCombo(this, QStringLiteral("CBHost"));
    CBUser = historyCombo(this, QStringLiteral("CBUser"));
    CBMemo = historyCombo(this, QStringLiteral("CBMemo"), false);
    EMemo = new QPlainTextEdit(this);
    EMemo->setObjectName(QStringLiteral("EMemo"));
    EMemo->setReadOnly(true);
    EMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    EMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BFinger = new QPushButton(Strings::text(76), this);
    BFinger->setObjectName(QStringLiteral("BFinger"));
    BFinger->setDefault(true);
    BExit = new QPushButton(Strings::text(75), this);
    BExit->setObjectName(QStringLiteral("BExit"));

    // Three equal columns of labels and combo boxes; the memo fills the rest.
    auto *grid = new QGridLayout(this);
    grid->addWidget(label(102), 0, 0);
    grid->addWidget(label(103), 0, 1);
    grid->addWidget(label(104), 0, 2);
    grid->addWidget(CBHost, 1, 0);
    grid->addWidget(CBUser, 1, 1);
    grid->addWidget(CBMemo, 1, 2);
    grid->addWidget(EMemo, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BFinger);
    buttons->addWidget(BExit);
    grid->addLayout(buttons, 3, 0, 1, 3);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(2, 1);

    m_history.load();
    CBMemo->addItems(m_history.entries());
    CBMemo->setCurrentIndex(-1);

    startOnReturn(this, BFinger);
    connect(BFinger, &QPushButton::clicked, this, &TFFinger::BFingerClick);
    connect(BExit, &QPushButton::clicked, this, &QWidget::close);
    connect(CBMemo, &QComboBox::activated, this, &TFFinger::CBMemoChange);
    connect(CSFinger, &FingerQuery::linesChanged, this, [this] {
        EMemo->setPlainText(CSFinger->lines().join(u'\n'));
        EMemo->moveCursor(QTextCursor::End);
    });
    connect(CSFinger, &Conversation::finished, this, &TFFinger::ended);
    connect(CSFinger, &Conversation::failed, this, [this](const Failure &f) {
        ended();
        showToolFailure(CSFinger->caption(), f);
    });
    WindowRegistry::instance().add(this, QStringLiteral("TFFinger"), nullptr);
}

void TFFinger::BFingerClick()
{
    if (CSFinger->isOpen())
        return;
    const QString host = CBHost->currentText().trimmed();
    if (host.isEmpty())
        return;
    const QString user = CBUser->currentText();
    BFinger->setEnabled(false);
    addToComboList(CBHost, host);
    addToComboList(CBUser, user);
    const QString entry = user + u'@' + host;
    addToComboList(CBMemo, entry);
    EMemo->clear();
    CBMemo->setCurrentIndex(-1);
    if (!CSFinger->start(host, settings().FingerPort, user)) {
        BFinger->setEnabled(true);
        showMessage(Strings::text(Str::LineBreakInCommand));
        return;
    }
    if (!m_history.record(entry))
        showMessage(Strings::text(Str::ErrorWriting));
}

void TFFinger::CBMemoChange(int index)
{
    const QString entry = CBMemo->itemText(index);
    const qsizetype at = entry.indexOf(u'@');
    const QString user = at < 0 ? entry : entry.left(at);
    const QString host = at < 0 ? QString() : entry.mid(at + 1);
    addToComboList(CBUser, user);
    addToComboList(CBHost, host);
    CBUser->setCurrentText(user);
    CBHost->setCurrentText(host);
}

void TFFinger::ended() { BFinger->setEnabled(true); }

} // namespace ondrel
