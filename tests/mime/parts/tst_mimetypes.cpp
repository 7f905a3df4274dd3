#include "MimeFixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "mime/types/DesktopRegistry.h"
#include "mime/types/MimeTable.h"
#include "mime/types/NotifySound.h"
#include "mime/types/ViewerLaunch.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestMimeTypes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void execWords_data();
    void execWords();
    void desktopViewer();
    void mappingFileOverrides();
    void registeredExtension();
    void tableViewer();
    void viewerChoice();
    void launching();
    void notifySound();

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[4];
};

static const char *const kXdg[4] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};

void TestMimeTypes::initTestCase()
{
    for (int i = 0; i < 4; ++i)
        m_saved[i] = qgetenv(kXdg[i]);
    const QString root = m_dir.path();
    for (const char *d : {"config", "data/applications", "etc", "share/applications", "user"})
        QDir(root).mkpath(d);
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (root + "/etc").toLocal8Bit());
    // The system data folders stay listed: the MIME database lives there.
    qputenv("XDG_DATA_DIRS", (root + "/share:/usr/local/share:/usr/share").toLocal8Bit());
    writeFile(root + "/config/mimeapps.list",
              "[Added Associations]\nimage/png=other.desktop;\n[Default Applications]\nimage/png=viewer.desktop;\n");
    writeFile(root + "/etc/mimeapps.list",
              "[Default Applications]\napplication/pdf=missing.desktop;../evil.desktop;simple.desktop\n");
    writeFile(root + "/data/applications/viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"/opt/My Viewer/bin/view\" --new %U\n"
              "[Desktop Action x]\nExec=wrong\n");
    writeFile(root + "/share/applications/simple.desktop", "[Desktop Entry]\nExec=/usr/bin/pdfview %f\n");
    writeFile(root + "/share/applications/evil.desktop", "[Desktop Entry]\nExec=/bin/evil\n");
}

void TestMimeTypes::cleanupTestCase()
{
    for (int i = 0; i < 4; ++i)
        qputenv(kXdg[i], m_saved[i]);
    setProgramStarter({});
    setNotifySoundSink({});
}

void TestMimeTypes::init()
{
    resetSettings();
    settings().UserDir = m_dir.filePath("user");
    QFile::remove(m_dir.filePath("user/viewers.ini"));
}

void TestMimeTypes::execWords_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("quoted-path-quoted-%1") << R"("/opt/My Viewer/view" "%1")" << QStringList{"/opt/My Viewer/view"};
    QTest::newRow("unquoted-path-%1") << "/usr/bin/view %1" << QStringList{"/usr/bin/view"};
    QTest::newRow("field-codes") << "env A=1 prog --file=%f %U %i %c" << QStringList{"env", "A=1", "prog", "--file="};
    QTest::newRow("percent-escape") << "prog 100%% %u" << QStringList{"prog", "100%"};
    QTest::newRow("escaped-quote") << R"(prog "say \"hi\"")" << QStringList{"prog", R"(say "hi")"};
    QTest::newRow("desktop-space-escape") << R"("my\sprog" --x)" << QStringList{"my prog", "--x"};
    QTest::newRow("empty") << "" << QStringList();
}

void TestMimeTypes::execWords()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, words);
    QCOMPARE(ExecWords(exec), words);
}

void TestMimeTypes::desktopViewer()
{
    const QString viewer = QStringLiteral("\"/opt/My Viewer/bin/view\" --new");
    QCOMPARE(RegistryViewer("png", ""), viewer);
    QCOMPARE(RegistryViewer("PNG", ""), viewer);
    QCOMPARE(RegistryViewer("", "IMAGE/PNG"), viewer);
    // Missing desktop files are passed over; a desktop id with a path is never followed.
    QCOMPARE(RegistryViewer("pdf", ""), QStringLiteral("/usr/bin/pdfview"));
    QCOMPARE(RegistryViewer("", "/"), QString());
    QCOMPARE(RegistryViewer("no-such-extension-zq", ""), QString());
    QCOMPARE(RegistryViewer("", "X-NONE/X-NOTHING"), QString());
}

