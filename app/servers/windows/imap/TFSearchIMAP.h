#pragma once
// The search dialog of the IMAP index window: the radio groups RGFields (From,
// Subject, Body, All) and RGFlags (Don't use, Answered, Deleted, Seen, Flagged,
// Unanswered, Undeleted, Unseen, Unflagged), the edit ESearchText and BOK/BCancel.
// Each showing starts with both groups at their first item and an empty text.
// OK builds the criteria (empty when there is nothing to search for); Cancel clears them.

#include "servers/imap/ImapSearch.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TFSearchIMAP : public QDialog {
    Q_OBJECT
public:
    explicit TFSearchIMAP(QWidget *parent = nullptr);

    // Shows the dialog modally; the criteria chosen (empty when cancelled or nothing chosen).
    static ImapSearch::Criteria ask(QWidget *parent);

    const ImapSearch::Criteria &criteria() const { return m_criteria; }
    int fieldIndex() const;
    int flagIndex() const;
    void setFieldIndex(int i);
    void setFlagIndex(int i);

    QGroupBox *RGFields, *RGFlags;
    QButtonGroup *fields, *flags;
    QLineEdit *ESearchText;
    QPushButton *BOK, *BCancel;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ImapSearch::Criteria m_criteria;
};

} // namespace ondrel
