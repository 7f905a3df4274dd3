#include "FileMode.h"
#include "ScriptedDialogs.h"
#include "TempProfile.h"
#include "TestMain.h"

#include "core/config/ConfigFiles.h"
#include "core/config/PasswordCoding.h"
#include "core/config/Profile.h"
#include "core/config/Settings.h"
#include "core/config/StartOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace ondrel;
using ondrel::test::ScriptedDialogs;
using ondrel::test::TempProfile;

namespace {

// Sets an environment variable for its lifetime.
class EnvironmentValue {
public:
    EnvironmentValue(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void startOptions_data();
    void startOptions();
    void conversions_data();
    void conversions();
    void defaultsOfAnEmptyFile();
    void mimeTable();
    void tmpDirectoryIsCreated();
    void defaultTmpDirectoryMustBePrivate_data();
    void defaultTmpDirectoryMustBePrivate();
    void serverNotConfigured_data();
    void serverNotConfigured();
};

void TestSettings::startOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usersDir");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("usersIni");
    QTest::newRow("all three") << QStringList{"-d/srv/users/", "-i/etc/one.ini", "-u/etc/u.ini"} << "/srv/users"
                               << "/etc/one.ini" << "/etc/u.ini";
    QTest::newRow("-d alone is ignored") << QStringList{"-d"} << "" << "" << "";
    QTest::newRow("later replaces earlier") << QStringList{"-d/a", "-d/b"} << "/b" << "" << "";
    QTest::newRow("only the first three count") << QStringList{"x", "y", "z", "-d/late"} << "" << "" << "";
    QTest::newRow("unknown letters and words") << QStringList{"-x/y", "hello", "--d"} << "" << "" << "";
    QTest::newRow("odd characters kept as they are") << QStringList{"-d/tmp/a b;$(rm)"} << "/tmp/a b;$(rm)" << "" << "";
}

void TestSettings::startOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usersDir);
    QFETCH(QString, ini);
    QFETCH(QString, usersIni);
    const StartOptions o = parseStartOptions(args);
    QCOMPARE(o.usersDir, usersDir);
    QCOMPARE(o.iniFile, ini);
    QCOMPARE(o.usersIni, usersIni);
}

void TestSettings::conversions_data()
{
    QTest::addColumn<QByteArray>("line");   // under [general]
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    QTest::newRow("timeout seconds to ms") << QByteArray("timeout=20") << "TimeOut" << 20000;
    QTest::newRow("noopslice seconds to ms") << QByteArray("noopslice=20") << "NoopSlice" << 20000;
    QTest::newRow("checkmailtime 3 reads 5") << QByteArray("checkmailtime=3") << "CheckMailTime" << 5;
    QTest::newRow("checkmailtime 1 reads 5") << QByteArray("checkmailtime=1") << "CheckMailTime" << 5;
    QTest::newRow("checkmailtime negative reads 5") << QByteArray("checkmailtime=-2") << "CheckMailTime" << 5;
    QTest::newRow("checkmailtime 0 stays") << QByteArray("checkmailtime=0") << "CheckMailTime" << 0;
    QTest::newRow("checkmailtime 12 stays") << QByteArray("checkmailtime=12") << "CheckMailTime" << 12;
    QTest::newRow("getmailway 7 acts as 0") << QByteArray("getmailway=7") << "effectiveGetMailWay" << 0;
    QTest::newRow("getmailway 2") << QByteArray("getmailway=2") << "effectiveGetMailWay" << 2;
    QTest::newRow("negative defmailbox is 0") << QByteArray("defmailbox=-3") << "DefMailbox" << 0;
    QTest::newRow("garbage number gives default") << QByteArray("timeout=soon") << "TimeOut" << 20000;
}

static int fieldValue(const Settings &s, const QString &f)
{
    if (f == "TimeOut") return s.TimeOut;
    if (f == "NoopSlice") return s.NoopSlice;
    if (f == "CheckMailTime") return s.CheckMailTime;
    if (f == "effectiveGetMailWay") return s.effectiveGetMailWay();
    if (f == "DefMailbox") return s.DefMailbox;
    return -999;
}

