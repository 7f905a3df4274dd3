#include "FakeServer.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace ondrel::test {

namespace {
QByteArray unescape(const QString &s)
{
    QByteArray out;
    const QByteArray in = s.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 1 < in.size()) {
            const char n = in[++i];
            out += n == 'r' ? '\r' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            out += in[i];
        }
    }
    return out;
}
} // namespace

FakeServer::FakeServer(const QStringList &script, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_script(script)
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &FakeServer::onNewConnection);
}

FakeServer::~FakeServer() = default;

quint16 FakeServer::port() const { return m_server->serverPort(); }

QList<QByteArray> FakeServer::receivedLines() const
{
    QList<QByteArray> lines;
    for (QByteArray l : m_received.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        lines << l;
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void FakeServer::onNewConnection()
{
    QTcpSocket *s = m_server->nextPendingConnection();
    if (!s)
        return;
    ++m_connections;
    if (m_client) {
        s->close();
        s->deleteLater();
        return;
    }
    m_client = s;
    connect(s, &QTcpSocket::readyRead, this, &FakeServer::onReadyRead);
    run();
}

void FakeServer::onReadyRead()
{
    if (!m_client)
        return;
    const QByteArray data = m_client->readAll();
    m_received += data;
    m_pendingLine += data;
    run();
}

void FakeServer::run()
{
    while (m_client && m_step < m_script.size()) {
        const QString step = m_script[m_step];
        if (step.startsWith(QLatin1String("C:"))) {
            const qsizetype lf = m_pendingLine.indexOf('\n');
            if (lf < 0)
                return; // wait for the client's line
            m_pendingLine.remove(0, lf + 1);
            ++m_step;
        } else if (step.startsWith(QLatin1String("S:"))) {
            m_client->write(unescape(step.mid(3)) + "\r\n");
            m_client->flush();
            ++m_step;
        } else if (step.startsWith(QLatin1String("S~"))) {
            const QByteArray bytes = unescape(step.mid(3)) + "\r\n";
            for (char c : bytes) {
                m_client->write(&c, 1);
                m_client->flush();
                m_client->waitForBytesWritten(50);
            }
            ++m_step;
        } else if (step.startsWith(QLatin1String("R:"))) {
            m_client->write(unescape(step.mid(3)));
            m_client->flush();
            ++m_step;
        } else if (step == QLatin1String("X")) {
            ++m_step;
            m_client->disconnectFromHost();
            m_client = nullptr;
        } else {
            ++m_step; // unknown step: skipped
        }
    }
    if (m_step >= m_script.size())
        emit done();
}

} // namespace ondrel::test
