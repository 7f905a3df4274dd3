// The help window's history and the help pages that ship with the program.

#include "TempProfile.h"
#include "TestMain.h"

#include "core/help/HelpHistory.h"
#include "core/config/Settings.h"
#include "shell/TFHTMLHelp.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

using namespace ondrel;
using namespace ondrel::test;

namespace {
QUrl page(int i) { return QUrl::fromLocalFile(QStringLiteral("/help/p%1.htm").arg(i)); }
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void historyKeepsThirtyPages();
    void historyStepsAndBranches();
    void windowFollowsLinks();
    void shippedPagesLinkToPagesThatExist();
};

void TestHelp::historyKeepsThirtyPages()
{
    HelpHistory h;
    QVERIFY(!h.canGoBack() && !h.canGoForward());
    QCOMPARE(h.back(), QUrl());
    for (int i = 1; i <= 35; ++i)
        h.visit(page(i));
    QCOMPARE(h.size(), 30);
    QCOMPARE(h.position(), 29);
    QCOMPARE(h.current(), page(35));
    for (int i = 0; i < 29; ++i)
        h.back();
    QCOMPARE(h.current(), page(6)); // the oldest five are gone
    QVERIFY(!h.canGoBack());
    QCOMPARE(h.back(), QUrl());
}

void TestHelp::historyStepsAndBranches()
{
    HelpHistory h;
    h.visit(page(1));
    h.visit(page(2));
    h.visit(page(3));
    h.visit(page(3)); // the same page again is no new step
    QCOMPARE(h.size(), 3);
    QCOMPARE(h.back(), page(2));
    QVERIFY(h.canGoBack() && h.canGoForward());
    QCOMPARE(h.forward(), page(3));
    QVERIFY(!h.canGoForward());
    QCOMPARE(h.forward(), QUrl());
    h.back();
    h.back();
    h.visit(page(9)); // a new page drops those ahead
    QCOMPARE(h.size(), 2);
    QVERIFY(!h.canGoForward());
    QCOMPARE(h.back(), page(1));
}

void TestHelp::windowFollowsLinks()
{
    TempProfile p;
    p.write(QStringLiteral("program/index.htm"), "<p><a href=\"a.htm\">A</a> <a href=\"http://example.org/\">web</a></p>");
    p.write(QStringLiteral("program/a.htm"), "<p id=\"x\">page A</p>");
    p.startUp();
    TFHTMLHelp w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Ondrel Help"));
    QCOMPARE(w.BClose->text(), QStringLiteral("&Close"));
    QVERIFY(w.BPrevious->isHidden() && w.BNext->isHidden());
    w.show();
    const QUrl index = QUrl::fromLocalFile(settings().HelpIndexFile);
    QCOMPARE(w.Viewer->source(), index);
    QVERIFY(!w.BPrevious->isEnabled() && !w.BNext->isEnabled());

    emit w.Viewer->anchorClicked(QUrl(QStringLiteral("a.htm")));
    QCOMPARE(w.Viewer->source().fileName(), QStringLiteral("a.htm"));
    QVERIFY(w.Viewer->toPlainText().contains(QStringLiteral("page A")));
    QVERIFY(w.BPrevious->isEnabled() && !w.BNext->isEnabled());

    QTest::mouseClick(w.BPrevious, Qt::LeftButton);
    QCOMPARE(w.Viewer->source(), index);
    QVERIFY(!w.BPrevious->isEnabled() && w.BNext->isEnabled());
    QTest::mouseClick(w.BNext, Qt::LeftButton);
    QCOMPARE(w.Viewer->source().fileName(), QStringLiteral("a.htm"));

    // Nothing is fetched from the network.
    emit w.Viewer->anchorClicked(QUrl(QStringLiteral("http://example.org/")));
    QCOMPARE(w.Viewer->source().fileName(), QStringLiteral("a.htm"));
    QCOMPARE(w.history().size(), 2);

    // Showing the window again starts at the index page.
    w.hide();
    w.show();
    QCOMPARE(w.Viewer->source(), index);
}

void TestHelp::shippedPagesLinkToPagesThatExist()
{
    const QDir dir(QStringLiteral(ONDREL_SOURCE_DIR "/app/resources/help"));
    QVERIFY(dir.exists(QStringLiteral("index.htm")));
    const QStringList pages = dir.entryList({QStringLiteral("*.htm")});
    QVERIFY(pages.size() > 3);
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString &name : pages) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(dir.exists(target), qPrintable(name + QStringLiteral(" links to ") + target));
        }
    }
}

ONDREL_TEST_CLASS(TestHelp)

#include "tst_help.moc"