void TestSettings::conversions()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(int, expected);
    TempProfile p;
    ReadSettings(p.write(QStringLiteral("u.ini"), "[general]\n" + line + "\n"));
    QCOMPARE(fieldValue(settings(), field), expected);
}

void TestSettings::defaultsOfAnEmptyFile()
{
    TempProfile p;
    ReadSettings(p.root() + QStringLiteral("/missing.ini"));
    const Settings &s = settings();
    QCOMPARE(s.MailHost, defaultMailServer());
    QCOMPARE(s.MailPort, 110);
    QCOMPARE(s.SmtpPort, 25);
    QCOMPARE(s.NewsPort, 119);
    QCOMPARE(s.PasswordPort, 106);
    QCOMPARE(s.TimeOut, 20000);
    QCOMPARE(s.Charset, QStringLiteral("ISO-8859-1"));
    QCOMPARE(s.IMAPRemoteDir, QStringLiteral("~/mail/"));
    QCOMPARE(s.MessageFontName, QStringLiteral("Courier New"));
    QCOMPARE(s.MessageFontSize, 8);
    QVERIFY(s.DeleteQuestion && s.ReadMailInStartup && s.ConfirmRetrieveAll && !s.FastIndexing);
    QVERIFY(s.UserIni);
    QCOMPARE(s.MimeTypes, QStringList{QStringLiteral(" ")}); // just the terminating blank entry
}

void TestSettings::mimeTable()
{
    TempProfile p;
    ReadSettings(p.write(QStringLiteral("u.ini"),
                         "[mime_type1]\ntype=image/gif\nextensions=gif\nlauncher=/usr/bin/viewer\n"
                         "[mime_type2]\ntype=text/html\nextensions=htm html\n"
                         "[mime_type3]\ntype=\n"
                         "[mime_type4]\ntype=never/read\n"));
    const Settings &s = settings();
    QCOMPARE(s.MimeTypes, (QStringList{"IMAGE/GIF", "TEXT/HTML", " "}));
    QCOMPARE(s.MimeExtensions, (QStringList{"GIF", "HTM HTML", " "}));
    QCOMPARE(s.MimeLaunchers, (QStringList{"/usr/bin/viewer", " ", " "}));
    QCOMPARE(s.BinaryCoders, (QStringList{"QUOTED-PRINTABLE", "BASE64", "MAC-BINHEX40"}));
}

void TestSettings::tmpDirectoryIsCreated()
{
    TempProfile p;
    const QString tmp = p.root() + QStringLiteral("/a/b/c");
    ReadSettings(p.write(QStringLiteral("u.ini"), "[general]\ntmpdirectory=" + tmp.toUtf8() + "/\n"));
    QCOMPARE(settings().TmpDirectory, tmp);
    QVERIFY(QFileInfo(tmp).isDir());
    QCOMPARE(test::fileMode(tmp), 0700);
}

void TestSettings::defaultTmpDirectoryMustBePrivate_data()
{
    QTest::addColumn<QString>("planted"); // what is found at the default folder's place
    QTest::addColumn<bool>("used");       // the default folder is used (else a fresh one, with a notice)
    QTest::newRow("missing") << "missing" << true;
    QTest::newRow("private") << "private" << true;
    QTest::newRow("ours-but-open-to-all") << "wide" << true;
    QTest::newRow("link-to-a-private-folder") << "link" << false;
    QTest::newRow("plain-file") << "file" << false;
    QTest::newRow("another-users") << "foreign" << false;
}

