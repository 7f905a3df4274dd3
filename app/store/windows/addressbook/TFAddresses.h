#pragma once
// The recipient picker: aliases of a chosen book are added, by their e-mail
// addresses, to the To, Cc or Bcc page; OK hands the three pages to the
// composed lists of AddressLists, Cancel leaves them and sets PickerCancelled.
// Message 1502 sent to the picker's handle refreshes its lists.

#include "platform/windows/WindowRegistry.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ondrel {

class TFAddresses : public QDialog, public MessageReceiver {
    Q_OBJECT
public:
    enum Page { ToPage = 0, CcPage = 1, BccPage = 2 };
    explicit TFAddresses(QWidget *parent = nullptr);

    // Chooses the page shown (the opener does so before showing).
    void setPage(int page);
    // WM::RefreshLists: refreshLists(); other messages are not handled (0).
    qintptr windowMessage(const WindowMessage &msg) override;
    // Reads book index of CBCurrentADB and makes it the current book.
    void switchBook(int index);
    void addClicked();
    void addAllClicked();
    void addOtherClicked();
    void deleteClicked();
    void clearClicked();
    // Asks the main window to open the address book editor (message 1501).
    void openClicked();
    void okClicked();
    void cancelClicked();
    // The list of the page shown.
    QListWidget *currentList() const;

    QComboBox *CBCurrentADB;
    QListWidget *LBAliases;
    QLineEdit *ETitle, *EAddOther;
    QTabWidget *TNAll;
    QListWidget *LBTo, *LBCarbonCopy, *LBBlindCopy;
    QPushButton *BAdd, *BAddAll, *BAddOther, *BDelete, *BClear, *BOpenAB, *BOk, *BCancel;

public slots:
    // Books := AddressBookNames, selection := DefAddressBook, aliases := those of the current book.
    void refreshLists();
    void reject() override;   // Escape and the close box act as Cancel

private:
    void showAliases();
    bool m_updating = false;
};

} // namespace ondrel
