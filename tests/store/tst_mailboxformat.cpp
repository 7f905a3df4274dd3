#include "TestMain.h"
#include "ReferenceLines.h"
#include "StoreTestFiles.h"

#include "store/mailbox/FileHandle.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MboxLineReader.h"
#include "store/mailbox/SeparatorScanner.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

QList<qint64> referenceSeparators(const QByteArray &bytes, const QByteArray &prefix)
{
    QList<qint64> offsets;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((i == 0 || bytes[i - 1] == '\n') && bytes.mid(i).startsWith(prefix))
            offsets << i;
    }
    return offsets;
}

// Bytes made of pieces that stress line ends and separators at every offset.
QByteArray randomMailboxBytes(QRandomGenerator &rng, int pieces)
{
    static const QByteArray parts[] = {"From ", "From", "\n", "\r\n", "\r", "x", "rom ", " From ", "F",
                                       "Subject: a\r\n", "\n\n", "+OK message (12 octets)\r\n", "long line text"};
    QByteArray out;
    for (int i = 0; i < pieces; ++i)
        out += parts[rng.bounded(int(std::size(parts)))];
    return out;
}

} // namespace

// The two readers under every mailbox operation: lines in pieces, and the search for separator lines.
class TestMailboxReading : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("bufferSize");
        QTest::newRow("crlf") << QByteArray("a\r\nbb\r\n") << 16;
        QTest::newRow("lf") << QByteArray("a\nbb\n") << 16;
        QTest::newRow("no-final-line-end") << QByteArray("a\r\nlast") << 16;
        QTest::newRow("lone-cr-is-no-line-end") << QByteArray("a\rb\r\nc\r") << 16;
        QTest::newRow("empty-lines") << QByteArray("\n\r\n\n") << 16;
        QTest::newRow("crlf-split-between-reads") << QByteArray("0123456789abcde\r\nnext\r\n") << 16;
        QTest::newRow("line-of-many-buffers") << QByteArray(100, 'x') + "\r\n" + QByteArray(33, 'y') << 16;
        QTest::newRow("nul-bytes") << QByteArray("a\0b\r\n\0\n", 7) << 16;
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, bufferSize);
        QCOMPARE(readAll(bytes, bufferSize), referenceLines(bytes));
    }

    void firstPieceHoldsTheLineStart()
    {
        // Separator tests look only at a line's first piece: it holds bufferSize - 1 bytes of a long line.
        const QString path = m_dir.filePath(QStringLiteral("long"));
        QVERIFY(writeBytes(path, QByteArray(5, 'a') + "\n" + QByteArray(50, 'b') + "\n"));
        FileHandle f = FileHandle::openRead(path);
        MboxLineReader reader(f, 16);
        MboxLineReader::Piece p;
        QVERIFY(reader.next(p));
        QVERIFY(p.first && p.last);
        QVERIFY(reader.next(p));
        QVERIFY(p.first && !p.last);
        QCOMPARE(p.text.size(), 15);
    }

    void randomInputAgreesWithReference()
    {
        QRandomGenerator rng(4711);
        for (int round = 0; round < 300; ++round) {
            const QByteArray bytes = randomMailboxBytes(rng, 1 + rng.bounded(80));
            const int bufferSize = 16 + rng.bounded(48);
            QCOMPARE(readAll(bytes, bufferSize), referenceLines(bytes));
            for (const QByteArray &prefix : {QByteArray("From "), QByteArray("+OK message")})
                QCOMPARE(scanAll(bytes, prefix, bufferSize), referenceSeparators(bytes, prefix));
        }
    }

private:
    QList<QByteArray> readAll(const QByteArray &bytes, int bufferSize)
    {
        const QString path = m_dir.filePath(QStringLiteral("lines"));
        writeBytes(path, bytes);
        FileHandle f = FileHandle::openRead(path);
        MboxLineReader reader(f, bufferSize);
        QList<QByteArray> lines;
        QByteArray line;
        while (reader.readLine(line))
            lines << line;
        return lines;
    }

    QList<qint64> scanAll(const QByteArray &bytes, const QByteArray &prefix, int bufferSize)
    {
        const QString path = m_dir.filePath(QStringLiteral("scan"));
        writeBytes(path, bytes);
        FileHandle f = FileHandle::openRead(path);
        QList<qint64> offsets;
        ScanSeparators(f, prefix, [&](qint64 o) { offsets << o; return true; }, bufferSize);
        return offsets;
    }

    QTemporaryDir m_dir;
};
ONDREL_TEST_CLASS(TestMailboxReading)

