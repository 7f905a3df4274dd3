#pragma once
// The time window: the time of day of a remembered RFC 868 server, optionally set as the PC time.

#include "tools/ServerHistory.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ondrel {

class ClientSocket;
class TimeQuery;

class TFTimeServer : public QWidget {
    Q_OBJECT
public:
    // socket: the connection to use (owned; null: a TCP socket).
    explicit TFTimeServer(ClientSocket *socket = nullptr, QWidget *parent = nullptr);

    QComboBox *CBTimeServer;
    QLineEdit *ETimeIs;
    QCheckBox *CBSetPCTime;
    QCheckBox *CBDST;
    QSpinBox *SEGMT;
    QPushButton *BOk;
    QPushButton *BCancel;
    TimeQuery *CSTimeServer;

    // Starts the query of CBTimeServer.
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ServerHistory m_history;
};

} // namespace ondrel
