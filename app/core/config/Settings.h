#pragma once
// The process-wide record of the current user's settings, paths and lists.
// Every window reads it; only start-up, the login and the setup dialog change
// it. Times are held in milliseconds (the files hold seconds).

#include "core/conversation/Security.h"
#include "platform/IniFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace ondrel {

struct Settings {
    // --- who and where
    QString UserName;
    QString Password;            // in memory only
    bool LoggedIn = false;
    bool LoginCancelled = false;
    bool NewProfile = false;
    bool RasConnected = false;
    QString ProgramDir;
    QString HelpIndexFile;
    QString UsersDir;
    QString UserDir;
    QString UserIniPath;
    QString UsersIniPath;
    QString GlobalIniPath;
    QString AutoconnIniPath;
    QString DefaultMailboxPath;
    QString DefaultAddressBookPath;
    QString DefaultSignaturePath;
    QString PostponedPath;
    QStringList MailboxNames;
    QStringList AddressBookNames;
    QStringList SignatureNames;
    QStringList UserList;        // "name=directory" lines of users.ini
    QStringList RasEntries;
    QStringList MimeTypes;
    QStringList MimeExtensions;
    QStringList MimeLaunchers;
    QStringList BinaryCoders;
    QString MessageFontName = QStringLiteral("Courier New");
    int MessageFontSize = 8;
    QString MailerName = QStringLiteral("Ondrel for Linux V4.0.0");
    int MainWindowHandle = 0;
    int ImapIndexHandle = 0;
    QStringList RemoteFolders;   // the IMAP window's folder box, for composing and reading windows

    // --- start options
    QString UsersDirOverride;    // "-d"
    QString IniOverridePath;     // "-i"
    QString UsersIniOverride;    // "-u"

    // --- the user file's keys
    int MailClient = 0;          // 0 POP3, 1 IMAP
    QString MailHost;
    int MailPort = 110;
    Security MailSecurity = Security::None;
    QString SmtpHost;
    int SmtpPort = 25;
    Security SmtpSecurity = Security::None;
    int TimePort = 37;
    bool TimeDST = false;
    int TimeGMT = 0;
    int EchoPort = 7;
    int FingerPort = 79;
    QString NewsHost;
    int NewsPort = 119;
    Security NewsSecurity = Security::None;
    QString TmpDirectory;
    QString TmpDirectoryNotice;  // why TmpDirectory is not the configured folder (see PrivateTmpDirectory)
    bool DeleteQuestion = true;
    bool PassFromToSMTP = true;
    QString XUrl;
    QString HttpBrowser;
    QString Charset = QStringLiteral("ISO-8859-1");
    bool SeeWindowsRegistryFirst = true;
    bool AskBeforeCode = true;
    bool CodeQuotedPrintable = true;
    QString PasswordHost;
    int PasswordPort = 106;
    Security PasswordSecurity = Security::None;
    QString ForwardHost;
    int ForwardPort = 106;
    Security ForwardSecurity = Security::None;
    int SignAsAttach = 0;
    QString IMAPRemoteDir = QStringLiteral("~/mail/");
    int NoopSlice = 20000;       // ms
    int TimeOut = 20000;         // ms
    bool WrapLines = false;
    int SpacesByTab = 8;
    int LongLines = 60;
    bool SaveSentMail = true;
    bool SignSentMail = true;
    int GetMailWay = 0;
    int CheckMailTime = 0;       // minutes
    int DefMailbox = 0;
    int DefAddressBook = 0;
    int DefSignature = 0;
    bool ConfirmRetrieveAll = true;
    bool ReadMailInStartup = true;
    bool FastIndexing = false;
    bool Pop3Pipelining = false; // TOP/LIST sent without waiting when the server announces PIPELINING
    bool ImapPipelining = false; // the IMAP index FETCHes and STORE series sent without waiting for each reply
    bool ImapIdle = false;       // IDLE instead of the CHECK poll when the IMAP server announces it
    bool Pop3OnlyNew = false;    // retrieve all: messages whose UIDs were stored before are not fetched again
    QString SoundFile;

    // --- open configuration files
    std::unique_ptr<IniFile> UserIni;
    std::unique_ptr<IniFile> UsersIni;

    // GetMailWay as the commands use it: values above 2 act as 0.
    int effectiveGetMailWay() const { return GetMailWay > 2 ? 0 : GetMailWay; }

    // --- the header view of the reading window (memory only, set by the setup dialog)
    int HeaderViewMode = 0;      // 0 all header fields, 1 the selected ones
    // From, Date, Subject, Reply-To, X-Face, X-Mailer, Message-ID, MIME-Version,
    // To, References, Content-Type, Cc, X-URL, Return-Path.
    std::array<bool, 14> HeaderFields{};
};

// The process-wide record.
Settings &settings();
// Puts the record back to its state at program start (tests, change of user).
void resetSettings();

// Host names used when a configuration file names none (fixed at build time).
QString defaultMailServer();
QString defaultNewsServer();

// Reads every user-file key of path into settings() (re-creating UserIni on
// that file), makes sure of TmpDirectory (PrivateTmpDirectory, its notice left in
// TmpDirectoryNotice) and loads the MIME type table.
void ReadSettings(const QString &path);

// The default temporary directory: a private folder under $XDG_RUNTIME_DIR, else /tmp/ondrel-<uid>.
QString defaultTmpDirectory();
// Creates dir with its missing parents; a new folder is private (0700). False on failure.
bool ensurePrivateDirectory(const QString &dir);
// The folder to use as TmpDirectory when dir is configured. The program's own folders (the default
// folder, and the fresh ones made in its place: its name, "-" and six characters) must be private: a
// missing one is made (mode 0700); one that exists is used only when it is a real directory (not a link)
// of the user, and its mode is set to 0700 when it is wider. Otherwise a fresh private folder is made
// beside the default one (mkdtemp) and notice tells why; when even that fails the result is empty.
// Any other folder is the user's own choice: created when missing (ensurePrivateDirectory) and used.
QString PrivateTmpDirectory(const QString &dir, QString *notice);
// The notice about the temporary folder that ReadSettings or the setup left for the window to show,
// taken once (empty when there is none).
QString TakeTmpDirectoryNotice();

} // namespace ondrel
