#include "Pop3Fixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/pop3/Pop3RetrieveAll.h"
#include "servers/pop3/RetrieveStore.h"
#include "store/mailbox/Mailbox.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::pop3;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The store as it must read after the messages were retrieved.
QByteArray storeOf(const QList<Message> &box)
{
    QByteArray out;
    for (const Message &m : box)
        out += "+OK message (" + QByteArray::number(m.text().size()) + " octets)\r\n"
               + EscapeForStore(stuffed(m.text())) + ".\r\n";
    return out;
}

struct Run {
    Pop3Socket *socket = new Pop3Socket;
    Pop3RetrieveAll session{socket};
    QSignalSpy failed{&session, &Conversation::failed};
    QSignalSpy finished{&session, &Conversation::finished};
    QTemporaryDir dir;
    QString store = dir.filePath(QStringLiteral("anna.box"));

    explicit Run(int messages, int piece = 0)
    {
        socket->piece = piece;
        for (int i = 1; i <= messages; ++i)
            socket->box.append(message(i));
    }
    void start(bool del) { session.start("pop.test", 110, "anna", "Secret-1", store, del, 2000); }
    bool ended() { return QTest::qWaitFor([this] { return session.isEnded(); }, 3000); }
};

QByteArrayList retrieveCommands(int count, bool del, bool stat = true)
{
    QByteArrayList out{"user anna", "pass Secret-1"};
    if (stat)
        out << "stat";
    for (int i = 1; i <= count; ++i)
        out << "retr " + QByteArray::number(i);
    for (int i = 1; del && i <= count; ++i)
        out << "dele " + QByteArray::number(i);
    return out << "quit";
}

} // namespace

// The retrieve-all session: every message into the store, deletions only after all are stored.
class TestPop3RetrieveAll : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void retrievesAll_data();
    void retrievesAll();
    void countFromPass();
    void storeKeepsMessagesApart();
    void cutAnywhereDeletesNothingUnstored();
    void writeErrorDeletesNothing();
    void onlyNewMessages_data();
    void onlyNewMessages();
    void retrSize_data();
    void retrSize();
    void storeIndex();
};

void TestPop3RetrieveAll::retrievesAll_data()
{
    QTest::addColumn<bool>("del");
    QTest::addColumn<int>("piece");
    for (int piece : {0, 1, 7, 300})
        for (bool del : {false, true})
            QTest::newRow(QByteArray((del ? "mode 2" : "mode 1") + QByteArray(" / pieces ") + QByteArray::number(piece))
                              .constData())
                << del << piece;
}

void TestPop3RetrieveAll::retrievesAll()
{
    QFETCH(bool, del);
    QFETCH(int, piece);
    ScriptedDialogs dialogs;
    Run run(3, piece);
    const QList<Message> box = run.socket->box;
    QSignalSpy statuses(&run.session, &Pop3RetrieveAll::status);
    run.start(del);
    QVERIFY(run.ended());
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(run.socket->commands, retrieveCommands(3, del));
    QCOMPARE(readAll(run.store), storeOf(box));
    QCOMPARE(run.socket->box.size(), del ? 0 : 3);
    QCOMPARE(statuses.first().first().toString(), QStringLiteral("Getting message number: 1 (3)"));
    QCOMPARE(statuses.last().first().toString(), QStringLiteral("All retrieved!"));
    // Mode 1 again appends the same messages once more.
    if (!del) {
        Pop3RetrieveAll again(new Pop3Socket);
        auto *s = static_cast<Pop3Socket *>(again.socket());
        s->box = box;
        again.start("pop.test", 110, "anna", "Secret-1", run.store, false, 2000);
        QVERIFY(QTest::qWaitFor([&] { return again.isEnded(); }, 3000));
        QCOMPARE(readAll(run.store), storeOf(box) + storeOf(box));
    }
}

void TestPop3RetrieveAll::countFromPass()
{
    ScriptedDialogs dialogs;
    Run run(3);
    run.socket->passReply = "+OK 3 messages";
    run.start(false);
    QVERIFY(run.ended());
    QCOMPARE(run.socket->commands, retrieveCommands(3, false, false));
}

void TestPop3RetrieveAll::storeKeepsMessagesApart()
{
    ScriptedDialogs dialogs;
    Run run(2);
    run.socket->box[0].body = ".\r\n..x\r\n+OK message (9 octets)\r\nend\r\n";
    run.start(true);
    QVERIFY(run.ended());
    qint64 count = 0;
    QVERIFY(CountMessages(run.store, StoreSeparator, count).ok());
    QCOMPARE(count, 2);
    QVERIFY(readAll(run.store).contains("\r\n +OK message (9 octets)\r\n"));
    QList<IndexRow> rows;
    QVERIFY(IndexStore(run.store, count, rows).ok());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].subject, QStringLiteral("Note 2"));
}

