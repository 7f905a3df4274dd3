#include "core/setup/SetupValues.h"

#include "platform/IniFile.h"
#include "core/config/PasswordCoding.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>

namespace ondrel {

namespace {

const QString kRas = QStringLiteral("RAS");
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString cell(const QStringList &list, int i)
{
    return i < list.size() ? list.at(i) : QString();
}

// A blank entry of the in-memory table is a single blank, as the reader keeps it.
QString tableEntry(const QString &text, bool upper)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral(" ");
    return upper ? t.toUpper() : t;
}

QString defaultPath(const QStringList &names, int index, const QString &ext, const QString &current)
{
    if (index < 0 || index >= names.size())
        return current;
    return settings().UserDir + u'/' + names.at(index) + ext;
}

// An emptied grid row holds no entry; the reader stops at the first empty type.
bool isEntry(const MimeRow &r) { return !r.type.trimmed().isEmpty(); }

// The entries numbered without gaps, so that every one is read back.
void writeMimeTable(IniFile &ini, const QList<MimeRow> &rows)
{
    int n = 1;
    for (const MimeRow &r : rows) {
        if (!isEntry(r))
            continue;
        const QString sec = QStringLiteral("mime_type%1").arg(n++);
        ini.setValue(sec, QStringLiteral("type"), r.type.trimmed());
        ini.setValue(sec, QStringLiteral("extensions"), r.extensions.trimmed());
        ini.setValue(sec, QStringLiteral("launcher"), r.launcher.trimmed());
    }
    // The empty entry ends the table for the reader.
    const QString end = QStringLiteral("mime_type%1").arg(n++);
    for (const char *key : {"type", "extensions", "launcher"})
        ini.setValue(end, QString::fromLatin1(key), QString());
    // Entries of a longer earlier table would come back after a later edit: drop them.
    const QStringList sections = ini.sections();
    for (;; ++n) {
        const QString sec = QStringLiteral("mime_type%1").arg(n);
        bool present = false;
        for (const QString &s : sections)
            present |= s.compare(sec, Qt::CaseInsensitive) == 0;
        if (!present)
            break;
        for (const QString &key : ini.keys(sec))
            ini.removeKey(sec, key);
    }
}

void writeUserKeys(IniFile &ini, const Settings &s)
{
    auto str = [&](const char *sec, const char *key, const QString &v) {
        ini.setValue(QString::fromLatin1(sec), QString::fromLatin1(key), v);
    };
    auto num = [&](const char *sec, const char *key, int v) {
        ini.setInt(QString::fromLatin1(sec), QString::fromLatin1(key), v);
    };
    auto flag = [&](const char *sec, const char *key, bool v) {
        ini.setBool(QString::fromLatin1(sec), QString::fromLatin1(key), v);
    };
    num("general", "mailclient", s.MailClient);
    str("nntpserver", "host", s.NewsHost);
    num("nntpserver", "port", s.NewsPort);
    str("mailserver", "host", s.MailHost);
    num("mailserver", "port", s.MailPort);
    str("smtpserver", "host", s.SmtpHost);
    num("smtpserver", "port", s.SmtpPort);
    str("passwordserver", "host", s.PasswordHost);
    num("passwordserver", "port", s.PasswordPort);
    str("forwardserver", "host", s.ForwardHost);
    num("forwardserver", "port", s.ForwardPort);
    // The security keys only once one was chosen or is already there: files stay as they were otherwise.
    auto security = [&](const char *sec, Security v) {
        if (v != Security::None || ini.hasKey(QString::fromLatin1(sec), QStringLiteral("security")))
            str(sec, "security", securityText(v));
    };
    security("mailserver", s.MailSecurity);
    security("smtpserver", s.SmtpSecurity);
    security("nntpserver", s.NewsSecurity);
    security("passwordserver", s.PasswordSecurity);
    security("forwardserver", s.ForwardSecurity);
    str("general", "tmpdirectory", s.TmpDirectory);
    str("general", "x-url", s.XUrl);
    str("general", "httpbrowser", s.HttpBrowser);
    flag("general", "deletequestion", s.DeleteQuestion);
    str("general", "fontname", s.MessageFontName);
    num("general", "fontsize", s.MessageFontSize);
    num("general", "timeout", s.TimeOut / 1000);
    flag("general", "wraplines", s.WrapLines);
    num("general", "spacesbytab", s.SpacesByTab);
    num("general", "longlines", s.LongLines);
    flag("mime", "seewindowsregistryfirst", s.SeeWindowsRegistryFirst);
    flag("mime", "askbeforecode", s.AskBeforeCode);
    flag("mime", "codequotedprintable", s.CodeQuotedPrintable);
    flag("general", "savesentmail", s.SaveSentMail);
    flag("general", "signsentmail", s.SignSentMail);
    num("general", "getmailway", s.GetMailWay);
    num("general", "checkmailtime", s.CheckMailTime);
    num("general", "defmailbox", s.DefMailbox);
    num("general", "defaddressbook", s.DefAddressBook);
    num("general", "defsignature", s.DefSignature);
    flag("general", "confirmretrieveall", s.ConfirmRetrieveAll);
    flag("general", "readmailinstartup", s.ReadMailInStartup);
    flag("general", "fastindexing", s.FastIndexing);
    num("general", "signasattach", s.SignAsAttach);
    flag("timeserver", "DST", s.TimeDST);
    num("timeserver", "GMT", s.TimeGMT);
    flag("general", "PassFromToSMTP", s.PassFromToSMTP);
    str("general", "soundfile", s.SoundFile);
}

// The global file, or where the program looks for it first in the user's folders when there is none.
QString globalIniForWriting()
{
    Settings &s = settings();
    if (s.GlobalIniPath.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                            + QStringLiteral("/ondrel");
        QDir().mkpath(dir);
        s.GlobalIniPath = dir + QStringLiteral("/ondrel.ini");
    }
    return s.GlobalIniPath;
}

// Equal as the global file holds them (the password in its stored form).
bool sameRasKeys(const RasValues &a, const RasValues &b)
{
    const quint16 key = passwordCodingConstants().key;
    return a.useRas == b.useRas && a.defaultOptions == b.defaultOptions && a.user == b.user
           && PasswordEncode(a.password, key) == PasswordEncode(b.password, key) && a.phoneNumber == b.phoneNumber
           && a.domain == b.domain && a.entryNumber == b.entryNumber && a.dialMode == b.dialMode;
}

bool isIpv4Literal(const QString &host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        if (p.isEmpty() || p.size() > 3 || p.toInt(&ok) > 255 || !ok)
            return false;
        for (QChar c : p)
            if (!c.isDigit())
                return false;
    }
    return true;
}

