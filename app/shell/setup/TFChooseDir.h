#pragma once
// The folder chooser: a drive and folder picker with OK and Cancel.

#include <QDialog>

class QPushButton;

namespace ondrel {

class DirectoryPicker;

class TFChooseDir : public QDialog {
    Q_OBJECT
public:
    explicit TFChooseDir(QWidget *parent = nullptr);

    // Starts at dir.
    void prepare(const QString &dir);
    // The folder shown.
    QString directory() const;

    DirectoryPicker *Picker;
    QPushButton *BOk;
    QPushButton *BCAncel;
};

} // namespace ondrel
