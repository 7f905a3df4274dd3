#pragma once
// The composing window: recipients, subject, body (plain text, formatted text
// sent as HTML, or rich text), the attachment list, the signature and the copy
// of the sent message. Send asks its questions in order, writes the outgoing
// message file, files the copy and hands the file to the SMTP conversation of
// this window (or, for a news article, to the posting conversation). Every
// window has its own conversation and progress window, so several can send at
// once. The composed To, Cc and Bcc lists belong to this window: the address
// picker edits them only while it is open for this window.
//
// Opened through the registry ("TFWriting") with the arguments: mode (0 mail,
// 1 news), origin (0 new, 1 reply, 2 forward, 3 continued), to, toList, ccList,
// bccList, subject, body, caption, inReplyTo, references, notifyWindow,
// notifyNumber, continuePostponed (take the first postponed message).

#include "compose/Draft.h"
#include "core/conversation/Failure.h"
#include "mime/structure/MimeInfo.h"
#include "platform/windows/TFProgress.h"
#include "platform/windows/WindowRegistry.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace ondrel {

class ClientSocket;
class SmtpSubmission;
class Hourglass;
class TFFindText;

class TFWriting : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    static constexpr int MaxBody = 100000;
    static constexpr int MaxSubject = 70;
    static constexpr int MaxMailboxName = 8;

    explicit TFWriting(const WindowArgs &args = {}, QWidget *parent = nullptr);
    ~TFWriting() override;

    int handle() const { return m_handle; }

    // --- the window's fields
    int Mode = 0;              // 0 mail message, 1 news article
    int Origin = 0;            // 0 new, 1 reply, 2 forward, 3 continued postponed message
    QString InReplyTo;         // Message-ID with its angle brackets (Origin 1)
    QString References;
    int NotifyWindow = 0;      // registry handle told 1506 after a successful send
    qintptr NotifyNumber = 0;  // its lparam
    QStringList Recipients;    // envelope recipients built at Send
    QString TempMessageFile;   // the outgoing message file of the last Send
    tmime Attachments;         // the attachment list (Boundary without "--")
    bool AttachmentsChanged = false;

    // The composed lists of this window.
    const QStringList &composedTo() const { return m_to; }
    const QStringList &composedCc() const { return m_cc; }
    const QStringList &composedBcc() const { return m_bcc; }
    bool composedInUse() const { return !m_to.isEmpty() || !m_cc.isEmpty() || !m_bcc.isEmpty(); }
    // Sets the three lists; ETo shows "--COMPOSED ADDRESS--" (disabled) while any holds an address.
    void setComposed(const QStringList &to, const QStringList &cc, const QStringList &bcc);

    // --- commands
    void Send();
    void Cancel();
    void AttachFile();
    void InsertTextFile();
    void Postpone();
    void Print();
    void Search();
    // Opens the address picker on page 0 To, 1 Cc, 2 Bcc, on this window's lists.
    void ComposeAddress(int page);
    // Alias number index (from 0) of the current book chosen from the Alias menu.
    void chooseAlias(int index);
    // Address book number index chosen from the Address Books menu.
    void chooseAddressBook(int index);
    void bodyFormChanged(int form);
    // Fills the Alias and Address Books sub-menus from the current book.
    void rebuildAliasMenus();
    // The hints and visible buttons of the attachment indicator from Attachments.Count.
    void updateIndicator();
    // Finds text forward from the end of the last match (the top at first and after a miss); "Not found!" when absent.
    bool findNext(const QString &text, bool matchCase, bool wholeWord);
    // Takes the first message of the postponed-messages mailbox into the window (Origin 3).
    bool continuePostponed();

    // Posts the written article file (news mode); the posting conversation unless a test replaces it.
    std::function<bool(TFWriting *, const QString &file)> startPosting;
    // The posting conversation of the news server in the settings over file; false when it could not start.
    bool startNntp(const QString &file);

    // True while a send is running.
    bool sending() const;
    TFProgress *progressWindow() const { return m_progress; }

    // Printing into a PDF file instead of the printer (tests); empty restores the printer.
    static void setPrintToFile(const QString &pdf);
    // Makes this window's sockets (tests); null restores the TCP socket.
    static void setSocketFactory(std::function<ClientSocket *()> factory);

    qintptr windowMessage(const WindowMessage &msg) override;

    // --- controls, by their names
    QLabel *LTo, *LSubject, *LBodyForm;
    QLineEdit *ETo, *ESubject;
    QTextEdit *MemoWrite;
    QComboBox *CBModoCuerpo, *CBMailBox, *CBSignature;
    QCheckBox *CBSaveSent, *CBSign;
    QFrame *PAdjuntos;
    QToolButton *IAdjunto1, *IAdjunto2, *IAdjunto3, *IMoreAdjuntos;
    QPushButton *BAttachments, *BCC, *BBCC, *BPrint, *BSearch, *BOk, *BCancel;
    QWidget *FormatBar;
    QToolButton *BBold, *BItalic, *BUnderline, *BColor, *BAlignLeft, *BAlignCenter, *BAlignRight, *BBullet;
    QFontComboBox *CBFonts;
    QSpinBox *SEFontsSize;
    QWidget *Ruler;
    QSpinBox *FirstInd, *LeftInd, *RightInd;
    QMenu *MIMessage, *MIEdit, *MIAddresses, *MIAlias, *MIAddressbooks;
    QAction *MISend, *MIAttachFile, *MIInsertTextFile, *MIPostpone, *MICloseAfterSent, *MICancel;
    QAction *MIUndo, *MICut, *MICopy, *MIPaste, *MIFind;
    QAction *MIComposeAddress;
    TFFindText *FindDialog = nullptr;

