#pragma once
// The address book editor: the books of the profile, the aliases of the
// current one and the fields of the entry shown. It opens collapsed (title,
// alias, e-mail, full name); BMore shows the other five fields too.

#include "store/addressbook/AddressBookEditor.h"

#include <QWidget>

class QAction;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ondrel {

class TFAddressBook : public QWidget {
    Q_OBJECT
public:
    explicit TFAddressBook(QWidget *parent = nullptr);

    // Asks for an alias and inserts a new entry in alias order.
    void addAddress();
    // Deletes the current entry, or with one entry left the whole book (after a question).
    void deleteAddress();
    // Asks for a name and starts a new, unsaved book.
    void newAddressBook();
    // Saves the current book and loads the one at index of CBAddressBook.
    void switchBook(int index);
    // Stores the shown entry and shows entry row.
    void showEntry(int row);
    // Saves, tells the main window to refresh the picker and closes; stays open when the save fails.
    void okClicked();
    // Closes without saving, after a question when there are modifications.
    void cancelClicked();
    // The shown entry to the clipboard as eight lines.
    void copyEntry();
    // Fills the shown entry from eight lines of clipboard text.
    void pasteEntry();
    // Shows or hides city, phone, fax, URL and comment.
    void toggleMore();
    // True while all nine fields are shown.
    bool isExpanded() const { return m_expanded; }
    // Adds the contacts of a vCard file chosen by the user.
    void importVCard();
    // Writes the book as a vCard file (version 3 or 4) chosen by the user.
    void exportVCard(int version);

    // The book being edited.
    const AddressBookEditor &editor() const { return m_editor; }

    QComboBox *CBAddressBook;
    QListWidget *LBAlias;
    QLineEdit *ETitle, *EAlias, *EEmail, *EFullName, *EPostal, *EPhone, *EFax, *EURL, *EComm;
    QPushButton *BAddAddress, *BOk, *BClose, *BMore;
    QPlainTextEdit *MClipBoard;
    QMenu *MIAddress, *MIEdit;
    QAction *MIAddAddress, *MIDeleteAddress, *MINewAddressbook, *MIClose, *MICopy, *MIPaste;
    QAction *MIImportVCard, *MIExportVCard3, *MIExportVCard4;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<QLineEdit *> fieldEdits() const;
    void loadBook(const QString &path);
    void fillBooks();
    void fillAliases();
    void display(int row);
    void storeShown();
    bool saveBook();
    bool confirmDiscard();
    void forgetUnwrittenBook();
    void selectBookQuietly(int index);
    QString bookName() const;
    void setCurrentBook(const QString &path);

    AddressBookEditor m_editor;
    QFormLayout *m_fields = nullptr;
    bool m_expanded = false;
    bool m_updating = false;
    bool m_closing = false;
    int m_bookIndex = -1;
};

} // namespace ondrel
