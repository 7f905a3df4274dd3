#pragma once
// The reading window: one message of an index window at a time, its header,
// body and parts, each shown by its type. It asks its index window for the
// next or previous message (1507), answers the index's 1508 with the new
// message file, reports printed (1503), saved (1504) and closed (1505), and
// asks an IMAP window to copy the message into a remote folder (1515). It owns
// its message file and every temporary file of its prefix (its handle and
// "_"); they are deleted when the message changes and when it closes.

#include "ui/reading/ReadingMessage.h"
#include "ui/reply/Reply.h"

#include "platform/windows/WindowRegistry.h"

#include <QMainWindow>
#include <QTextBrowser>

class QAction;
class QComboBox;
class QLabel;
class QMediaPlayer;
class QAudioOutput;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QVideoWidget;

namespace ondrel {

class TFInfo;

// The HTML view: pictures only from the window's temporary folder, nothing fetched from the network.
class ReadingHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit ReadingHtmlView(QWidget *parent = nullptr);
    QString allowedDir; // the temporary folder whose files may be shown
    QVariant loadResource(int type, const QUrl &name) override;
};

class TFReading : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    // args: indexHandle, number, count, file; stuffed: the files come in the server's form (POP3, NNTP) and
    // are rewritten as the messages were sent before they are shown.
    explicit TFReading(const WindowArgs &args, QWidget *parent = nullptr);
    ~TFReading() override;

    int handle() const { return m_handle; }
    qint64 number() const { return m_number; }
    qint64 count() const { return m_count; }
    QString file() const { return m_message.file; }
    const ReadingMessage &message() const { return m_message; }
    // The prefix of this window's temporary files.
    QString prefix() const;
    // The part shown (the selector's index).
    int shownPart() const;
    // What the last ShowPart chose (for the window's own checks and tests).
    PartView lastView() const { return m_lastView; }

    // The see-header-first switch, kept for the whole run.
    static bool seeHeaderFirst();
    static void setSeeHeaderFirst(bool on);
    // Printing into a PDF file instead of the printer (tests); empty restores the printer.
    static void setPrintToFile(const QString &pdf);

    void LoadMessage();
    void ShowPart(int k);
    void NextMessage();
    void PreviousMessage();
    void SaveAttachment();
    void ExternalViewer();
    void PartInfo();
    void Uudecode();
    void DecodeBinHex();
    void SaveTextFile();
    void SaveAddress();
    void Print();
    void SaveInMailbox();
    void OpenUrl();
    void OpenLink(const QUrl &url);
    // Reply and forward: the composing window opened on this message.
    void Reply();
    void Forward();
    // The form the message file is in now (a server's file is unstuffed when it is loaded).
    MessageFileForm fileForm() const { return m_form; }

    qintptr windowMessage(const WindowMessage &msg) override;

    // --- controls, by their names
    QTextEdit *MemoRead;
    ReadingHtmlView *HTML;
    QLabel *Imagen;
    QScrollArea *ImagenArea;
    QLabel *GIF;
    QWidget *MP;
    QWidget *AVIPanel;
    QLabel *IXFace;
    QPushButton *BURL;
    QLabel *LURL;
    QComboBox *CBAdjuntos;
    QPushButton *BInfo, *BExternalViewer, *BSaveAttach;
    QPushButton *BOk, *BReply, *BSaveInbox, *BUp, *BDown;
    QComboBox *CBMailbox;
    QAction *MInextMessage, *MIPrevious, *MIReply, *MIForward, *MISeeHeaderFirst, *MIUudecode, *MIDecodeBinhex,
        *MISaveTextFile, *MISaveAddress, *MIPrint, *MIClose, *MICopy;
    TFInfo *Info = nullptr;
    QMediaPlayer *player() const { return m_player; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void hideViews();
    void showText(const TextLoad &load);
    void showImage(const QString &file);
    void showGif(const QString &file);
    void showHtml(const QString &file, const trecmime &p);
    void playMedia(const QString &file, bool video);
    void showUnknown(int k);
    void fillMailboxes();
    void selectAndShow(int k);
    // Asks before replacing an existing file; true when target may be written.
    bool mayWrite(const QString &target);
    void viewDecoded(const QString &file, bool sayWhenNone);
    void finish();
    const trecmime *shownRecord() const;
    ReplySource replySource() const;
    // False (and says so) when no composing window can be made.
    static bool composerAvailable();
    void openComposer(const Prepared &prepared);

    ReadingMessage m_message;
    int m_handle = 0;
    int m_index = 0;
    qint64 m_number = 0;
    qint64 m_shownNumber = 0;
    qint64 m_count = 0;
    QList<int> m_cids;
    PartView m_lastView = PartView::Unknown;
    bool m_loaded = false;
    bool m_stuffed = false;
    MessageFileForm m_form = MessageFileForm::AsSent;
    bool m_closed = false;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
};

// Registers the "TFReading" factory.
void registerReadingWindows();

} // namespace ondrel
