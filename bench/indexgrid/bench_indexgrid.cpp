// Opens a generated mailbox in the local index window (offscreen) and times it against the plain
// CountMessages + index pass over the same file, in the same run; sorts the rows by date and by subject;
// reports the memory the open window adds per 1,000 rows.
//
// usage: bench_indexgrid [messages (100000)] [size-MiB (1024)] [rounds (3)] [work-dir]

#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MailboxIndex.h"
#include "store/grid/SortGrid.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/indexfolder/TFIndexFolder.h"

#include "platform/Dialogs.h"
#include "core/config/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

using namespace ondrel;

namespace {

// Answers nothing and shows nothing: a benchmark must not block on a box.
class SilentDialogs : public Dialogs {
public:
    void message(const QString &t) override { std::fprintf(stderr, "message: %s\n", qPrintable(t)); }
    Answer ask(Kind, const QString &, const QString &, Buttons) override { return Answer::No; }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseDirectory(const QString &, const QString &) override { return {}; }
};

qint64 rssKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A mailbox of n messages of about bytes / n bytes each: dates across two centuries, varied senders and
// subjects, some sent by the user.
bool generate(const QString &path, int n, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const words[] = {"report", "meeting", "budget", "Re:", "holiday", "draft", "invoice",
                                        "Fwd:", "lunch", "server", "backup", "release", "question", "photos"};
    QRandomGenerator rng(42);
    const qint64 perMessage = qMax<qint64>(400, bytes / qMax(1, n));
    const QByteArray bodyLine(71, 'x');
    QByteArray buf;
    buf.reserve(1 << 22);
    for (int i = 1; i <= n; ++i) {
        const int year = 1995 + int(rng.bounded(32));
        const QByteArray date = QByteArray::number(1 + rng.bounded(28)) + ' ' + months[rng.bounded(12)] + ' '
                              + QByteArray::number(year) + " 10:15:00 +0100";
        const bool sent = rng.bounded(10) == 0;
        const QByteArray who = "user" + QByteArray::number(rng.bounded(5000)) + "@example.com";
        const qsizetype start = buf.size();
        buf += "From " + (sent ? QByteArray("me@smtp.example") : who) + " Mon Mar 03 10:15:00 1997\r\n";
        buf += "Received: from relay.example.com by mx.example.com; " + date + "\r\n";
        buf += "Date: Mon, " + date + "\r\n";
        buf += "From: \"User " + QByteArray::number(i) + "\" <" + who + ">\r\n";
        buf += "To: someone" + QByteArray::number(rng.bounded(100)) + "@example.org\r\n";
        buf += QByteArray("Subject: ") + words[rng.bounded(14)] + ' ' + words[rng.bounded(14)] + ' '
             + QByteArray::number(i) + "\r\n";
        buf += "Message-ID: <" + QByteArray::number(i) + "@example.com>\r\n\r\n";
        while (buf.size() - start + bodyLine.size() + 2 < perMessage)
            buf += bodyLine + "\r\n";
        if (buf.size() > (1 << 22) - 2 * perMessage - 1024) {
            if (f.write(buf) != buf.size())
                return false;
            buf.clear();
        }
    }
    return f.write(buf) == buf.size();
}

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int messages = argc > 1 ? std::atoi(argv[1]) : 100000;
    const qint64 mib = argc > 2 ? std::atoll(argv[2]) : 1024;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    QTemporaryDir tmp(argc > 4 ? QString::fromLocal8Bit(argv[4]) + QStringLiteral("/benchXXXXXX") : QString());
    if (!tmp.isValid())
        return 1;
    SilentDialogs dialogs;
    Dialogs::install(&dialogs);

    Settings &s = settings();
    s.UserDir = tmp.path();
    s.TmpDirectory = tmp.path() + QStringLiteral("/tmp");
    ensurePrivateDirectory(s.TmpDirectory);
    s.UserName = QStringLiteral("me");
    s.SmtpHost = QStringLiteral("smtp.example");
    s.MailboxNames = {QStringLiteral("default")};
    s.DefMailbox = 0;
    s.DeleteQuestion = false;
    const QString path = tmp.path() + QStringLiteral("/default.mbx");

    QElapsedTimer t;
    t.start();
    if (!generate(path, messages, mib << 20)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 size = QFileInfo(path).size();
    std::printf("mailbox: %lld bytes, %d messages (generated in %.1f s)\n", size, messages, seconds(t));
    { // warm the page cache for both contenders
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        while (!f.read(1 << 22).isEmpty()) {
        }
    }

    double bestPlain = 1e9, bestWindow = 1e9;
    qint64 rows = 0;
    qint64 windowKiB = 0;
    for (int round = 0; round < rounds; ++round) {
        // The plain pass: count, then index, keeping the rows as the window does.
        t.restart();
        qint64 count = 0;
        CountMessages(path, MailboxSeparator, count);
        QList<IndexRow> list;
        list.reserve(count);
        BuildMailboxIndex(path, count, QByteArray("me@smtp.example"), list);
        bestPlain = qMin(bestPlain, seconds(t));
        rows = list.size();
        list = QList<IndexRow>();
        malloc_trim(0);

        // The window: created, shown (count + index into the grid) and painted once.
        const qint64 before = rssKiB();
        t.restart();
        auto *w = new TFIndexFolder;
        w->show();
        QCoreApplication::processEvents();
        bestWindow = qMin(bestWindow, seconds(t));
        if (w->SGMail->RowCount() - 1 != rows)
            std::fprintf(stderr, "MISMATCH: grid %d rows, index %lld\n", w->SGMail->RowCount() - 1, rows);
        windowKiB = rssKiB() - before;

        if (round == rounds - 1) {
            for (int field : {int(SortByDate), int(SortBySubject), int(SortByFrom), int(SortBySize)}) {
                SortSettings st;
                st.Field = field;
                double best = 1e9;
                for (int k = 0; k < 3; ++k) {
                    st.Order = k % 2; // alternate so that no run starts from its own result
                    t.restart();
                    SortGrid(w->SGMail->Cells(), st, 0);
                    best = qMin(best, seconds(t));
                }
                std::printf("sort %lld rows by %-8s %7.3f s\n", rows, qPrintable(SortFieldText(field)), best);
            }
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
    }
    std::printf("count + index pass       %7.3f s  %6.0f MB/s\n", bestPlain, size / 1e6 / bestPlain);
    std::printf("open window to shown grid %6.3f s  %6.0f MB/s\n", bestWindow, size / 1e6 / bestWindow);
    std::printf("ratio window/plain       %7.2f   (goal: at most 1.5)\n", bestWindow / bestPlain);
    std::printf("memory the open window adds: %lld KiB for %lld rows = %.0f KiB per 1,000 rows\n", windowKiB, rows,
                rows ? windowKiB * 1000.0 / rows : 0.0);
    Dialogs::install(nullptr);
    return 0;
}
