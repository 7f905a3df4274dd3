#pragma once
// Setting the computer's clock. The setter in use can be replaced (tests
// install a recording one so that the real clock is never touched).

#include <QString>
#include <functional>

namespace ondrel {

// Sets the clock to utcSeconds since 1970; returns an empty text on success, else the reason.
using ClockSetter = std::function<QString(qint64 utcSeconds)>;

// The setter in use (the system one unless another was installed).
ClockSetter clockSetter();
// Installs setter; an empty one restores the system setter.
void installClockSetter(ClockSetter setter);
// The system setter (clock_settime); a missing privilege is reported as such.
QString setSystemClock(qint64 utcSeconds);

} // namespace ondrel