void TestMimeTypes::mappingFileOverrides()
{
    writeFile(m_dir.filePath("user/viewers.ini"),
              "[viewers]\n.png=/usr/bin/other \"%1\"\nIMAGE/X-ODD=\"/opt/odd viewer\" -q %f\n"
              "[extensions]\nIMAGE/X-ODD=.odd\n");
    QCOMPARE(ViewerMappingFile(), m_dir.filePath("user/viewers.ini"));
    QCOMPARE(RegistryViewer("png", ""), QStringLiteral("/usr/bin/other"));
    QCOMPARE(RegistryViewer("", "IMAGE/X-ODD"), QStringLiteral("\"/opt/odd viewer\" -q"));
    QCOMPARE(RegisteredExtension("IMAGE/X-ODD"), QStringLiteral("odd"));
    QCOMPARE(RegistryViewer("pdf", ""), QStringLiteral("/usr/bin/pdfview"));
}

void TestMimeTypes::registeredExtension()
{
    Settings &s = settings();
    s.MimeTypes = {"IMAGE/X-OURS", "TEXT/X-NOEXT", "IMAGE/X-LATER", " "};
    s.MimeExtensions = {"OUR OURS", " ", "LAT", " "};
    s.MimeLaunchers = {" ", " ", " ", " "};
    QCOMPARE(RegisteredExtension(""), QString());
    QCOMPARE(RegisteredExtension("/"), QString());
    QCOMPARE(RegisteredExtension("IMAGE/GIF"), QStringLiteral("gif"));
    QCOMPARE(RegisteredExtension("IMAGE/X-OURS"), QStringLiteral("OUR"));
    QCOMPARE(RegisteredExtension("TEXT/X-NOEXT"), QString());
    QCOMPARE(RegisteredExtension("IMAGE/X-LATER"), QStringLiteral("LAT"));
}

void TestMimeTypes::tableViewer()
{
    Settings &s = settings();
    s.MimeTypes = {"IMAGE/GIF", "IMAGE/GIF", "TEXT/PLAIN", "AUDIO/X-WAV", " "};
    s.MimeExtensions = {"GIF", "GIF", "TXT ASC", "WAV", " "};
    s.MimeLaunchers = {" ", "/usr/bin/gifview", "_O_", " ", " "};
    // A row with a blank viewer is passed over for its type ...
    QCOMPARE(TableViewer("IMAGE/GIF", ""), QStringLiteral("/usr/bin/gifview"));
    // ... but a row listing the extension answers, even with no viewer.
    QCOMPARE(TableViewer("IMAGE/X-OTHER", "gif"), QString());
    QCOMPARE(TableViewer("APPLICATION/OCTET-STREAM", "asc"), QString::fromLatin1(kShowAsTextViewer));
    QCOMPARE(TableViewer("APPLICATION/OCTET-STREAM", "as"), QString());
    QCOMPARE(TableViewer("AUDIO/X-WAV", "wav"), QString());
}

void TestMimeTypes::viewerChoice()
{
    Settings &s = settings();
    s.MimeTypes = {"IMAGE/PNG", "TEXT/X-OWN", " "};
    s.MimeExtensions = {"PNG", " ", " "};
    s.MimeLaunchers = {"/table/pngview", "_O_", " "};
    s.SeeWindowsRegistryFirst = true;
    QCOMPARE(ChooseViewer("IMAGE/PNG", "png"), QStringLiteral("\"/opt/My Viewer/bin/view\" --new"));
    QCOMPARE(ChooseViewer("TEXT/X-OWN", ""), QStringLiteral("_O_"));
    s.SeeWindowsRegistryFirst = false;
    QCOMPARE(ChooseViewer("IMAGE/PNG", "png"), QStringLiteral("/table/pngview"));
    QCOMPARE(ChooseViewer("APPLICATION/PDF", "pdf"), QStringLiteral("/usr/bin/pdfview"));
    QCOMPARE(ChooseViewer("X-NONE/X-NOTHING", ""), QString());
}

