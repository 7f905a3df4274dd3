#pragma once
// The forwards window: showing it fetches the list into MForwards; Ok replaces
// the server's list with the memo's lines (empty lines dropped) and closes.
// Esc and the close box close it at any time, ending a running conversation.

#include "servers/forwards/ForwardsSession.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

#include <functional>

namespace ondrel {

class ClientSocket;

class TFForw : public QWidget {
    Q_OBJECT
public:
    // socket: the connection to use (owned); a TCP socket when null.
    explicit TFForw(ClientSocket *socket = nullptr, QWidget *parent = nullptr);

    // The conversation behind the window.
    ForwardsSession *conversation() const { return ClientSocket1; }

    QLabel *Label1;
    QPlainTextEdit *MForwards;
    QPushButton *BOk, *BClear, *BCancel;

public slots:
    // Drops the empty memo lines and saves the rest as the new list.
    void BOkClick();
    // Empties the memo (nothing is sent).
    void BClearClick();
    // Closes the window.
    void BCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Closing ends a running conversation.
    void closeEvent(QCloseEvent *event) override;

private:
    void setButtons(bool on);
    void listed(const QStringList &addresses);
    void done(ForwardsSession::After after);

    ForwardsSession *ClientSocket1;
    bool m_shown = false;
    std::function<void()> m_again; // the last list or save, run again once a certificate is trusted
};

} // namespace ondrel
