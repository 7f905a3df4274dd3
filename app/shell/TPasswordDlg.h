#pragma once
// The login dialog: user name (editable combo of known users) and masked password.
// The result goes to settings(): UserName, Password and LoginCancelled.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget *parent = nullptr);

    // Fills the user list and sets the focus, as when the dialog is shown.
    void prepare();
    // OK: takes over the two fields when both are filled and closes; false (nothing happens) otherwise.
    bool okClicked();
    // Cancel: LoginCancelled and close.
    void cancelClicked();

    // Shows the dialog modally; true when a user was chosen (LoginCancelled false).
    static bool run(QWidget *parent);

    QComboBox *CBUser;
    QLineEdit *EPassword;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};

} // namespace ondrel