// The server goes away at random points of the transfer: no DELE before every message is on disk.
void TestPop3RetrieveAll::cutAnywhereDeletesNothingUnstored()
{
    for (int round = 0; round < 20; ++round) {
        ScriptedDialogs dialogs;
        Run run(3, 1 + int(QRandomGenerator::global()->bounded(40)));
        const QList<Message> box = run.socket->box;
        const int total = int(storeOf(box).size()) + 120;
        const int cutAfter = int(QRandomGenerator::global()->bounded(total));
        int sent = 0;
        // Count the bytes the client receives; close when the cut is reached.
        QObject::connect(run.socket, &ClientSocket::readyRead, run.socket, [&] {
            sent += int(run.socket->bytesAvailable());
            if (sent >= cutAfter && run.socket->isConnected())
                QTimer::singleShot(0, run.socket, [&] { run.socket->serverCloses(); });
        });
        run.start(true);
        QVERIFY(run.ended());
        const QByteArrayList &c = run.socket->commands;
        const qsizetype firstDele = c.indexOf("dele 1");
        if (firstDele >= 0) // deletions come only after the whole store was written
            QCOMPARE(readAll(run.store), storeOf(box));
        if (run.finished.count() == 1)
            QVERIFY(run.socket->box.isEmpty());
        else
            QCOMPARE(run.socket->box.size(), 3); // no QUIT answered: the server keeps everything
        // Whatever is in the store is whole messages.
        const QByteArray stored = readAll(run.store);
        QVERIFY(storeOf(box).startsWith(stored));
        QVERIFY(stored.isEmpty() || stored.endsWith("\r\n.\r\n"));
    }
}

void TestPop3RetrieveAll::writeErrorDeletesNothing()
{
    ScriptedDialogs dialogs;
    Run run(2);
    run.store = run.dir.filePath(QStringLiteral("missing/anna.box"));
    run.start(true);
    QVERIFY(run.ended());
    QCOMPARE(run.failed.count(), 1);
    QCOMPARE(run.failed.first().first().value<Failure>(), (Failure{Failure::Kind::Local, "Error writing to file!"}));
    QCOMPARE(run.socket->commands, (QByteArrayList{"user anna", "pass Secret-1", "stat", "retr 1"}));
    QCOMPARE(run.socket->box.size(), 2);
}

void TestPop3RetrieveAll::onlyNewMessages_data()
{
    QTest::addColumn<bool>("uidl"); // the server answers UIDL
    QTest::newRow("server with UIDL") << true;
    QTest::newRow("server without UIDL: every message") << false;
}

// Mode 1 with the UID list: a second session fetches only the message that came meanwhile.
void TestPop3RetrieveAll::onlyNewMessages()
{
    QFETCH(bool, uidl);
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("anna.box"));
    const QString uids = dir.filePath(QStringLiteral("anna.uidl"));
    QList<Message> box{message(1), message(2)};
    for (int round = 0; round < 2; ++round) {
        auto *socket = new Pop3Socket;
        socket->box = box;
        if (!uidl)
            socket->special["uidl"] = "-ERR Unknown command: UIDL\r\n";
        Pop3RetrieveAll session(socket);
        session.setUidFile(uids);
        session.start("pop.test", 110, "anna", "Secret-1", store, false, 2000);
        QVERIFY(QTest::qWaitFor([&] { return session.isEnded(); }, 3000));
        QVERIFY(session.failure().text.isEmpty());
        QByteArrayList fetched;
        for (const QByteArray &c : socket->commands)
            if (c.startsWith("retr "))
                fetched << c;
        if (round == 0)
            QCOMPARE(fetched, (QByteArrayList{"retr 1", "retr 2"}));
        else
            QCOMPARE(fetched, uidl ? QByteArrayList{"retr 3"} : (QByteArrayList{"retr 1", "retr 2", "retr 3"}));
        box.append(message(3));
    }
    QList<Message> once{message(1), message(2)};
    const QList<Message> all = once + QList<Message>{message(3)};
    QCOMPARE(readAll(store), uidl ? storeOf(all) : storeOf(once) + storeOf(all));
}

void TestPop3RetrieveAll::retrSize_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<qint64>("size"); // -1: none
    QTest::newRow("Dovecot") << QByteArray("+OK 282 octets") << qint64(282);
    QTest::newRow("parenthesis") << QByteArray("+OK message (1234 octets)") << qint64(1234);
    QTest::newRow("parenthesis first") << QByteArray("+OK 7 x (99 octets)") << qint64(99);
    QTest::newRow("no number") << QByteArray("+OK here it comes") << qint64(-1);
}

void TestPop3RetrieveAll::retrSize()
{
    QFETCH(QByteArray, status);
    QFETCH(qint64, size);
    QCOMPARE(RetrSize(status).value_or(-1), size);
}

void TestPop3RetrieveAll::storeIndex()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.box"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("+OK message (120 octets)\r\nSubject: One\r\nFrom: \"Anna\" <a@x>\r\n\r\nSubject: body\r\n.\r\n"
            "+OK message\r\nDate: 9 Jul 1997 1:2:3\r\n\r\n.\r\n");
    f.close();
    QList<IndexRow> rows;
    QVERIFY(IndexStore(path, 2, rows).ok());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].cells(), (QStringList{"1", "120", "------", "*** No Date ***", "Anna <a@x>", "One"}));
    QCOMPARE(rows[1].cells(), (QStringList{"2", "?", "------", "09 Jul 97", "*** No From ***", "*** No Subject ***"}));
}

ONDREL_TEST_CLASS(TestPop3RetrieveAll)

#include "tst_pop3retrieve.moc"
