#pragma once
// The standard dialog of the IMAP window's new-mail notice: a text (LabelMsg) and two buttons
// (Boton1, Boton2, the default). The result is kept in the form's tag: Boton1 sets 1, Boton2 2;
// closing without a button leaves what the caller set. The shown flag is set when the dialog is
// shown and cleared when it is created or closed.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ondrel {

class TFStdDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFStdDlg(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isShowing() const { return m_showing; }

    QLabel *LabelMsg;
    QPushButton *Boton1;
    QPushButton *Boton2;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    int m_tag = 0;
    bool m_showing = false;
};

} // namespace ondrel
