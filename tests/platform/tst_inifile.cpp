#include "TestMain.h"
#include "FileMode.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

#include <unistd.h>

using namespace ondrel;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void writesKeepTheRestOfTheFile();
    void newKeyGoesIntoItsSection();
    void saveIsAtomicAndKeepsMode();
    void newSecretFileIsPrivate();
    void privateSaveNarrowsBeforeWriting();
    void hostileInput_data();
    void hostileInput();
};

void TestIniFile::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("number");
    const QByteArray f = "; comment\r\n[General]\r\nUsersDir = /home/x \r\nTimeout=20\r\nbad=12abc\r\n"
                         "[MIME]\r\ncharset=ISO-8859-2\r\nempty=\r\n[general]\r\nshadowed=1\r\n";
    QTest::newRow("case-insensitive section and key") << f << "general" << "usersdir" << "/home/x" << -7;
    QTest::newRow("number") << f << "GENERAL" << "TIMEOUT" << "20" << 20;
    QTest::newRow("not a number gives the default") << f << "General" << "bad" << "12abc" << -7;
    QTest::newRow("missing key gives the default") << f << "General" << "nokey" << "dflt" << -7;
    QTest::newRow("missing section") << f << "nosection" << "charset" << "dflt" << -7;
    QTest::newRow("empty value is a value") << f << "mime" << "empty" << "" << -7;
    QTest::newRow("first section of a name wins") << f << "general" << "shadowed" << "dflt" << -7;
    QTest::newRow("LF line ends") << QByteArray("[a]\nk=v\n") << "A" << "K" << "v" << -7;
    QTest::newRow("no final line end") << QByteArray("[a]\nk=5") << "a" << "k" << "5" << 5;
    QTest::newRow("latin-1 file") << QByteArray("[a]\nname=J\xf6rg\n") << "a" << "name" << QString::fromUtf8("J\xc3\xb6rg") << -7;
}

void TestIniFile::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, number);
    IniFile ini;
    ini.parse(file);
    QCOMPARE(ini.value(section, key, QStringLiteral("dflt")), value);
    QCOMPARE(ini.intValue(section, key, -7), number);
}

void TestIniFile::writesKeepTheRestOfTheFile()
{
    IniFile ini;
    const QByteArray original = "; my settings\r\n[general]\r\ntimeout=20 ; twenty\r\nfontsize=8\r\n\r\n[mime]\r\ncharset=x\r\n";
    ini.parse(original);
    ini.setValue(QStringLiteral("GENERAL"), QStringLiteral("FontSize"), QStringLiteral("10"));
    QCOMPARE(ini.toBytes(),
             QByteArray("; my settings\r\n[general]\r\ntimeout=20 ; twenty\r\nFontSize=10\r\n\r\n[mime]\r\ncharset=x\r\n"));
    QVERIFY(ini.isModified());
    // A value with a line break must not create a second key.
    ini.setValue(QStringLiteral("mime"), QStringLiteral("charset"), QStringLiteral("a\r\n[evil]\r\nk=v"));
    QVERIFY(!ini.sections().contains(QStringLiteral("evil")));
    QCOMPARE(ini.value(QStringLiteral("mime"), QStringLiteral("charset")), QStringLiteral("a  [evil]  k=v"));
}

void TestIniFile::newKeyGoesIntoItsSection()
{
    IniFile ini;
    ini.parse("[a]\nx=1\n\n[b]\ny=2\n");
    ini.setValue(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    ini.setValue(QStringLiteral("c"), QStringLiteral("w"), QStringLiteral("4"));
    QCOMPARE(ini.toBytes(), QByteArray("[a]\nx=1\nz=3\n\n[b]\ny=2\n\n[c]\nw=4\n"));
    QCOMPARE(ini.keys(QStringLiteral("A")), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
    QCOMPARE(ini.sectionLines(QStringLiteral("b")), QStringList{QStringLiteral("y=2")});
}

void TestIniFile::saveIsAtomicAndKeepsMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[s]\nk=1\n");
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    IniFile ini(path);
    ini.setInt(QStringLiteral("s"), QStringLiteral("k"), 2);
    QVERIFY(ini.save());
    QCOMPARE(IniFile(path).intValue(QStringLiteral("s"), QStringLiteral("k"), 0), 2);
    QCOMPARE(test::fileMode(path), 0600);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind

    // An unwritable folder: the save fails with a reason and the old file stays.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ini.setInt(QStringLiteral("s"), QStringLiteral("k"), 3);
    if (geteuid() != 0) {
        QVERIFY(!ini.save());
        QVERIFY(!ini.errorString().isEmpty());
        QCOMPARE(IniFile(path).intValue(QStringLiteral("s"), QStringLiteral("k"), 0), 2);
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestIniFile::newSecretFileIsPrivate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.ini"));
    IniFile ini(path);
    ini.setValue(QStringLiteral("autoconn"), QStringLiteral("password"), QStringLiteral("123"));
    QVERIFY(ini.save(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(test::fileMode(path), 0600);
}

void TestIniFile::privateSaveNarrowsBeforeWriting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.ini"));
    IniFile old(path);
    old.parse("; old\n[autoconn]\npassword=1\n");
    QVERIFY(old.save());
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    IniFile ini(path);
    ini.setValue(QStringLiteral("autoconn"), QStringLiteral("password"), QStringLiteral("123"));
    {
        test::ModesWhileWritten written;
        QVERIFY(ini.savePrivate());
        QCOMPARE(written.modes, QList<int>{0600});
    }
    QCOMPARE(test::fileMode(path), 0600);
    QVERIFY(IniFile(path).toBytes().startsWith("; old\n"));
    // A plain save keeps the mode the file has.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QVERIFY(ini.save());
    QCOMPARE(test::fileMode(path), 0640);
}

void TestIniFile::hostileInput_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("binary") << QByteArray("\x00\xff[\x01]=\x00\n\xfe=\xfd\r\r\r", 15);
    QTest::newRow("unclosed section") << QByteArray("[general\nk=v\n");
    QTest::newRow("line without =") << QByteArray("[users]\njust a name\n=nokey\nbob=bob\n");
    QTest::newRow("huge line") << QByteArray("[a]\nk=") + QByteArray(1 << 20, 'x');
    QTest::newRow("empty") << QByteArray();
}

void TestIniFile::hostileInput()
{
    QFETCH(QByteArray, file);
    IniFile ini;
    ini.parse(file);
    QCOMPARE(ini.intValue(QStringLiteral("general"), QStringLiteral("k"), 42), 42);
    ini.setValue(QStringLiteral("users"), QStringLiteral("new"), QStringLiteral("n"));
    QCOMPARE(ini.value(QStringLiteral("users"), QStringLiteral("new")), QStringLiteral("n"));
}

ONDREL_TEST_CLASS(TestIniFile)
#include "tst_inifile.moc"