signals:
    // A send ended: ok true after "Message sent successfully.".
    void sendFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildFormatBar(QWidget *row, QWidget *rulerRow);
    void buildMenus();
    void applyArgs(const WindowArgs &args);
    void fillMailboxes();
    void fillSignatures();
    void showComposed();
    // Keeps the body within MaxBody characters by cutting the end of an insertion.
    void limitBody(int position, int added);
    void syncFormatControls();
    void mergeFormat(const std::function<void(QTextCharFormat &)> &change);
    void setBlockIndents();
    void insertSpacesForTab();
    // The message as the controls hold it.
    Draft draft() const;
    // Send steps 6 to 10 once the questions are answered.
    void writeAndSend(Draft &draft);
    // Steps 7 to 10 in order: the whole file, the copy, then the conversation.
    void writeThenSend(Draft &draft, Hourglass &busy);
    // The conversation started at once on the file a MessageWriteJob is writing; the copy once it is whole.
    void sendWhileWriting(const Draft &draft);
    // Step 9: the copy into the mailbox or remote folder of CBMailBox (the cursor restored before a message).
    void fileCopy(Hourglass &busy);
    // The SMTP conversation of this window, its progress window and outcome; started on the file unless
    // it is still growing (the caller then starts it).
    SmtpSubmission *startSmtp(bool growing);
    void endConversation(QObject *conversation);
    void sendFailed(const Failure &failure);
    void sendSucceeded();

    int m_handle = 0;
    QStringList m_to, m_cc, m_bcc;
    bool m_shown = false;
    bool m_closeWithoutAsking = false;
    bool m_limiting = false;
    int m_lastMatchEnd = -1; // where the next search starts (-1: at the top)
    QPointer<TFProgress> m_progress;
    qint64 m_expectedSize = 0; // the gauge's whole while the file is still being written
    bool m_writing = false;    // a MessageWriteJob is still writing TempMessageFile
    bool m_sendWhenWritten = false; // send again once the job has written the whole file
    QObject *m_conversation = nullptr;
};

} // namespace ondrel
