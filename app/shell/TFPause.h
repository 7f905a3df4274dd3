#pragma once
// The pause window: the program stays locked until the user's password is typed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TFPause : public QDialog {
    Q_OBJECT
public:
    explicit TFPause(QWidget *parent = nullptr);

    // OK: closes when the edit equals settings().Password; otherwise clears the edit. True when closed.
    bool okClicked();
    // Clears the edit and shows the window modally.
    void pause();

    QLabel *Label1;
    QLineEdit *EPassword;
    QPushButton *OKBtn;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;            // neither Escape nor the window manager unlocks it
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_unlocked = false;
};

} // namespace ondrel
