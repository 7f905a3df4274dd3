#pragma once
// The signature editor: one signature of the profile in a memo; new, erase,
// rename, switch, save and import of a text file. The Change, Erase and Rename
// sub-menus list the signatures (at most 51 each).

#include <QWidget>

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ondrel {

class TFEditSgn : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxMenuItems = 51;
    explicit TFEditSgn(QWidget *parent = nullptr);

    // Saves the shown signature when modified and loads signature index of CBSignature.
    void switchSignature(int index);
    // Asks for a name and creates a signature with the default text.
    void newSignature();
    // Deletes signature name after a question (never the default one).
    void eraseSignature(const QString &name);
    // Asks for a new name for signature name (never the default one).
    void renameSignature(const QString &name);
    // Saves the memo to DefaultSignaturePath; false on failure (shown).
    bool saveClicked();
    // Appends the lines of a file chosen by the user to the memo.
    void getFile();
    // DefSignature := the signature shown; saves when modified; closes (stays open when the save fails).
    void okClicked();
    // Closes without saving, after a question when modified.
    void cancelClicked();
    // The name of the signature shown.
    QString currentName() const { return m_current; }

    QComboBox *CBSignature;
    QPlainTextEdit *MSignature;
    QPushButton *BOk, *BCancel;
    QMenu *MISignature, *MIChangeSignature, *MIEraseSignature, *MIRenameSignature, *MIEdit;
    QAction *MINewSignature, *MISave, *MIGetFile, *MIClose, *MICopy, *MIPaste;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillNames(int select);
    void buildMenus();
    void loadMemo(const QString &path);
    bool saveIfModified();
    bool confirmDiscard();

    QString m_current;
    bool m_updating = false;
    bool m_closing = false;
};

} // namespace ondrel
