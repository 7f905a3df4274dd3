#pragma once
// The echo window: the round-trip time to a remembered echo server.

#include "tools/ServerHistory.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ondrel {

class ClientSocket;
class EchoQuery;

class TFEcho : public QWidget {
    Q_OBJECT
public:
    // socket: the connection to use (owned; null: a TCP socket).
    explicit TFEcho(ClientSocket *socket = nullptr, QWidget *parent = nullptr);

    QComboBox *CBHost;
    QLineEdit *ETime;
    QPushButton *BOk;
    QPushButton *BCancel;
    EchoQuery *CSEcho;

    // Starts the round trip to CBHost.
    void BOkClick();

private:
    ServerHistory m_history;
};

} // namespace ondrel
