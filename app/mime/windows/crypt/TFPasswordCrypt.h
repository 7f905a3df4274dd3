#pragma once
// The password window of enciphered attachments: label "PASSWORD:", the masked
// edit EPassword (8 characters at most) and the default button BitBtn1 "OK".
// There is no Cancel: closing the window yields whatever was typed. Also the
// warning shown when the enciphered coding is chosen for an attachment.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TFPasswordCrypt : public QDialog {
    Q_OBJECT
public:
    explicit TFPasswordCrypt(QWidget *parent = nullptr);

    // Shows the window modally under caption and returns the text typed (a CryptPasswordPrompter).
    static QString ask(const QString &caption);

    QLabel *Label1;
    QLineEdit *EPassword;
    QPushButton *BitBtn1;
};

// Shows the warning given when the enciphered coding is chosen for an attachment ("Warning", OK only).
void ShowEncryptionWarning();

} // namespace ondrel
