#include "TestMain.h"
#include "StoreTestFiles.h"

#include "store/mailbox/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ondrel;
using namespace ondrel::test;

class TestTempFiles : public QObject {
    Q_OBJECT
private slots:
    void windowTempName_data()
    {
        QTest::addColumn<quint64>("handle");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("four-digits") << quint64(1234) << QStringLiteral("^1234_[a-j]{3}\\.[a-j]{3}$");
        QTest::newRow("one-digit") << quint64(7) << QStringLiteral("^7_[a-j]{6}\\.[a-j]{3}$");
        QTest::newRow("seven-digits") << quint64(1234567) << QStringLiteral("^1234567_\\.[a-j]{3}$");
        // Longer handles keep every digit and the "_" that the deletion looks for.
        QTest::newRow("eight-digits") << quint64(12345678) << QStringLiteral("^12345678_[a-j]{3}\\.[a-j]{3}$");
        QTest::newRow("twenty-digits") << quint64(18446744073709551615ULL)
                                       << QStringLiteral("^18446744073709551615_[a-j]{3}\\.[a-j]{3}$");
    }
    void windowTempName()
    {
        QFETCH(quint64, handle);
        QFETCH(QString, pattern);
        const QRegularExpression re(pattern);
        for (int i = 0; i < 20; ++i) {
            const QString name = WindowTempName(handle);
            QVERIFY2(re.match(name).hasMatch(), qPrintable(name));
        }
    }

    void createdFilesArePrivateAndNew()
    {
        QTemporaryDir dir;
        QSet<QString> seen;
        // A seven-digit handle leaves room for only 1000 names: collisions must be drawn again, never reused.
        for (int i = 0; i < 200; ++i) {
            QString path;
            QVERIFY(CreateWindowTempFile(dir.path(), 1234567, path).ok());
            QVERIFY(!seen.contains(path));
            seen.insert(path);
            struct stat st;
            QVERIFY(lstat(QFile::encodeName(path).constData(), &st) == 0);
            QVERIFY(S_ISREG(st.st_mode));
            QCOMPARE(int(st.st_mode & 0777), 0600);
            QCOMPARE(qint64(st.st_size), qint64(0));
        }
        QString path;
        QCOMPARE(CreateWindowTempFile(dir.filePath(QStringLiteral("missing")), 1, path).status, MailboxStatus::WriteError);
        QVERIFY(path.isEmpty());
    }

    void deleteRemovesOnlyTheWindowsFiles_data()
    {
        QTest::addColumn<quint64>("handle");
        QTest::newRow("short-handle") << quint64(12);
        QTest::newRow("long-handle") << quint64(123456789012ULL);
    }
    void deleteRemovesOnlyTheWindowsFiles()
    {
        QFETCH(quint64, handle);
        QTemporaryDir dir;
        const QString digits = QString::number(handle);
        QString a, b;
        QVERIFY(CreateWindowTempFile(dir.path(), handle, a).ok());
        QVERIFY(CreateWindowTempFile(dir.path(), handle, b).ok());
        const QStringList others{digits + QStringLiteral("3_abc.def"), QStringLiteral("9") + digits + QStringLiteral("_abc.def"),
                                 digits + QStringLiteral("x.txt"), QStringLiteral("other.mbx")};
        for (const QString &o : others)
            QVERIFY(writeBytes(dir.filePath(o), "x"));
        QCOMPARE(DeleteWindowTempFiles(dir.path() + QLatin1Char('/'), handle), 2);
        QVERIFY(!QFileInfo::exists(a) && !QFileInfo::exists(b));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        QStringList expected = others;
        expected.sort();
        QCOMPARE(left, expected);
    }

    // No temporary folder (none private could be made): nothing is made or removed in the current folder.
    void noFolderTouchesNothing()
    {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("5_abc.def")), "x"));
        QString path;
        const MailboxResult made = CreateWindowTempFile(QString(), 5, path);
        const int removed = DeleteWindowTempFiles(QString(), 5);
        QDir::setCurrent(old);
        QCOMPARE(made.status, MailboxStatus::WriteError);
        QCOMPARE(removed, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("5_abc.def")});
    }
};
ONDREL_TEST_CLASS(TestTempFiles)

#include "tst_tempfiles.moc"
