#include "TestMain.h"

#include "core/desktop/ExternalUrl.h"

#include <QProcess>
#include <QTest>

using namespace ondrel;

// mailto: and news: links as the desktop hands them over.
class TestExternalUrl : public QObject
{
    Q_OBJECT
private slots:
    void mailto_data();
    void mailto();
    void refused_data();
    void refused();
    void news_data();
    void news();
    void windowArgs();
    void tool_data();
    void tool();
};

void TestExternalUrl::mailto_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QStringList>("cc");
    QTest::addColumn<QStringList>("bcc");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    const QStringList none;
    QTest::newRow("bare address") << "mailto:a@b.example" << QStringList{"a@b.example"} << none << none << "" << "";
    QTest::newRow("scheme in capitals") << "MAILTO:a@b" << QStringList{"a@b"} << none << none << "" << "";
    QTest::newRow("two addresses, encoded comma and blank")
        << "mailto:a@b,%20c@d" << QStringList{"a@b", "c@d"} << none << none << "" << "";
    QTest::newRow("subject, cc, body")
        << "mailto:a@b?subject=Hello%20there&cc=x@y,z@w&body=line%201"
        << QStringList{"a@b"} << QStringList{"x@y", "z@w"} << none << "Hello there" << "line 1";
    QTest::newRow("header names in any case, bcc")
        << "mailto:a@b?SUBJECT=s&Bcc=hidden@x" << QStringList{"a@b"} << none << QStringList{"hidden@x"} << "s" << "";
    QTest::newRow("no path, to field only")
        << "mailto:?to=a@b&to=c@d" << QStringList{"a@b", "c@d"} << none << none << "" << "";
    QTest::newRow("body keeps its line breaks")
        << "mailto:a@b?body=one%0D%0Atwo%0Athree%0D" << QStringList{"a@b"} << none << none << "" << "one\ntwo\nthree\n";
    QTest::newRow("UTF-8 subject") << "mailto:a@b?subject=Gr%C3%BC%C3%9Fe" << QStringList{"a@b"} << none << none
                                   << QString::fromUtf8("Grüße") << "";
    QTest::newRow("encoded ampersand and equals stay in the value")
        << "mailto:a@b?subject=a%26b%3Dc&body=x" << QStringList{"a@b"} << none << none << "a&b=c" << "x";
    QTest::newRow("unknown and unsafe fields ignored")
        << "mailto:a@b?X-Mailer=evil&in-reply-to=%3Cx@y%3E&subject=s" << QStringList{"a@b"} << none << none << "s" << "";
    QTest::newRow("plus stays a plus") << "mailto:a+tag@b?subject=1+1" << QStringList{"a+tag@b"} << none << none
                                       << "1+1" << "";
}

void TestExternalUrl::mailto()
{
    QFETCH(QString, link);
    const ExternalUrlParse p = parseExternalUrl(link);
    QVERIFY2(p.url.has_value(), qPrintable(p.error));
    QCOMPARE(p.url->kind, ExternalUrl::Kind::Mail);
    QTEST(p.url->to, "to");
    QTEST(p.url->cc, "cc");
    QTEST(p.url->bcc, "bcc");
    QTEST(p.url->subject, "subject");
    QTEST(p.url->body, "body");
}

// A line break in any header field would let a link write header lines of
// its own: the whole link is refused, whichever field carries it.
void TestExternalUrl::refused_data()
{
    QTest::addColumn<QString>("link");
    for (const char *breakCode : {"%0D%0A", "%0A", "%0d", "\r\n", "\n"}) {
        const QString b = QString::fromLatin1(breakCode);
        const QString tag = QString::fromLatin1(QByteArray(breakCode).toPercentEncoding());
        const auto row = [&](const char *where, const QString &link) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(where), tag))) << link;
        };
        row("address", "mailto:a@b" + b + "Bcc:%20spy@x");
        row("subject", "mailto:a@b?subject=hi" + b + "Bcc:%20spy@x");
        row("cc", "mailto:a@b?cc=x@y" + b + "X:1");
        row("bcc", "mailto:a@b?bcc=x@y" + b);
        row("to field", "mailto:?to=x@y" + b + "Subject:%20x");
        row("unknown field", "mailto:a@b?x-anything=v" + b + "X:1&body=fine");
        row("field name", "mailto:a@b?sub" + b + "ject=v");
        row("news group", "news:misc" + b + "x");
    }
    QTest::newRow("bad escape") << "mailto:a@b?subject=%zz";
    QTest::newRow("cut escape") << "mailto:a@b?subject=%4";
    QTest::newRow("other scheme") << "http://example.org/";
    QTest::newRow("news article") << "news:1234@example.org";
    QTest::newRow("news wildcard") << "news:*";
    QTest::newRow("news empty") << "news:";
    QTest::newRow("news bad port") << "news://host:99999/misc";
    QTest::newRow("news user in server") << "news://user@host/misc";
}

