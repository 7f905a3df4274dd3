#include "store/grid/TSleeper.h"

#include <QEventLoop>
#include <QTimer>

namespace ondrel {

TSleeper::TSleeper(QObject *owner) : QObject(owner) {}

void TSleeper::Sleep(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may end the sleep early
    timer.setInterval(qMax(0, ms));
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start();
    loop.exec();
    timer.stop();
}

} // namespace ondrel
