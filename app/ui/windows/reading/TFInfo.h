#pragma once
// The part information dialog: one memo with the part's fields.

#include <QDialog>

class QPlainTextEdit;

namespace ondrel {

class TFInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFInfo(QWidget *parent = nullptr);
    // Fills the caption and the memo.
    void fill(const QString &caption, const QStringList &lines);
    QPlainTextEdit *MemoInfo;
};

} // namespace ondrel