void TestMimeTypes::launching()
{
    ScriptedDialogs dialogs;
    QString program;
    QStringList args;
    bool result = true;
    setProgramStarter([&](const QString &p, const QStringList &a) {
        program = p;
        args = a;
        return result;
    });
    QVERIFY(LaunchViewer("\"/opt/My Viewer/bin/view\" --new", "/tmp/x y.png"));
    QCOMPARE(program, QStringLiteral("/opt/My Viewer/bin/view"));
    QCOMPARE(args, (QStringList{"--new", "/tmp/x y.png"}));
    // A viewer naming an existing file is the program as a whole, blanks and all.
    const QString spaced = writeFile(m_dir.filePath("my viewer"), "#!/bin/sh\n");
    QVERIFY(LaunchViewer(spaced, "/tmp/a;rm -rf x.png"));
    QCOMPARE(program, spaced);
    QCOMPARE(args, QStringList{"/tmp/a;rm -rf x.png"});
    QVERIFY(dialogs.messages().isEmpty());

    result = false;
    QVERIFY(!LaunchViewer("/usr/bin/view", "/tmp/a.png"));

    // Opening by type: "_O_" goes back to the caller; each outcome has the caller's text.
    result = true;
    settings().MimeTypes = {"TEXT/X-OWN", " "};
    settings().MimeExtensions = {" ", " "};
    settings().MimeLaunchers = {"_O_", " "};
    QCOMPARE(OpenWithViewer("TEXT/X-OWN", "", "/tmp/t.txt"), ViewerOutcome::ShowAsText);
    QCOMPARE(OpenWithViewer("IMAGE/PNG", "png", "/tmp/t.png"), ViewerOutcome::Launched);
    QCOMPARE(program, QStringLiteral("/opt/My Viewer/bin/view"));
    QCOMPARE(OpenWithViewer("X-NONE/X-NOTHING", "", "/tmp/t"), ViewerOutcome::NoViewer);
    result = false;
    QCOMPARE(OpenWithViewer("IMAGE/PNG", "png", "/tmp/t.png"), ViewerOutcome::Failed);
    QCOMPARE(ViewerOutcomeText(ViewerOutcome::NoViewer), QStringLiteral("I do not know how to display it!"));
    QCOMPARE(ViewerOutcomeText(ViewerOutcome::Failed), QStringLiteral("Error launching the application!"));
    QCOMPARE(ViewerOutcomeText(ViewerOutcome::Launched), QString());
    QCOMPARE(ViewerOutcomeText(ViewerOutcome::ShowAsText), QString());

    // The real starter: a program that does not exist fails the same way.
    setProgramStarter({});
    QVERIFY(!LaunchViewer(m_dir.filePath("no-such-program"), "/tmp/a.png"));
    QVERIFY(dialogs.shown.isEmpty()); // the caller shows the texts
}

void TestMimeTypes::notifySound()
{
    QStringList played;
    setNotifySoundSink([&](const QString &wav) { played << wav; });
    const QString wav = writeFile(m_dir.filePath("ding.WAV"), "RIFF");
    const QString mp3 = writeFile(m_dir.filePath("ding.mp3"), "ID3");
    for (const QString &f : {QString(), wav, m_dir.filePath("missing.wav"), mp3}) {
        settings().SoundFile = f;
        PlayNotifySound();
    }
    QCOMPARE(played, (QStringList{"", wav, "", ""}));
    setNotifySoundSink({});
}

ONDREL_TEST_CLASS(TestMimeTypes)
#include "tst_mimetypes.moc"