void TestSettings::defaultTmpDirectoryMustBePrivate()
{
    QFETCH(QString, planted);
    QFETCH(bool, used);
    if (planted == QLatin1String("foreign") && geteuid() != 0)
        QSKIP("giving a folder to another user needs root");
    TempProfile p;
    const QString runtime = p.root() + QStringLiteral("/run");
    QVERIFY(QDir().mkpath(runtime));
    const EnvironmentValue runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString def = runtime + QStringLiteral("/ondrel");
    const QByteArray defPath = QFile::encodeName(def);
    const QString elsewhere = p.root() + QStringLiteral("/elsewhere");
    if (planted == QLatin1String("private") || planted == QLatin1String("wide") || planted == QLatin1String("foreign")) {
        QVERIFY(::mkdir(defPath.constData(), planted == QLatin1String("private") ? 0700 : 0777) == 0);
        QVERIFY(::chmod(defPath.constData(), planted == QLatin1String("private") ? 0700 : 0777) == 0);
        if (planted == QLatin1String("foreign"))
            QVERIFY(::chown(defPath.constData(), 65534, 65534) == 0);
    } else if (planted == QLatin1String("link")) {
        QVERIFY(::mkdir(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere, def));
    } else if (planted == QLatin1String("file")) {
        p.write(QStringLiteral("run/ondrel"), "not a folder");
    }

    ReadSettings(p.write(QStringLiteral("u.ini"), "[general]\nfontsize=9\n"));
    const QString tmp = settings().TmpDirectory;
    const QString notice = TakeTmpDirectoryNotice();

    struct stat st;
    QVERIFY(::lstat(QFile::encodeName(tmp).constData(), &st) == 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(int(st.st_mode & 07777), 0700);
    if (used) {
        QCOMPARE(tmp, def);
        QCOMPARE(notice, QString());
    } else {
        QVERIFY(tmp != def);
        QVERIFY2(notice.contains(def) && notice.contains(tmp), qPrintable(notice));
        QVERIFY(TakeTmpDirectoryNotice().isEmpty()); // taken once
        // What was planted is left as it was.
        if (planted == QLatin1String("link"))
            QVERIFY(QFileInfo(def).isSymLink());
        if (planted == QLatin1String("foreign")) {
            QVERIFY(::lstat(defPath.constData(), &st) == 0);
            QCOMPARE(int(st.st_mode & 07777), 0777);
        }
    }
}

void TestSettings::serverNotConfigured_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("notConfigured");
    QTest::newRow("empty") << "" << 110 << true;
    QTest::newRow("placeholder") << "xx.xx.xx.xx" << 110 << true;
    QTest::newRow("port 0") << "mail.example.org" << 0 << true;
    QTest::newRow("configured") << "mail.example.org" << 110 << false;
}

void TestSettings::serverNotConfigured()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, notConfigured);
    ScriptedDialogs d;
    QCOMPARE(ServerNotConfigured(host, port), notConfigured);
    QVERIFY(d.shown.isEmpty()); // the window shows "You have to run setup first!"
}

class TestProfiles : public QObject {
    Q_OBJECT
private slots:
    void startUpPaths();
    void shortAndLongNames();
    void unsafeNamesStayInside_data();
    void unsafeNamesStayInside();
    void createdProfileHasDefaultFiles();
    void decliningChangesNothing();
    void existingProfileAndDefaultIndex();
    void iniOverride();
    void deleteProfileCreatedInVain();
    void unwritableUsersDirectory();
    void refusedNames_data();
    void refusedNames();
};

namespace {
// Opens name's profile, answering the question before a new folder is made with create; the questions
// asked are appended to asked.
ProfileResult openProfile(const QString &name, bool create = true, QStringList *asked = nullptr)
{
    return OpenUserProfile(name, [&](const QString &question) {
        if (asked)
            *asked << question;
        return create;
    });
}
} // namespace

void TestProfiles::startUpPaths()
{
    TempProfile p;
    p.write(QStringLiteral("program/ondrel.ini"), "[General]\nusersdir=/nowhere\n");
    p.write(QStringLiteral("program/users.ini"), "[users]\nalice=alice\nno equals line\nverylongname=12345678.123\n");
    initialiseStartUp(p.programDir() + u'/', {});
    const Settings &s = settings();
    QCOMPARE(s.ProgramDir, p.programDir());
    QCOMPARE(s.GlobalIniPath, p.programDir() + QStringLiteral("/ondrel.ini"));
    QCOMPARE(s.UsersDir, QStringLiteral("/nowhere"));
    QCOMPARE(s.HelpIndexFile, p.programDir() + QStringLiteral("/index.htm"));
    QCOMPARE(s.UserList, (QStringList{"alice=alice", "verylongname=12345678.123"}));
    // Without a users.ini beside the program, the per-user data folder is used.
    TempProfile q;
    initialiseStartUp(q.programDir(), {QStringLiteral("-d") + q.usersDir()});
    QVERIFY(settings().UsersIniPath.endsWith(QLatin1String("/ondrel/users.ini")));
    QCOMPARE(settings().UsersDir, q.usersDir());
    QVERIFY(settings().GlobalIniPath.isEmpty());
}

