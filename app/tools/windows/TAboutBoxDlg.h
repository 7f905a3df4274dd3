#pragma once
// The about box: the product's name and a second line, the program icon, and
// the system it runs on (name, kernel version, processors, memory, free disk space).

#include <QDialog>

class QLabel;
class QPushButton;

namespace ondrel {

// The about box's system lines, built by aboutSystem() (tests give their own).
struct AboutSystem {
    QString osName;
    QString osVersion;
    QString cpuName;
    QString memory;
    QString diskFree;
};
AboutSystem aboutSystem();

class TAboutBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBoxDlg(QWidget *parent = nullptr);
    TAboutBoxDlg(const AboutSystem &system, QWidget *parent = nullptr);

    QLabel *ProductName, *Version, *ProgramIcon, *Picture;
    QLabel *OSName, *OSVersion, *CPUName, *Memory, *DiskFree;
    QPushButton *OKButton;

    // Shows the box modally; true when closed with OK.
    bool Execute();

private:
    void build(const AboutSystem &system);
};

} // namespace ondrel
