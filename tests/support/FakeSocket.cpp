#include "FakeSocket.h"

#include <QTimer>

namespace ondrel::test {

FakeSocket::FakeSocket(QObject *parent) : ClientSocket(parent) {}

void FakeSocket::open()
{
    ++openCount;
    m_inbox.clear();
    if (!m_failText.isEmpty()) {
        const QString text = m_failText;
        m_failText.clear();
        QTimer::singleShot(0, this, [this, text] { emit openFailed(text); });
        return;
    }
    m_pending = true;
    if (autoConnect)
        QTimer::singleShot(0, this, [this] { if (m_pending) connectNow(); });
}

void FakeSocket::connectNow()
{
    m_pending = false;
    m_connected = true;
    noteActivity();
    emit connected();
}

QByteArray FakeSocket::read(qint64 max)
{
    const QByteArray out = m_inbox.left(max);
    m_inbox.remove(0, out.size());
    return out;
}

qint64 FakeSocket::write(const QByteArray &bytes)
{
    if (!m_connected)
        return -1;
    m_written += bytes;
    noteActivity();
    return bytes.size();
}

void FakeSocket::close()
{
    ++closeCount;
    m_pending = false;
    m_connected = false;
    stopCountDown();
}

void FakeSocket::startTls()
{
    m_encrypted = true;
    QTimer::singleShot(0, this, [this] { emit encrypted(); });
}

void FakeSocket::serverSends(const QByteArray &bytes)
{
    if (!m_connected)
        return;
    m_inbox += bytes;
    noteActivity();
    emit readyRead();
}

void FakeSocket::serverSendsSplit(const QByteArray &bytes, int pieceSize)
{
    for (qsizetype i = 0; i < bytes.size(); i += pieceSize)
        serverSends(bytes.mid(i, pieceSize));
}

void FakeSocket::serverSendsAt(const QByteArray &bytes, const QList<int> &cuts)
{
    int from = 0;
    for (int c : cuts) {
        if (c > from && c < bytes.size()) {
            serverSends(bytes.mid(from, c - from));
            from = c;
        }
    }
    serverSends(bytes.mid(from));
}

void FakeSocket::serverCloses()
{
    if (!m_connected)
        return;
    m_connected = false;
    stopCountDown();
    emit disconnected();
}

QByteArray FakeSocket::takeWritten()
{
    QByteArray w = m_written;
    m_written.clear();
    return w;
}

} // namespace ondrel::test
