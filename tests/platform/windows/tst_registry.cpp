#include "TestMain.h"
#include "platform/Strings.h"
#include "platform/StringIds.h"
#include "platform/windows/WindowRegistry.h"

#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <QWidget>

using namespace ondrel;

namespace {
struct Receiver : QWidget, MessageReceiver {
    QList<WindowMessage> got;
    qintptr windowMessage(const WindowMessage &m) override
    {
        got << m;
        return m.message == WM::IndexGoto ? m.lparam + 1 : 1;
    }
};
}

class TestWindowRegistry : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { WindowRegistry::instance().clear(); }
    void sendReachesTheLiveWindowOnly();
    void walkByClassInCreationOrder();
    void factoriesOpenWindowsByName();
};

void TestWindowRegistry::sendReachesTheLiveWindowOnly()
{
    auto &reg = WindowRegistry::instance();
    auto *w = new Receiver;
    const int h = reg.add(w, QStringLiteral("TFIndexFolder"), w);
    QVERIFY(h > 0);
    QCOMPARE(reg.send(h, WM::IndexGoto, 7, 41), qintptr(42));
    QCOMPARE(reg.send(h, WM::ReaderLoad, 3, 0, QStringLiteral("/tmp/x")), qintptr(1));
    QCOMPARE(w->got.size(), 2);
    QCOMPARE(w->got[1].text, QStringLiteral("/tmp/x"));
    delete w;
    QVERIFY(!reg.isLive(h));
    QCOMPARE(reg.send(h, WM::IndexGoto, 0, 1), qintptr(0)); // a closed window: nothing happens
    QCOMPARE(reg.send(9999, WM::LoginOk), qintptr(0));
}

void TestWindowRegistry::walkByClassInCreationOrder()
{
    auto &reg = WindowRegistry::instance();
    Receiver a, b, c;
    const int ha = reg.add(&a, QStringLiteral("TFReading"), &a);
    const int hb = reg.add(&b, QStringLiteral("TFWriting"), &b);
    const int hc = reg.add(&c, QStringLiteral("TFReading"), &c);
    QCOMPARE(reg.windowsOfClass(QStringLiteral("TFReading")), (QList<int>{ha, hc}));
    QCOMPARE(reg.windowsOfClass(), (QList<int>{ha, hb, hc}));
    QCOMPARE(reg.single(QStringLiteral("TFWriting")), &b);
    QCOMPARE(reg.single(QStringLiteral("TFNone")), nullptr);
    QCOMPARE(reg.handleOf(&c), hc);
    QCOMPARE(reg.className(hb), QStringLiteral("TFWriting"));
    reg.remove(ha);
    QCOMPARE(reg.windowsOfClass(QStringLiteral("TFReading")), QList<int>{hc});
}

void TestWindowRegistry::factoriesOpenWindowsByName()
{
    auto &reg = WindowRegistry::instance();
    QCOMPARE(reg.create(QStringLiteral("TFNone")), nullptr);
    reg.registerFactory(QStringLiteral("TFReading"), [](const WindowArgs &args) {
        auto *w = new QWidget;
        w->setObjectName(args.value(QStringLiteral("name")).toString());
        return w;
    });
    std::unique_ptr<QWidget> w(reg.create(QStringLiteral("TFReading"), {{QStringLiteral("name"), QStringLiteral("r1")}}));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("r1"));
}

class TestStrings : public QObject {
    Q_OBJECT
private slots:
    void compiledInTable();
    void translationFile();
};

void TestStrings::compiledInTable()
{
    Strings::load();
    QCOMPARE(Strings::text(Str::Progress), QStringLiteral("Progress:"));
    QCOMPARE(Strings::text(380), QStringLiteral("Pass \"From\" line to SMTP daemon"));
    QCOMPARE(Strings::text(Str::ApplicationTitle), QStringLiteral("Ondrel 4.0 (for Linux)"));
    QCOMPARE(Strings::text(-1), QString());
    QCOMPARE(Strings::text(450), QString());
}

void TestStrings::translationFile()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("strings.tsv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("# comment\n416\tFortschritt:\n1\t&Gut\\tja\\n\r\n999\tignored\nnotanumber\tx\n");
    f.close();
    QVERIFY(Strings::loadFrom(f.fileName()));
    QCOMPARE(Strings::text(416), QStringLiteral("Fortschritt:"));
    QCOMPARE(Strings::text(1), QStringLiteral("&Gut\tja\n"));
    QCOMPARE(Strings::text(2), QString()); // not in the translation
    QVERIFY(!Strings::loadFrom(dir.filePath(QStringLiteral("missing.tsv"))));
    Strings::load();
    QCOMPARE(Strings::text(416), QStringLiteral("Progress:"));
}

ONDREL_TEST_CLASS(TestWindowRegistry)
ONDREL_TEST_CLASS(TestStrings)
#include "tst_registry.moc"
