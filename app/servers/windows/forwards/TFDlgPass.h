#pragma once
// The password prompt of the forwards window: the user name beside "User:" and
// the masked edit EPassword. Closing stores the text in Password and empties the edit.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TFDlgPass : public QDialog {
    Q_OBJECT
public:
    explicit TFDlgPass(QWidget *parent = nullptr);

    // Shows the program's prompt (the one made at start, else a new one) modally, centred.
    static void ask();

    QLabel *Label1, *Label2;
    QLineEdit *EPassword;
    QPushButton *BBOk;

public slots:
    // Stores the typed password in Password, empties the edit and ends the dialog.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace ondrel
