#pragma once
// The dial-up window: dials the phone-book entry of the global file's RAS
// section and shows each state in bold; once connected it shows the address
// and closes after a pause. It has no caption and no close box; Cancel hangs up.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ondrel {

class ConnectionManager;
class DialUpSession;

class TFRAS : public QDialog {
    Q_OBJECT
public:
    // manager: the connection manager to dial with (null: the process-wide one).
    explicit TFRAS(ConnectionManager *manager = nullptr, QWidget *parent = nullptr);

    QLabel *LRAS;
    QPushButton *BCAncel;
    DialUpSession *RAS;

    // Prepares and starts the dial from the file named by the GlobalIniPath property;
    // reports a missing connection manager or phone book and closes.
    void FormShow();
    void BCAncelClick();

public slots:
    // The main window's hang-up: ends the connection the program dialled.
    void hangUp();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
};

} // namespace ondrel
