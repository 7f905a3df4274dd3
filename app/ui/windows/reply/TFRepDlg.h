#pragma once
// The addressee dialog of a reply: the Reply-To, To, CC and From addresses of
// the message being answered, the choice between Reply-To and From, and "All
// recipients". The list that the choice sends to is painted white, the other
// in the button face colour; To and CC are white while "All recipients" is
// checked. OK gives result 1, Cancel 0; the result starts at 0 on every show.

#include "ui/reply/Reply.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ondrel {

class TFRepDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFRepDlg(QWidget *parent = nullptr);

    // Fills the lists and sets what may be chosen.
    void fill(const RecipientQuestion &q);
    RecipientChoice choice() const;
    int result() const { return m_result; }
    // Shows the dialog modally, centred on its parent; the choice, or nullopt on Cancel.
    std::optional<RecipientChoice> ask();

    QListWidget *LBReplyTo, *LBTo, *LBCC, *LBFrom;
    QGroupBox *RGFromReplyTo;
    QRadioButton *RBReplyTo, *RBFrom;
    QCheckBox *CBAll;
    QPushButton *BOk, *BCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void paintLists();
    int m_result = 0;
};

} // namespace ondrel
