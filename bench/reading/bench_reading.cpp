// Times the reading window: a message file handed over with WM_READER_LOAD until its body is shown.
// usage: bench_reading MESSAGE [RUNS]   (prints the best time in seconds)
#include "ui/windows/reading/TFReading.h"

#include "core/config/Settings.h"
#include "platform/windows/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>

using namespace ondrel;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_reading MESSAGE [RUNS]\n");
        return 2;
    }
    const QString message = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;
    settings().TmpDirectory = dir.path();
    settings().UserDir = dir.path();
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    QFile f(first);
    f.open(QIODevice::WriteOnly);
    f.write("From: a@b\r\n\r\nfirst\r\n");
    f.close();
    auto *reader = new TFReading({{QStringLiteral("indexHandle"), 0},
                                  {QStringLiteral("number"), 1},
                                  {QStringLiteral("count"), 2},
                                  {QStringLiteral("file"), first}});
    reader->show();
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        const QString copy = dir.filePath(QStringLiteral("m%1.txt").arg(i));
        QFile::copy(message, copy);
        QElapsedTimer t;
        t.start();
        WindowRegistry::instance().send(reader->handle(), WM::ReaderLoad, 2, 0, copy);
        const qint64 ns = t.nsecsElapsed();
        if (reader->MemoRead->toPlainText().isEmpty())
            std::fprintf(stderr, "the body was not shown\n");
        if (best < 0 || ns < best)
            best = ns;
    }
    std::printf("%.4f\n", double(best) / 1e9);
    delete reader;
    return 0;
}
