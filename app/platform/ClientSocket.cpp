#include "platform/ClientSocket.h"

#include <QTimer>

namespace ondrel {

ClientSocket::ClientSocket(QObject *parent) : QObject(parent), m_countDown(new QTimer(this))
{
    m_countDown->setInterval(1000);
    connect(m_countDown, &QTimer::timeout, this, &ClientSocket::tick);
}

ClientSocket::~ClientSocket() = default;

void ClientSocket::setTimeOut(int seconds)
{
    m_timeOutSeconds = seconds < 0 ? 0 : seconds;
    m_remaining = m_timeOutSeconds;
    if (m_timeOutSeconds == 0)
        m_countDown->stop();
}

void ClientSocket::noteActivity()
{
    m_remaining = m_timeOutSeconds;
    if (m_timeOutSeconds > 0 && !m_countDown->isActive())
        m_countDown->start();
}

void ClientSocket::stopCountDown() { m_countDown->stop(); }

void ClientSocket::tick()
{
    if (m_timeOutSeconds <= 0) {
        m_countDown->stop();
        return;
    }
    if (--m_remaining <= 0) {
        m_countDown->stop();
        emit timedOut();
    }
}

} // namespace ondrel