// Labels of letters, digits, "-" and "_" (not at a label's ends), separated by
// dots; a final dot is allowed. The last label is not a number: "106" and
// "192.168.1" are no host names.
bool isHostName(const QString &host)
{
    QString name = host;
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QStringList labels = name.split(u'.');
    for (const QString &label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (QChar c : label)
            if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
                return false;
    }
    bool numeric = true;
    for (QChar c : labels.last())
        numeric = numeric && c.isDigit();
    return !numeric;
}

bool writeRasValues(const RasValues &r)
{
    const QString path = globalIniForWriting();
    IniFile ini(path);
    ini.setValue(kRas, QStringLiteral("useras"), QString::number(r.useRas ? 1 : 0));
    ini.setValue(kRas, QStringLiteral("user"), r.user);
    ini.setValue(kRas, QStringLiteral("password"), PasswordEncode(r.password, passwordCodingConstants().key));
    ini.setValue(kRas, QStringLiteral("domain"), r.domain);
    ini.setValue(kRas, QStringLiteral("phonenumber"), r.phoneNumber);
    ini.setValue(kRas, QStringLiteral("default"), QString::number(r.defaultOptions ? 1 : 0));
    ini.setValue(kRas, QStringLiteral("entrynumber"), QString::number(r.entryNumber));
    ini.setValue(kRas, QStringLiteral("dialmode"), QString::number(r.dialMode));
    // A file that now holds a password is private from its first byte, whatever its old mode.
    return r.password.isEmpty() ? ini.save(kPrivate) : ini.savePrivate();
}

} // namespace

RasValues readRasValues(const QString &globalIniPath)
{
    RasValues r;
    if (globalIniPath.isEmpty())
        return r;
    const IniFile ini(globalIniPath);
    r.useRas = ini.intValue(kRas, QStringLiteral("useras"), 0) == 1;
    r.user = ini.value(kRas, QStringLiteral("user"));
    r.password = PasswordDecode(ini.value(kRas, QStringLiteral("password")), passwordCodingConstants().key);
    r.domain = ini.value(kRas, QStringLiteral("domain"));
    r.phoneNumber = ini.value(kRas, QStringLiteral("phonenumber"));
    r.defaultOptions = ini.intValue(kRas, QStringLiteral("default"), 0) == 1;
    r.entryNumber = qMax(0, ini.intValue(kRas, QStringLiteral("entrynumber"), 0));
    r.dialMode = qBound(0, ini.intValue(kRas, QStringLiteral("dialmode"), 0), 2);
    return r;
}

