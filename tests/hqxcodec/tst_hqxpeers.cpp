#include "HqxReference.h"
#include "Samples.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace hqxtest;

// Checks against the BinHex tools of macutils: binhex -d / -r encodes a data or
// resource file, hexbin -d / -3 decodes into NAME.data (and NAME.rsrc, NAME.info).
class TestHqxPeers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_binhex = QStandardPaths::findExecutable(QStringLiteral("binhex"));
        m_hexbin = QStandardPaths::findExecutable(QStringLiteral("hexbin"));
        if (m_binhex.isEmpty() || m_hexbin.isEmpty())
            QSKIP("macutils binhex/hexbin not found on PATH (Debian package macutils)");
    }

    void ourTextDecodedByHexbin_data() { addSampleRows(); }
    void ourTextDecodedByHexbin()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir work;
        QVERIFY(writeFile(work.filePath(QStringLiteral("sample.bin")), content));
        const int rc = encode(work.filePath(QStringLiteral("sample.bin")), work.filePath(QStringLiteral("sample.hqx")));
        if (content.isEmpty()) {
            QCOMPARE(rc, 1);
            return;
        }
        QCOMPARE(rc, 0);
        QVERIFY(runPeer(m_hexbin, {"-d", "sample.hqx"}, work.path()));
        QCOMPARE(readFile(work.filePath(QStringLiteral("sample.bin.data"))), content);
    }

    void binhexTextDecodedByUs_data() { addSampleRows(); }
    void binhexTextDecodedByUs()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir work;
        QVERIFY(writeFile(work.filePath(QStringLiteral("sample.bin")), content));
        const QString text = work.filePath(QStringLiteral("text.hqx"));
        QVERIFY(runBinhex({"-d", "sample.bin"}, work.path(), text));
        const QString out = work.filePath(QStringLiteral("out.bin"));
        if (content.isEmpty()) {
            QCOMPARE(decode(text, out), 1);
            QVERIFY(!QFile::exists(out));
            return;
        }
        QCOMPARE(decode(text, out), 0);
        QCOMPARE(readFile(out), content);
    }

    // Both forks, type and creator go to hexbin; its fork files, hexified again by binhex,
    // decode back to both forks.
    void bothForksBothWays()
    {
        QTemporaryDir work;
        const QByteArray data = QByteArray("GIF89a").append(QByteArray(4000, char(0x90))).append("data end");
        const QByteArray resource = QByteArray("\0\0\1\0resource", 12).repeated(300);
        QVERIFY(writeFile(work.filePath(QStringLiteral("photo.gif")), data));
        QVERIFY(writeFile(work.filePath(QStringLiteral("photo.gif.rsr")), resource));
        QVERIFY(writeFile(work.filePath(QStringLiteral("Mac.suf")), "txt TEXT ttxt\ngif GIFf 8BIM\n"));
        {
            CurrentDirGuard cwd(work.path());
            QCOMPARE(encode(QStringLiteral("photo.gif"), QStringLiteral("photo.hqx")), 0);
        }
        QVERIFY(runPeer(m_hexbin, {"-3", "photo.hqx"}, work.path()));
        QCOMPARE(readFile(work.filePath(QStringLiteral("photo.gif.data"))), data);
        QCOMPARE(readFile(work.filePath(QStringLiteral("photo.gif.rsrc"))), resource);
        const QByteArray info = readFile(work.filePath(QStringLiteral("photo.gif.info")));
        QCOMPARE(info.mid(1, 10), QByteArray("\x09photo.gif"));
        QCOMPARE(info.mid(65, 8), QByteArray("GIFf8BIM"));

        const QString text = work.filePath(QStringLiteral("text.hqx"));
        QVERIFY(runBinhex({"photo.gif.info"}, work.path(), text));
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("out")));
        QCOMPARE(decode(text, work.filePath(QStringLiteral("out/picture"))), 0);
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("out"))), QStringList({"photo.rsr", "picture"}));
        QCOMPARE(readFile(work.filePath(QStringLiteral("out/picture"))), data);
        QCOMPARE(readFile(work.filePath(QStringLiteral("out/photo.rsr"))), resource);
    }

    // binhex -r hexifies a plain resource file; the data fork is then empty.
    void resourceOnlyFromBinhex()
    {
        QTemporaryDir work;
        const QByteArray resource = QByteArray("resource only ").repeated(500);
        QVERIFY(writeFile(work.filePath(QStringLiteral("res.bin")), resource));
        const QString text = work.filePath(QStringLiteral("text.hqx"));
        QVERIFY(runBinhex({"-r", "res.bin"}, work.path(), text));
        QCOMPARE(decode(text, work.filePath(QStringLiteral("data.out"))), 0);
        QCOMPARE(readFile(work.filePath(QStringLiteral("data.out"))), QByteArray(""));
        QCOMPARE(readFile(work.filePath(QStringLiteral("res.rsr"))), resource);
    }

private:
    // Runs binhex and writes its text to `text`. binhex starts with its own first line
    // instead of the usual introductory line, which is put back.
    bool runBinhex(const QStringList &args, const QString &workDir, const QString &text) const
    {
        const QString raw = text + QStringLiteral(".raw");
        if (!runPeer(m_binhex, args, workDir, raw))
            return false;
        const QByteArray out = readFile(raw);
        return writeFile(text, QByteArray("(This file must be converted with BinHex 4.0)") + out.mid(out.indexOf('\n')));
    }

    static bool runPeer(const QString &program, const QStringList &args, const QString &workDir, const QString &stdoutFile = {})
    {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        p.setWorkingDirectory(workDir);
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        p.start();
        if (!p.waitForFinished(120000)) {
            qWarning() << program << "did not finish";
            p.kill();
            p.waitForFinished();
            return false;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning() << program << args << "failed:" << p.readAllStandardError();
            return false;
        }
        return true;
    }

    QString m_binhex;
    QString m_hexbin;
};
ONDREL_TEST_CLASS(TestHqxPeers)
#include "tst_hqxpeers.moc"
