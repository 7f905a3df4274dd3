#pragma once
// The entry dialog of "Save address": alias, address, full name and comment
// of a new entry and the book it goes to. Accepting appends the entry to that
// book with AppendAddressEntry.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TFabentry : public QDialog {
    Q_OBJECT
public:
    explicit TFabentry(QWidget *parent = nullptr);

    // The address in EAddress, the other edits empty, the books of the profile with the first selected.
    void prepare(const QString &address);
    // True when the last accepted entry was written.
    bool written() const { return m_written; }

    QLineEdit *EAlias, *EAddress, *EFullName, *EComments;
    QComboBox *CBAddressBook;
    QPushButton *BOk, *BCancel;

public slots:
    void accept() override;   // appends the entry, then closes with the result accepted

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_written = false;
};

} // namespace ondrel
