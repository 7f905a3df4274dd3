#include "platform/ClientSocket.h"

#include <QTimer>

#include <limits>

namespace ondrel {

ClientSocket::ClientSocket(QObject *parent) : QObject(parent), m_countDown(new QTimer(this))
{
    // One shot, restarted by every activity: it fires after a full time-out of silence.
    m_countDown->setSingleShot(true);
    m_countDown->setTimerType(Qt::PreciseTimer);
    connect(m_countDown, &QTimer::timeout, this, &ClientSocket::timedOut);
}

ClientSocket::~ClientSocket() = default;

void ClientSocket::setTimeOut(int seconds)
{
    constexpr int most = std::numeric_limits<int>::max() / 1000;
    setTimeOutMs(seconds <= 0 ? 0 : seconds > most ? most * 1000 : seconds * 1000);
}

void ClientSocket::setTimeOutMs(int ms)
{
    m_timeOutMs = ms < 0 ? 0 : ms;
    if (m_timeOutMs == 0) {
        m_countDown->stop();
        return;
    }
    m_countDown->setInterval(m_timeOutMs);
    if (m_countDown->isActive())
        m_countDown->start(); // a running count starts again with the new length
}

void ClientSocket::noteActivity()
{
    if (m_timeOutMs > 0)
        m_countDown->start();
}

void ClientSocket::stopCountDown() { m_countDown->stop(); }

} // namespace ondrel