void TestProfiles::shortAndLongNames()
{
    TempProfile p;
    p.startUp();
    QCOMPARE(UserDirectoryName(QStringLiteral("anne")), QStringLiteral("anne"));
    const QString drawn = UserDirectoryName(QStringLiteral("elevenchars"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}\\.\\d{3}$")).match(drawn).hasMatch(), qPrintable(drawn));

    QStringList asked;
    QVERIFY(openProfile(QStringLiteral("elevenchars"), true, &asked).opened);
    const QString dir = QFileInfo(settings().UserDir).fileName();
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}\\.\\d{3}$")).match(dir).hasMatch());
    // The next run finds the same folder through users.ini.
    p.startUp();
    QCOMPARE(UserDirectoryName(QStringLiteral("elevenchars")), dir);
    QVERIFY(openProfile(QStringLiteral("elevenchars"), true, &asked).opened);
    QCOMPARE(asked.size(), 1);
}

void TestProfiles::unsafeNamesStayInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("dot dot") << "..";
    QTest::newRow("parent path") << "../x";
    QTest::newRow("absolute") << "/etc";
    QTest::newRow("hidden") << ".cfg";
}

void TestProfiles::unsafeNamesStayInside()
{
    QFETCH(QString, name);
    TempProfile p;
    p.startUp();
    QVERIFY(openProfile(name).opened);
    QCOMPARE(QFileInfo(settings().UserDir).absolutePath(), QFileInfo(p.usersDir()).absoluteFilePath());
}