SetupValues loadSetupValues()
{
    const Settings &s = settings();
    SetupValues v;
    v.mailClient = s.MailClient == 1 ? 1 : 0;
    v.mailHost = s.MailHost;
    v.mailPort = s.MailPort;
    v.getMailWay = s.effectiveGetMailWay();
    v.checkMailTime = s.CheckMailTime;
    v.confirmRetrieveAll = s.ConfirmRetrieveAll;
    v.fastIndexing = s.FastIndexing;
    v.passFromToSmtp = s.PassFromToSMTP;
    v.smtpHost = s.SmtpHost;
    v.smtpPort = s.SmtpPort;
    v.passwordHost = s.PasswordHost;
    v.passwordPort = s.PasswordPort;
    v.forwardHost = s.ForwardHost;
    v.forwardPort = s.ForwardPort;
    v.newsHost = s.NewsHost;
    v.newsPort = s.NewsPort;
    v.mailSecurity = s.MailSecurity;
    v.smtpSecurity = s.SmtpSecurity;
    v.passwordSecurity = s.PasswordSecurity;
    v.forwardSecurity = s.ForwardSecurity;
    v.newsSecurity = s.NewsSecurity;
    v.tmpDirectory = s.TmpDirectory;
    v.timeOutSeconds = s.TimeOut / 1000;
    v.fontName = s.MessageFontName;
    v.fontSize = s.MessageFontSize;
    v.deleteQuestion = s.DeleteQuestion;
    v.wrapLines = s.WrapLines;
    v.longLines = s.LongLines;
    v.readMailInStartup = s.ReadMailInStartup;
    v.spacesByTab = s.SpacesByTab;
    const int rows = qMax(s.MimeTypes.size(), qMax(s.MimeExtensions.size(), s.MimeLaunchers.size()));
    for (int i = 0; i < rows; ++i)
        v.mime << MimeRow{cell(s.MimeTypes, i), cell(s.MimeExtensions, i), cell(s.MimeLaunchers, i)};
    v.seeWindowsRegistryFirst = s.SeeWindowsRegistryFirst;
    v.codeQuotedPrintable = s.CodeQuotedPrintable;
    v.askBeforeCode = s.AskBeforeCode;
    v.defMailbox = s.DefMailbox;
    v.defAddressBook = s.DefAddressBook;
    v.defSignature = s.DefSignature;
    v.saveSentMail = s.SaveSentMail;
    v.signSentMail = s.SignSentMail;
    v.signAsAttach = qBound(0, s.SignAsAttach, 2);
    v.timeDst = s.TimeDST;
    v.timeGmt = s.TimeGMT;
    v.xUrl = s.XUrl;
    v.httpBrowser = s.HttpBrowser;
    v.soundFile = s.SoundFile;
    v.headerViewMode = s.HeaderViewMode;
    v.headerFields = s.HeaderFields;
    v.ras = readRasValues(s.GlobalIniPath);
    return v;
}

bool isHostAddress(const QString &host)
{
    const QString h = host.trimmed();
    if (h.contains(u':'))
        return QHostAddress(h).protocol() == QAbstractSocket::IPv6Protocol;
    return isIpv4Literal(h) || isHostName(h);
}

bool validAddresses(const SetupValues &v)
{
    for (const QString &host : {v.mailHost, v.smtpHost, v.passwordHost})
        if (!host.trimmed().isEmpty() && !isHostAddress(host))
            return false;
    return true;
}

