#include "tools/SystemClock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace ondrel {

namespace {
ClockSetter &installed()
{
    static ClockSetter setter;
    return setter;
}
} // namespace

ClockSetter clockSetter()
{
    if (installed())
        return installed();
    return &setSystemClock;
}

void installClockSetter(ClockSetter setter) { installed() = std::move(setter); }

QString setSystemClock(qint64 utcSeconds)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(utcSeconds);
    ts.tv_nsec = 0;
    if (clock_settime(CLOCK_REALTIME, &ts) == 0)
        return {};
    const int err = errno;
    if (err == EPERM)
        return QStringLiteral("The PC time was not set: changing the system clock needs administrator rights.");
    return QStringLiteral("The PC time was not set: %1").arg(QString::fromLocal8Bit(std::strerror(err)));
}

} // namespace ondrel