void TestProfiles::createdProfileHasDefaultFiles()
{
    TempProfile p;
    p.write(QStringLiteral("program/ondrel.ini"), "[general]\ntimeout=33\n");
    p.write(QStringLiteral("program/welcome.msg"), "From ondrel@localhost Mon Jan 01 00:00:00 2026\nSubject: Welcome\n\nHello.\n");
    p.startUp();
    ScriptedDialogs d;
    QStringList asked;
    const ProfileResult r = openProfile(QStringLiteral("anne"), true, &asked);
    QVERIFY(r.opened);
    QCOMPARE(r.messages, QStringList());
    QCOMPARE(asked, QStringList{"anne has not user directory. Do you want to create a new one?"});
    QVERIFY(d.shown.isEmpty()); // the caller asks and shows
    const Settings &s = settings();
    QVERIFY(s.NewProfile);
    QCOMPARE(s.UserDir, p.usersDir() + QStringLiteral("/anne"));
    QCOMPARE(test::fileMode(s.UserDir), 0700);
    QCOMPARE(s.TimeOut, 33000); // read from the copy of the global file
    QFile mbx(s.UserDir + QStringLiteral("/default.mbx"));
    QVERIFY(mbx.open(QIODevice::ReadOnly));
    QCOMPARE(mbx.readAll(), QByteArray("From ondrel@localhost Mon Jan 01 00:00:00 2026\r\nSubject: Welcome\r\n\r\nHello.\r\n"));
    QFile sgn(s.UserDir + QStringLiteral("/default.sgn"));
    QVERIFY(sgn.open(QIODevice::ReadOnly));
    const QByteArray stars(47, '*');
    QCOMPARE(sgn.readAll(), stars + "\r\nanne\r\n" + stars + "\r\n");
    QFile adb(s.UserDir + QStringLiteral("/default.adb"));
    QVERIFY(adb.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = adb.readAll().split('\n');
    QCOMPARE(lines.size(), 12); // 11 lines and the final line end
    QCOMPARE(lines[0], QByteArray("3.0\r"));
    QCOMPARE(lines[1], QByteArray("AddressBook for anne\r"));
    QCOMPARE(s.MailboxNames, QStringList{"default"});
    QCOMPARE(s.AddressBookNames, QStringList{"default"});
    QCOMPARE(s.SignatureNames, QStringList{"default"});
    QCOMPARE(s.UserList, QStringList{"anne=anne"});
    QCOMPARE(IniFile(s.UsersIniPath).value(QStringLiteral("users"), QStringLiteral("anne")), QStringLiteral("anne"));
}

void TestProfiles::decliningChangesNothing()
{
    TempProfile p;
    p.startUp();
    const ProfileResult r = openProfile(QStringLiteral("bob"), false);
    QVERIFY(!r.opened);
    QCOMPARE(r.messages, QStringList());
    QVERIFY(!QFileInfo(p.usersDir() + QStringLiteral("/bob")).exists());
    QVERIFY(settings().UserList.isEmpty());
    QVERIFY(!QFileInfo(settings().UsersIniPath).exists());
}

void TestProfiles::existingProfileAndDefaultIndex()
{
    TempProfile p;
    p.write(QStringLiteral("users/carl/ondrel.ini"), "[general]\ndefmailbox=5\n");
    p.write(QStringLiteral("users/carl/work.mbx"), "");
    p.startUp();
    QStringList asked;
    QVERIFY(openProfile(QStringLiteral("carl"), true, &asked).opened);
    QVERIFY(asked.isEmpty());
    const Settings &s = settings();
    QVERIFY(!s.NewProfile);
    QCOMPARE(s.MailboxNames.size(), 2); // work and the default created now
    QCOMPARE(s.DefMailbox, 0);
    QCOMPARE(s.DefaultMailboxPath, s.UserDir + u'/' + s.MailboxNames[0] + QStringLiteral(".mbx"));
    QVERIFY(QFileInfo(s.UserDir + QStringLiteral("/default.sgn")).exists());
}

void TestProfiles::iniOverride()
{
    TempProfile p;
    const QString shared = p.write(QStringLiteral("shared.ini"), "[general]\ntimeout=7\n");
    p.startUp({QStringLiteral("-i") + shared});
    QVERIFY(openProfile(QStringLiteral("dora")).opened);
    QCOMPARE(settings().UserIniPath, shared);
    QCOMPARE(settings().TimeOut, 7000);
    QVERIFY(!QFileInfo(settings().UserDir + QStringLiteral("/ondrel.ini")).exists());
}

void TestProfiles::deleteProfileCreatedInVain()
{
    TempProfile p;
    p.startUp();
    QVERIFY(openProfile(QStringLiteral("eve")).opened);
    const QString dir = settings().UserDir;
    QVERIFY(QFileInfo(dir).isDir());
    DeleteNewProfile();
    QVERIFY(!QFileInfo(dir).exists());
    QVERIFY(!settings().NewProfile);
    QCOMPARE(IniFile(settings().UsersIniPath).value(QStringLiteral("users"), QStringLiteral("eve")), QStringLiteral("eve"));
}

void TestProfiles::unwritableUsersDirectory()
{
    TempProfile p;
    // A users "directory" that is a file: nothing can be created under it.
    const QString file = p.write(QStringLiteral("plainfile"), "x");
    p.startUp({QStringLiteral("-d") + file});
    const ProfileResult r = openProfile(QStringLiteral("fred"));
    QVERIFY(!r.opened);
    QCOMPARE(r.messages.size(), 1);
    QVERIFY(r.messages.first().startsWith(QLatin1String("Cannot create the user directory")));
}

void TestProfiles::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("equals") << "a=b";
    QTest::newRow("line-end") << "a\nb";
    QTest::newRow("section") << "[x]";
    QTest::newRow("comment") << ";x";
}

// A name that cannot stand in users.ini is refused before anything is asked or made.
void TestProfiles::refusedNames()
{
    QFETCH(QString, name);
    TempProfile p;
    p.startUp();
    QStringList asked;
    const ProfileResult r = openProfile(name, true, &asked);
    QVERIFY(!r.opened);
    QCOMPARE(r.messages, QStringList{"Invalid user name!"});
    QVERIFY(asked.isEmpty());
    QVERIFY(QDir(p.usersDir()).isEmpty());
}

