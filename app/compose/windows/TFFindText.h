#pragma once
// The find dialog of the composing window: the text, match case, whole word and Find next, which
// searches the window's body (TFWriting::findNext).

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TFWriting;

class TFFindText : public QDialog {
    Q_OBJECT
public:
    explicit TFFindText(TFWriting *window);
    QLineEdit *EFind;
    QCheckBox *CBMatchCase, *CBWholeWord;
    QPushButton *BFindNext, *BClose;
    void findClicked();

private:
    TFWriting *m_window;
};

} // namespace ondrel
