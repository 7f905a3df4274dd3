#pragma once
// The finger window: host, user and remembered user@host entries, the answer in a read-only memo.

#include "tools/ServerHistory.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ondrel {

class ClientSocket;
class FingerQuery;

class TFFinger : public QWidget {
    Q_OBJECT
public:
    // socket: the connection to use (owned; null: a TCP socket).
    explicit TFFinger(ClientSocket *socket = nullptr, QWidget *parent = nullptr);

    QComboBox *CBHost;
    QComboBox *CBUser;
    QComboBox *CBMemo;
    QPlainTextEdit *EMemo;
    QPushButton *BFinger;
    QPushButton *BExit;
    FingerQuery *CSFinger;

    // Starts the query of CBUser at CBHost.
    void BFingerClick();
    // Splits the chosen entry at "@" into CBUser and CBHost.
    void CBMemoChange(int index);

private:
    void ended();
    ServerHistory m_history;
};

} // namespace ondrel
