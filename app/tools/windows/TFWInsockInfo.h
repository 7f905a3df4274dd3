#pragma once
// The socket information window: the local address and the socket layer's
// description, versions, status and limits, filled once when it is created.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ondrel {

struct SocketInfo;

class TFWInsockInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFWInsockInfo(QWidget *parent = nullptr);
    // The same with the fields given (tests).
    TFWInsockInfo(const SocketInfo &info, QWidget *parent = nullptr);

    QLineEdit *ELocalAddress, *EDescription, *EExpected, *EHigh, *EInfo, *EMAx, *EUDP;
    QPushButton *BOk;

private:
    void build(const SocketInfo &info);
};

} // namespace ondrel