SetupResult commitSetup(const SetupValues &v, const RasValues &shownRas)
{
    SetupResult result;
    if (!validAddresses(v)) {
        result.addressesValid = false;
        return result;
    }
    Settings &s = settings();
    s.MailClient = v.mailClient;
    s.MailHost = v.mailHost.trimmed();
    s.MailPort = v.mailPort;
    s.MailSecurity = v.mailSecurity;
    s.SmtpSecurity = v.smtpSecurity;
    s.PasswordSecurity = v.passwordSecurity;
    s.ForwardSecurity = v.forwardSecurity;
    s.NewsSecurity = v.newsSecurity;
    s.GetMailWay = v.getMailWay;
    s.CheckMailTime = v.checkMailTime;
    s.ConfirmRetrieveAll = v.confirmRetrieveAll;
    s.FastIndexing = v.fastIndexing;
    s.PassFromToSMTP = v.passFromToSmtp;
    s.SmtpHost = v.smtpHost.trimmed();
    s.SmtpPort = v.smtpPort;
    s.PasswordHost = v.passwordHost.trimmed();
    s.PasswordPort = v.passwordPort;
    s.ForwardHost = v.forwardHost.trimmed();
    s.ForwardPort = v.forwardPort;
    s.NewsHost = v.newsHost.trimmed();
    s.NewsPort = v.newsPort;
    s.TmpDirectory = PrivateTmpDirectory(v.tmpDirectory, &s.TmpDirectoryNotice);
    s.TimeOut = v.timeOutSeconds * 1000;
    s.MessageFontName = v.fontName;
    s.MessageFontSize = v.fontSize;
    s.DeleteQuestion = v.deleteQuestion;
    s.WrapLines = v.wrapLines;
    s.LongLines = v.longLines;
    s.ReadMailInStartup = v.readMailInStartup;
    s.SpacesByTab = v.spacesByTab;
    s.SeeWindowsRegistryFirst = v.seeWindowsRegistryFirst;
    s.CodeQuotedPrintable = v.codeQuotedPrintable;
    s.AskBeforeCode = v.askBeforeCode;
    s.DefMailbox = qMax(0, v.defMailbox);
    s.DefAddressBook = qMax(0, v.defAddressBook);
    s.DefSignature = qMax(0, v.defSignature);
    s.DefaultMailboxPath = defaultPath(s.MailboxNames, v.defMailbox, QStringLiteral(".mbx"), s.DefaultMailboxPath);
    s.DefaultAddressBookPath =
        defaultPath(s.AddressBookNames, v.defAddressBook, QStringLiteral(".adb"), s.DefaultAddressBookPath);
    s.DefaultSignaturePath = defaultPath(s.SignatureNames, v.defSignature, QStringLiteral(".sgn"), s.DefaultSignaturePath);
    s.SaveSentMail = v.saveSentMail;
    s.SignSentMail = v.signSentMail;
    s.SignAsAttach = v.signAsAttach;
    s.TimeDST = v.timeDst;
    s.TimeGMT = v.timeGmt;
    s.XUrl = v.xUrl;
    s.HttpBrowser = v.httpBrowser;
    s.SoundFile = v.soundFile;
    s.HeaderViewMode = v.headerViewMode;
    s.HeaderFields = v.headerFields;

    if (s.IniOverridePath.isEmpty()) {
        if (!s.UserIni && !s.UserIniPath.isEmpty())
            s.UserIni = std::make_unique<IniFile>(s.UserIniPath);
        if (s.UserIni) {
            writeMimeTable(*s.UserIni, v.mime);
            writeUserKeys(*s.UserIni, s);
            result.userFileSaved = s.UserIni->save();
        } else {
            result.userFileSaved = false;
        }
    }
    // In memory the table is what the file gives back: the entries and the closing blank one.
    s.MimeTypes.clear();
    s.MimeExtensions.clear();
    s.MimeLaunchers.clear();
    QList<MimeRow> entries;
    for (const MimeRow &r : v.mime)
        if (isEntry(r))
            entries << r;
    entries << MimeRow{};
    for (const MimeRow &r : entries) {
        s.MimeTypes << tableEntry(r.type, true);
        s.MimeExtensions << tableEntry(r.extensions, true);
        s.MimeLaunchers << tableEntry(r.launcher, false);
    }
    // The global file may belong to the whole machine: it is written only for a change of its own keys.
    if (!sameRasKeys(v.ras, shownRas))
        result.dialUpSaved = writeRasValues(v.ras);
    return result;
}

RetrieveControls retrieveControls(int mailClient, int getMailWay)
{
    RetrieveControls c;
    if (mailClient == 1) {
        c.checkMail = true;
        return c;
    }
    c.retrieve = true;
    c.checkMail = getMailWay == 2;
    c.confirmAll = getMailWay == 1 || getMailWay == 2;
    return c;
}

RasControls rasControls(bool useRas, bool defaultOptions)
{
    return {useRas, useRas && !defaultOptions};
}

} // namespace ondrel
