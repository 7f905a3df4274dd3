#include "HqxReference.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace hqxtest;

// The hqx tool on inputs that are not plain files, and on a target that is its own input.
class TestHqxTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeInputs();
        QVERIFY(QFile::link(path("in.hqx"), path("link.hqx")));
        QVERIFY(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600) == 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero-link")));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args"); // names of files in the test folder, "-d"/"-e" kept
        QTest::addColumn<QString>("unchanged");  // a file that must keep its content
        QTest::addColumn<QByteArray>("complaint");
        QTest::newRow("decode-fifo") << QStringList{"-d", "fifo", "out"} << "in.hqx" << QByteArray("not a regular file");
        QTest::newRow("decode-device-link") << QStringList{"-d", "zero-link", "out"} << "in.hqx"
                                            << QByteArray("not a regular file");
        QTest::newRow("encode-fifo") << QStringList{"-e", "fifo", "out"} << "in.hqx" << QByteArray("not a regular file");
        QTest::newRow("decode-onto-itself") << QStringList{"-d", "in.hqx", "in.hqx"} << "in.hqx"
                                            << QByteArray("is the input file");
        QTest::newRow("decode-through-link") << QStringList{"-d", "in.hqx", "link.hqx"} << "in.hqx"
                                             << QByteArray("is the input file");
        QTest::newRow("encode-other-spelling") << QStringList{"-e", "plain.bin", "sub/../plain.bin"} << "plain.bin"
                                               << QByteArray("is the input file");
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, unchanged);
        QFETCH(QByteArray, complaint);
        for (qsizetype i = 1; i < args.size(); ++i)
            args[i] = m_dir.filePath(args[i]);
        writeInputs();
        const QByteArray before = readFile(m_dir.filePath(unchanged));
        QProcess p;
        p.start(QStringLiteral(HQX_TOOL_PATH), args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("hqx waits on its input");
        }
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains(complaint), err.constData());
        QCOMPARE(readFile(m_dir.filePath(unchanged)), before);
        QVERIFY(!QFileInfo::exists(path("out")));
    }

private:
    void writeInputs()
    {
        Stream s;
        s.name = "tool.bin";
        s.data = QByteArray("tool data ").repeated(300);
        QVERIFY(writeFile(path("in.hqx"), hqxText(s)));
        QVERIFY(writeFile(path("plain.bin"), s.data));
    }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};
ONDREL_TEST_CLASS(TestHqxTool)
#include "tst_hqxtool.moc"
