#include "IndexFixture.h"
#include "NewsWindowFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "compose/windows/ComposeWindows.h"
#include "compose/windows/TFWriting.h"
#include "core/config/Settings.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::news;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A news article sent from the composing window: the posting conversation, 1506, the texts, the news lines.
class TestNewsPosting : public QObject {
    Q_OBJECT
    std::unique_ptr<IndexProfile> m_profile;
    NntpSocket *m_socket = nullptr;
    std::shared_ptr<QByteArrayList> m_commands;
    std::shared_ptr<QByteArray> m_posted;

    QPointer<TFWriting> open(const QString &group, int notify = 0)
    {
        auto *w = qobject_cast<TFWriting *>(WindowRegistry::instance().create(
            QStringLiteral("TFWriting"), {{QStringLiteral("mode"), 1},
                                          {QStringLiteral("to"), group},
                                          {QStringLiteral("subject"), QStringLiteral("plans")},
                                          {QStringLiteral("body"), QStringLiteral("first\n.\nlast")},
                                          {QStringLiteral("notifyWindow"), notify},
                                          {QStringLiteral("notifyNumber"), 3}}));
        w->show();
        w->MemoWrite->document()->setModified(true);
        return w;
    }

private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        registerComposeWindows();
        m_profile = std::make_unique<IndexProfile>(QList<std::pair<QString, QByteArray>>{{QStringLiteral("sent"), {}}});
        Settings &s = settings();
        s.UserName = QStringLiteral("anna");
        s.MailHost = QStringLiteral("example.com");
        s.NewsHost = QStringLiteral("news.test");
        s.NewsPort = 119;
        s.TimeOut = 3000;
        s.SaveSentMail = false;
        TFWriting::setSocketFactory([this]() -> ClientSocket * {
            m_socket = new NntpSocket;
            m_socket->piece = 3;
            m_commands = m_socket->log;
            m_posted = m_socket->posted;
            return m_socket;
        });
    }
    void cleanup()
    {
        TFWriting::setSocketFactory({});
        m_profile.reset();
    }

    void postedAndAnswered()
    {
        ScriptedDialogs dialogs;
        Recorder index(QStringLiteral("TFIndexNN"));
        QPointer<TFWriting> w = open(QStringLiteral("test.alpha"), index.handle);
        QCOMPARE(w->ETo->text(), QStringLiteral("test.alpha"));
        w->Send();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages(), QStringList{"Message sent successfully."}, 5000);
        QCOMPARE(*m_commands, (QByteArrayList{"GROUP test.alpha", "POST", "<article>", "QUIT"}));
        QCOMPARE(index.got.size(), 1);
        QCOMPARE(index.got[0].message, WM::IndexAnswered);
        QCOMPARE(index.got[0].lparam, 3);
        const QByteArray article = *m_posted;
        QVERIFY(article.contains("\r\nFrom: anna@example.com\r\n") || article.startsWith("From: anna@example.com\r\n"));
        QVERIFY(article.contains("\r\nNewsgroups: test.alpha\r\n"));
        QVERIFY(article.contains("\r\nX-Newsreader: Ondrel for Linux V4.0.0\r\n"));
        QVERIFY(article.endsWith("\r\n\r\nfirst\r\n..\r\nlast\r\n.\r\n")); // stuffed on the wire, ended by "."
        QTRY_VERIFY(!w); // closed after sending (the menu's default)
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("postReply");
        QTest::addColumn<QByteArray>("articleReply");
        QTest::addColumn<QString>("text");
        QTest::newRow("440 at POST") << QByteArray("440 Posting not allowed\r\n") << QByteArray()
                                     << QStringLiteral("Posting not allowed in this group!");
        QTest::newRow("441 after the article")
            << QByteArray() << QByteArray("441 Postings to \"test.noposting\" are not allowed here")
            << QStringLiteral("441 Postings to \"test.noposting\" are not allowed here");
    }
    void refusals()
    {
        QFETCH(QByteArray, postReply);
        QFETCH(QByteArray, articleReply);
        QFETCH(QString, text);
        ScriptedDialogs dialogs;
        QPointer<TFWriting> w = open(QStringLiteral("test.noposting"));
        TFWriting::setSocketFactory([&]() -> ClientSocket * {
            m_socket = new NntpSocket;
            if (!postReply.isEmpty())
                m_socket->special["POST"] = postReply;
            if (!articleReply.isEmpty())
                m_socket->articleReply = articleReply;
            m_commands = m_socket->log;
            return m_socket;
        });
        w->Send();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages(), QStringList{text}, 5000);
        QVERIFY(w); // the article stays in its window
        QVERIFY(!m_commands->contains("QUIT"));
        w->MemoWrite->document()->setModified(false);
        w->close();
    }
};

ONDREL_TEST_CLASS(TestNewsPosting)
#include "tst_newsposting.moc"