void TestExternalUrl::refused()
{
    QFETCH(QString, link);
    const ExternalUrlParse p = parseExternalUrl(link);
    QVERIFY(!p.url.has_value());
    QVERIFY(!p.error.isEmpty());
}

void TestExternalUrl::news_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("group") << "news:comp.lang.c" << "comp.lang.c" << "" << 0;
    QTest::newRow("server and group") << "news://news.example.org/misc" << "misc" << "news.example.org" << 0;
    QTest::newRow("server, port, group") << "news://127.0.0.1:10119/test.alpha" << "test.alpha" << "127.0.0.1" << 10119;
    QTest::newRow("IPv6 server") << "news://[::1]:119/misc" << "misc" << "::1" << 119;
    QTest::newRow("encoded group") << "news:test.beta%2Egamma" << "test.beta.gamma" << "" << 0;
}

void TestExternalUrl::news()
{
    QFETCH(QString, link);
    const ExternalUrlParse p = parseExternalUrl(link);
    QVERIFY2(p.url.has_value(), qPrintable(p.error));
    QCOMPARE(p.url->kind, ExternalUrl::Kind::News);
    QTEST(p.url->group, "group");
    QTEST(p.url->host, "host");
    QTEST(p.url->port, "port");
}

// The arguments the composing window and the group index take.
void TestExternalUrl::windowArgs()
{
    const ExternalUrl plain = *parseExternalUrl("mailto:a@b,c@d?subject=s&body=x%0Ay").url;
    QCOMPARE(windowForUrl(plain), QStringLiteral("TFWriting"));
    const QVariantMap a = windowArgsForUrl(plain);
    QCOMPARE(a.value("mode").toInt(), 0);
    QCOMPARE(a.value("origin").toInt(), 0);
    QCOMPARE(a.value("to").toString(), QStringLiteral("a@b, c@d"));
    QCOMPARE(a.value("subject").toString(), QStringLiteral("s"));
    QCOMPARE(a.value("body").toString(), QStringLiteral("x\ny"));
    QVERIFY(!a.contains("ccList"));

    const QVariantMap c = windowArgsForUrl(*parseExternalUrl("mailto:a@b?cc=x@y&bcc=z@w").url);
    QCOMPARE(c.value("toList").toStringList(), QStringList{"a@b"});
    QCOMPARE(c.value("ccList").toStringList(), QStringList{"x@y"});
    QCOMPARE(c.value("bccList").toStringList(), QStringList{"z@w"});

    const ExternalUrl news = *parseExternalUrl("news://h/test.alpha").url;
    QCOMPARE(windowForUrl(news), QStringLiteral("TFIndexNN"));
    QCOMPARE(windowArgsForUrl(news), (QVariantMap{{"group", QStringLiteral("test.alpha")}}));
}

// ondrel-tool link parse: the fields one a line, exit 1 for a refused link, 2 for bad usage.
void TestExternalUrl::tool_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("mail") << QStringList{"link", "parse", "mailto:a@b?cc=c@d&subject=Hi&body=x%0Ay"} << 0
                          << QByteArray("kind\tmail\nto\ta@b\ncc\tc@d\nsubject\tHi\nbody\tx\\ny\n");
    QTest::newRow("news") << QStringList{"link", "parse", "news://h:10119/misc"} << 0
                          << QByteArray("kind\tnews\ngroup\tmisc\nhost\th\nport\t10119\n");
    QTest::newRow("refused") << QStringList{"link", "parse", "mailto:a@b?subject=x%0D%0ABcc:%20c@d"} << 1 << QByteArray();
    QTest::newRow("usage") << QStringList{"link", "parse"} << 2 << QByteArray();
}

void TestExternalUrl::tool()
{
#ifndef ONDREL_TOOL_PATH
    QSKIP("ondrel-tool is not built");
#else
    QFETCH(QStringList, args);
    QProcess p;
    p.start(QStringLiteral(ONDREL_TOOL_PATH), args);
    QVERIFY(p.waitForFinished(30000));
    QTEST(p.exitCode(), "status");
    QTEST(p.readAllStandardOutput(), "output");
#endif
}

ONDREL_TEST_CLASS(TestExternalUrl)
#include "tst_externalurl.moc"
