#include "core/config/Settings.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ondrel {

namespace {
Settings *g_settings = nullptr;

// True for the default temporary folder and the fresh ones made in its place.
bool isProgramTmpFolder(const QString &dir)
{
    const QString def = defaultTmpDirectory();
    if (dir == def)
        return true;
    const QString fresh = def + QLatin1Char('-');
    return dir.size() == fresh.size() + 6 && dir.startsWith(fresh) && !dir.sliced(fresh.size()).contains(u'/');
}

// Makes dir when missing and checks it without following a link: a directory of this user, then given 0700.
bool isOwnPrivateFolder(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
                     && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return own;
}

int seconds(const IniFile &ini, const char *section, const char *key, int def)
{
    const qint64 ms = qint64(ini.intValue(QString::fromLatin1(section), QString::fromLatin1(key), def)) * 1000;
    return int(qBound<qint64>(0, ms, 1000LL * 3600 * 24));
}
} // namespace

Settings &settings()
{
    if (!g_settings)
        g_settings = new Settings;
    return *g_settings;
}

void resetSettings()
{
    delete g_settings;
    g_settings = new Settings;
}

QString defaultMailServer() { return QStringLiteral(ONDREL_DEFAULT_MAIL_SERVER); }
QString defaultNewsServer() { return QStringLiteral(ONDREL_DEFAULT_NEWS_SERVER); }

QString defaultTmpDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/ondrel");
    return QStringLiteral("/tmp/ondrel-%1").arg(getuid());
}

