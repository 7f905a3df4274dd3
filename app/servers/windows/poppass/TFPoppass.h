#pragma once
// The password change window: user, old password and the new one typed twice;
// Ok runs a PasswordChange against PasswordHost/PasswordPort.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ondrel {

class ClientSocket;
class PasswordChange;

class TFPoppass : public QWidget {
    Q_OBJECT
public:
    // socket: the connection to use (owned); a TCP socket when null.
    explicit TFPoppass(ClientSocket *socket = nullptr, QWidget *parent = nullptr);

    // The conversation behind the window.
    PasswordChange *conversation() const { return CSPopPass; }

    QLineEdit *EUser, *EOldPw, *ENewPw1, *ENewPw2;
    QPushButton *BOk, *BCancel;

public slots:
    // Checks the fields and starts the change (ignored while one runs).
    void BOkClick();
    // Closes the window.
    void BCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc closes the window, as Cancel does.
    void keyPressEvent(QKeyEvent *event) override;
    // Closing ends a running change.
    void closeEvent(QCloseEvent *event) override;

private:
    void prepare();
    void changed();

    PasswordChange *CSPopPass;
};

} // namespace ondrel