class TestPasswordCoding : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void knownForm();
    void autoconnectFile();
    void autoconnectNeverWrittenReadable();
};

void TestPasswordCoding::roundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("four") << "abcd";
    QTest::newRow("eight") << "secret42";
    QTest::newRow("short, once dropped") << "ab";
    QTest::newRow("long, once dropped") << "a much longer pass phrase";
    QTest::newRow("empty") << "";
    QTest::newRow("non-ASCII") << QString::fromUtf8("p\xc3\xa4ss\xe2\x82\xac");
}

void TestPasswordCoding::roundTrip()
{
    QFETCH(QString, password);
    const quint16 key = passwordCodingConstants().key;
    const QString enc = PasswordEncode(password, key);
    QCOMPARE(enc.size(), password.toUtf8().size() * 3);
    QVERIFY(enc.isEmpty() || QRegularExpression(QStringLiteral("^\\d+$")).match(enc).hasMatch());
    QCOMPARE(PasswordDecode(enc, key), password);
    if (!password.isEmpty())
        QVERIFY(!enc.contains(password));
}

void TestPasswordCoding::knownForm()
{
    // The first byte is the character XOR the high byte of the key: fixes the rule, not just the round trip.
    const quint16 key = 0x4100;
    const QString enc = PasswordEncode(QStringLiteral("A"), key);
    QCOMPARE(enc, QStringLiteral("000"));
    // Digits that are not groups of three are ignored at the end.
    QCOMPARE(PasswordDecode(enc + QStringLiteral("1"), key), QStringLiteral("A"));
    QCOMPARE(PasswordDecode(QStringLiteral("9x9"), key), QString());
}

void TestPasswordCoding::autoconnectFile()
{
    TempProfile p;
    p.startUp();
    QVERIFY(writeAutoconnect(QStringLiteral("anne"), QStringLiteral("secret42")));
    const QString path = settings().AutoconnIniPath;
    QCOMPARE(test::fileMode(path), 0600);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QByteArray("[autoconn]"));
    QCOMPARE(lines[1], QByteArray("user=anne"));
    QVERIFY(lines[2].startsWith("password=") && !lines[2].contains("secret42"));
    f.close();
    QString user, password;
    QVERIFY(readAutoconnect(&user, &password));
    QCOMPARE(user, QStringLiteral("anne"));
    QCOMPARE(password, QStringLiteral("secret42"));
    // An existing file keeps its other lines; the two keys are updated.
    QVERIFY(QFile::remove(path));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("; keep me\n[autoconn]\nuser=old\npassword=000\n[other]\nx=1\n");
    }
    QVERIFY(writeAutoconnect(QStringLiteral("bob"), QStringLiteral("pw")));
    QVERIFY(readAutoconnect(&user, &password));
    QCOMPARE(user, QStringLiteral("bob"));
    QCOMPARE(password, QStringLiteral("pw"));
    QCOMPARE(IniFile(path).value(QStringLiteral("other"), QStringLiteral("x")), QStringLiteral("1"));
    QCOMPARE(test::fileMode(path), 0600);
}

void TestPasswordCoding::autoconnectNeverWrittenReadable()
{
    // An old autoconnect file readable by others: the new one is private before the password is in it.
    TempProfile p;
    p.startUp();
    const QString path = settings().AutoconnIniPath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[autoconn]\nuser=old\npassword=000\n");
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    {
        test::ModesWhileWritten written(path);
        QVERIFY(writeAutoconnect(QStringLiteral("anne"), QStringLiteral("secret42")));
        QCOMPARE(written.modes, QList<int>{0600});
    }
    QCOMPARE(test::fileMode(path), 0600);
}

ONDREL_TEST_CLASS(TestSettings)
ONDREL_TEST_CLASS(TestProfiles)
ONDREL_TEST_CLASS(TestPasswordCoding)
#include "tst_settings.moc"