bool ensurePrivateDirectory(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    QFileInfo fi(dir);
    if (fi.isDir())
        return true;
    if (!QDir().mkpath(dir))
        return false;
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QString PrivateTmpDirectory(const QString &dir, QString *notice)
{
    if (notice)
        notice->clear();
    if (!isProgramTmpFolder(dir)) {
        ensurePrivateDirectory(dir);
        return dir;
    }
    if (isOwnPrivateFolder(dir))
        return dir;
    QByteArray pattern = QFile::encodeName(defaultTmpDirectory() + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        if (notice)
            *notice = Strings::text(Str::TmpFolderUnusable).arg(dir);
        return {};
    }
    const QString fresh = QFile::decodeName(pattern);
    if (notice)
        *notice = Strings::text(Str::TmpFolderReplaced).arg(dir, fresh);
    return fresh;
}

QString TakeTmpDirectoryNotice() { return std::exchange(settings().TmpDirectoryNotice, QString()); }

void ReadSettings(const QString &path)
{
    Settings &s = settings();
    s.UserIni = std::make_unique<IniFile>(path);
    const IniFile &ini = *s.UserIni;
    auto str = [&](const char *sec, const char *key, const QString &def) {
        return ini.value(QString::fromLatin1(sec), QString::fromLatin1(key), def);
    };
    auto num = [&](const char *sec, const char *key, int def) {
        return ini.intValue(QString::fromLatin1(sec), QString::fromLatin1(key), def);
    };
    auto flag = [&](const char *sec, const char *key, bool def) {
        return ini.boolValue(QString::fromLatin1(sec), QString::fromLatin1(key), def);
    };

    s.MailClient = num("general", "mailclient", 0);
    s.MailHost = str("mailserver", "host", defaultMailServer());
    s.MailPort = num("mailserver", "port", 110);
    s.SmtpHost = str("smtpserver", "host", defaultMailServer());
    s.SmtpPort = num("smtpserver", "port", 25);
    s.TimePort = num("timeserver", "port", 37);
    s.TimeDST = flag("timeserver", "DST", false);
    s.TimeGMT = num("timeserver", "GMT", 0);
    s.EchoPort = num("echoserver", "port", 7);
    s.FingerPort = num("fingerserver", "port", 79);
    s.NewsHost = str("nntpserver", "host", defaultNewsServer());
    s.NewsPort = num("nntpserver", "port", 119);
    s.TmpDirectory = str("general", "tmpdirectory", defaultTmpDirectory());
    if (s.TmpDirectory.size() > 1 && s.TmpDirectory.endsWith(u'/'))
        s.TmpDirectory.chop(1);
    s.DeleteQuestion = flag("general", "deletequestion", true);
    s.PassFromToSMTP = flag("general", "passfromtosmtp", true);
    s.XUrl = str("general", "x-url", QString());
    s.HttpBrowser = str("general", "httpbrowser", QString());
    s.MessageFontName = str("general", "fontname", QStringLiteral("Courier New"));
    s.MessageFontSize = num("general", "fontsize", 8);
    s.Charset = str("mime", "charset", QStringLiteral("ISO-8859-1"));
    s.SeeWindowsRegistryFirst = flag("mime", "seewindowsregistryfirst", true);
    s.AskBeforeCode = flag("mime", "askbeforecode", true);
    s.CodeQuotedPrintable = flag("mime", "codequotedprintable", true);
    s.PasswordHost = str("passwordserver", "host", defaultMailServer());
    s.PasswordPort = num("passwordserver", "port", 106);
    s.ForwardHost = str("forwardserver", "host", defaultMailServer());
    s.ForwardPort = num("forwardserver", "port", 106);
    s.MailSecurity = securityFromText(str("mailserver", "security", QString()));
    s.SmtpSecurity = securityFromText(str("smtpserver", "security", QString()));
    s.NewsSecurity = securityFromText(str("nntpserver", "security", QString()));
    s.PasswordSecurity = securityFromText(str("passwordserver", "security", QString()));
    s.ForwardSecurity = securityFromText(str("forwardserver", "security", QString()));
    s.SignAsAttach = num("general", "signasattach", 0);
    s.IMAPRemoteDir = str("general", "IMAPremotedir", QStringLiteral("~/mail/"));
    s.NoopSlice = seconds(ini, "general", "noopslice", 20);
    s.TimeOut = seconds(ini, "general", "timeout", 20);
    s.WrapLines = flag("general", "wraplines", false);
    s.SpacesByTab = num("general", "spacesbytab", 8);
    s.LongLines = num("general", "longlines", 60);
    s.SaveSentMail = flag("general", "savesentmail", true);
    s.SignSentMail = flag("general", "signsentmail", true);
    s.GetMailWay = num("general", "getmailway", 0);
    s.CheckMailTime = num("general", "checkmailtime", 0);
    if (s.CheckMailTime < 0 || (s.CheckMailTime >= 1 && s.CheckMailTime <= 4))
        s.CheckMailTime = 5;
    s.DefMailbox = qMax(0, num("general", "defmailbox", 0));
    s.DefAddressBook = qMax(0, num("general", "defaddressbook", 0));
    s.DefSignature = qMax(0, num("general", "defsignature", 0));
    s.ConfirmRetrieveAll = flag("general", "confirmretrieveall", true);
    s.ReadMailInStartup = flag("general", "readmailinstartup", true);
    s.FastIndexing = flag("general", "fastindexing", false);
    s.Pop3Pipelining = flag("general", "pop3pipelining", false);
    s.ImapPipelining = flag("general", "imappipelining", false);
    s.ImapIdle = flag("general", "imapidle", false);
    s.Pop3OnlyNew = flag("general", "pop3onlynew", false);
    s.SoundFile = str("general", "soundfile", QString());

    s.TmpDirectory = PrivateTmpDirectory(s.TmpDirectory, &s.TmpDirectoryNotice);

    // The MIME type table: sections mime_type1, mime_type2, ... up to the first
    // with an empty type; that last entry is kept too, so the lists end blank.
    s.MimeTypes.clear();
    s.MimeExtensions.clear();
    s.MimeLaunchers.clear();
    for (int n = 1;; ++n) {
        const QString sec = QStringLiteral("mime_type%1").arg(n);
        const QString type = ini.value(sec, QStringLiteral("type")).toUpper();
        QString ext = ini.value(sec, QStringLiteral("extensions")).toUpper();
        // Types and extensions compare in upper case; a launcher is a program path,
        // and Linux paths are case-sensitive, so it keeps its case.
        QString launcher = ini.value(sec, QStringLiteral("launcher"));
        s.MimeTypes << (type.isEmpty() ? QStringLiteral(" ") : type);
        s.MimeExtensions << (ext.isEmpty() ? QStringLiteral(" ") : ext);
        s.MimeLaunchers << (launcher.isEmpty() ? QStringLiteral(" ") : launcher);
        if (type.isEmpty())
            break;
    }
    s.BinaryCoders = {QStringLiteral("QUOTED-PRINTABLE"), QStringLiteral("BASE64"), QStringLiteral("MAC-BINHEX40")};
}

} // namespace ondrel