class TestMailboxFormat : public QObject {
    Q_OBJECT
private slots:
    void separatorLine_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("monday-march") << QByteArray("user@smtp.example") << QDateTime(QDate(1997, 3, 3), QTime(10, 15, 0))
                                      << QByteArray("From user@smtp.example Mon Mar 03 10:15:00 1997");
        QTest::newRow("two-digit-fields-padded") << QByteArray("a@b") << QDateTime(QDate(2023, 12, 31), QTime(1, 2, 3))
                                                 << QByteArray("From a@b Sun Dec 31 01:02:03 2023");
        QTest::newRow("line-breaks-in-address-dropped") << QByteArray("a\r\nFrom b") << QDateTime(QDate(2001, 7, 4), QTime(23, 59, 59))
                                                        << QByteArray("From aFrom b Wed Jul 04 23:59:59 2001");
    }
    void separatorLine()
    {
        QFETCH(QByteArray, address);
        QFETCH(QDateTime, when);
        QFETCH(QByteArray, expected);
        // English names whatever the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QByteArray line = MakeSeparatorLine(address, when);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(line, expected);
    }

    void validFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blanks-and-digits") << QStringLiteral("my mail 2024") << true;
        QTest::newRow("255-characters") << QString(255, QLatin1Char('a')) << true;
        QTest::newRow("256-characters") << QString(256, QLatin1Char('a')) << false;
        QTest::newRow("empty") << QString() << false;
        for (const char *c : {"\"", "*", "/", ":", "<", ">", "?", "\\", "|"})
            QTest::addRow("holds-%s", c) << (QStringLiteral("a") + QLatin1String(c) + QStringLiteral("b")) << false;
        // Characters that change how a name is shown, or show as nothing.
        QTest::newRow("non-ascii-letters") << QStringLiteral("Entw\u00fcrfe") << true;
        QTest::newRow("bidi-override") << QStringLiteral("box\u202Exbm.exe") << false;
        QTest::newRow("bidi-isolate") << QStringLiteral("box\u2067x") << false;
        QTest::newRow("bidi-mark") << QStringLiteral("box\u200Fx") << false;
        QTest::newRow("c1-control") << QStringLiteral("box\u0085x") << false;
        QTest::newRow("c0-control") << QStringLiteral("box\tx") << false;
    }
    void validFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ValidFileName(name), valid);
    }

    void countMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<qint64>("count");
        const QByteArray mbx("From ");
        QTest::newRow("empty-file") << QByteArray() << mbx << qint64(0);
        QTest::newRow("no-separator") << QByteArray("Subject: x\r\n\r\nbody\r\n") << mbx << qint64(0);
        QTest::newRow("other-letter-case") << QByteArray("from a\r\nFROM b\r\nFrom:c\r\n") << mbx << qint64(0);
        QTest::newRow("column-2") << QByteArray("x\r\n From a\r\n") << mbx << qint64(0);
        QTest::newRow("three-crlf") << QByteArray("From a\r\nx\r\nFrom b\r\n\r\nFrom c\r\ny") << mbx << qint64(3);
        QTest::newRow("three-lf-with-preamble") << QByteArray("pre\nFrom a\nFrom b\nFrom c\n") << mbx << qint64(3);
        QTest::newRow("escaped-body-line") << QByteArray("From a\r\n From b\r\n") << mbx << qint64(1);
        QTest::newRow("cr-only-is-no-line-end") << QByteArray("From a\rFrom b\r") << mbx << qint64(1);
        QTest::newRow("store") << QByteArray("+OK message 1 (10 octets)\r\nx\r\n.\r\n+OK message 2 (3 octets)\r\n.\r\n")
                               << QByteArray("+OK message") << qint64(2);
    }
    void countMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, prefix);
        QFETCH(qint64, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("box.mbx"));
        QVERIFY(writeBytes(path, bytes));
        qint64 n = -1;
        QVERIFY(CountMessages(path, prefix, n).ok());
        QCOMPARE(n, count);
    }

    void countMissingFileIsAReadError()
    {
        qint64 n = -1;
        const MailboxResult r = CountMessages(QStringLiteral("/nonexistent/box.mbx"), MailboxSeparator, n);
        QCOMPARE(r.status, MailboxStatus::ReadError);
        QCOMPARE(MailboxStatusText(r.status), QStringLiteral("Error reading from file!"));
        QCOMPARE(n, qint64(0));
    }
};
ONDREL_TEST_CLASS(TestMailboxFormat)

#include "tst_mailboxformat.moc"
