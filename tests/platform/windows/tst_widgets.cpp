#include "TestMain.h"
#include "platform/Hourglass.h"
#include "platform/windows/TFProgress.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QTest>

using namespace ondrel;

class TestPlatformWidgets : public QObject {
    Q_OBJECT
private slots:
    void progressWindow();
    void hourglassRestoresOnEveryPath();
};

void TestPlatformWidgets::progressWindow()
{
    TFProgress p;
    QCOMPARE(p.windowTitle(), QStringLiteral("Progress:"));
    auto *gauge = p.findChild<QProgressBar *>(QStringLiteral("Indicador"));
    QVERIFY(gauge);
    QCOMPARE(gauge->minimum(), 0);
    QCOMPARE(gauge->maximum(), 100);
    QVERIFY(!(p.windowFlags() & Qt::WindowCloseButtonHint));
    p.begin();
    QVERIFY(p.isVisible());
    p.setPercent(140);
    QCOMPARE(p.percent(), 100);
    p.setPercent(-3);
    QCOMPARE(p.percent(), 0);
    p.end();
    QVERIFY(!p.isVisible());
}

void TestPlatformWidgets::hourglassRestoresOnEveryPath()
{
    QCOMPARE(Hourglass::depth(), 0);
    {
        Hourglass outer;
        QVERIFY(QGuiApplication::overrideCursor());
        try {
            Hourglass inner;
            QCOMPARE(Hourglass::depth(), 2);
            throw 1;
        } catch (int) {
        }
        QCOMPARE(Hourglass::depth(), 1);
        outer.release();
        outer.release(); // a second release changes nothing
        QCOMPARE(Hourglass::depth(), 0);
    }
    QCOMPARE(Hourglass::depth(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
}

ONDREL_TEST_CLASS(TestPlatformWidgets)
#include "tst_widgets.moc"
