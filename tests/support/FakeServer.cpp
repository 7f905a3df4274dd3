#include "FakeServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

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

// Bytes as a quoted text with the line ends and other controls visible.
QByteArray shown(const QByteArray &bytes)
{
    QByteArray out = "\"";
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += QByteArray("\\") + c;
        else if (u < 0x20 || u == 0x7f)
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out + "\"";
}
} // namespace

FakeServer::FakeServer(const QStringList &script, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, &FakeServer::tick);
    for (const QString &text : script) {
        const QString head = text.left(2);
        QString rest = text.mid(2);
        if (rest.startsWith(u' '))
            rest.remove(0, 1);
        Step step{Step::Invalid, unescape(rest), text};
        if (text == QLatin1String("X"))
            step = {Step::Close, {}, text};
        else if (head == QLatin1String("S:"))
            step = {Step::Send, step.bytes + "\r\n", text};
        else if (head == QLatin1String("S~"))
            step = {Step::SendBytes, step.bytes + "\r\n", text};
        else if (head == QLatin1String("R:"))
            step.kind = Step::Raw;
        else if (head == QLatin1String("C:"))
            step.kind = Step::Expect;
        else if (head == QLatin1String("C~"))
            step.kind = Step::ExpectPattern;
        m_steps << step;
    }
    for (int i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].kind == Step::Invalid)
            problem("FakeServer: step " + QByteArray::number(i + 1) + " is an unknown step: " +
                    shown(m_steps[i].text.toUtf8()));
    }
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &FakeServer::onNewConnection);
}

FakeServer::~FakeServer()
{
    m_timer->stop();
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
    // A close left at the end is made now, by the destruction: that is no fault.
    while (!scriptDone() && m_steps[m_step].kind == Step::Close && m_step == m_steps.size() - 1)
        ++m_step;
    if (m_problems.isEmpty() && !scriptDone() && !QTest::currentTestFailed())
        problem("FakeServer: the script was not finished: " + where());
}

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

QByteArray FakeServer::where() const
{
    QByteArray out;
    if (scriptDone())
        out = "all " + QByteArray::number(m_steps.size()) + " steps played";
    else
        out = "at step " + QByteArray::number(m_step + 1) + " of " + QByteArray::number(m_steps.size()) + ", " +
              shown(m_steps[m_step].text.toUtf8());
    if (m_connections == 0)
        out += "; the client never connected";
    else if (m_clientClosed)
        out += "; the client closed the connection";
    return out;
}

QByteArray FakeServer::report() const
{
    QByteArray out = "FakeServer " + where();
    for (const QByteArray &p : m_problems)
        out += "\n  " + p;
    return out;
}

void FakeServer::problem(const QByteArray &text)
{
    m_problems << text;
    if (QTest::currentTestFunction())
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    else
        qWarning("%s", text.constData());
}

bool FakeServer::matches(const Step &step, const QByteArray &line) const
{
    if (!line.endsWith("\r\n"))
        return false;
    const QByteArray text = line.chopped(2);
    if (step.kind == Step::ExpectPattern && step.bytes.endsWith('*'))
        return text.startsWith(step.bytes.chopped(1));
    return text == step.bytes;
}

void FakeServer::onNewConnection()
{
    QTcpSocket *s = m_server->nextPendingConnection();
    if (!s)
        return;
    ++m_connections;
    if (m_client || !m_problems.isEmpty()) {
        s->close();
        s->deleteLater();
        return;
    }
    m_client = s;
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1); // no coalescing of the small writes
    m_clientClosed = false;
    m_pendingLine.clear();
    connect(s, &QTcpSocket::readyRead, this, &FakeServer::onReadyRead);
    connect(s, &QTcpSocket::disconnected, this, &FakeServer::onDisconnected);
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

void FakeServer::onDisconnected()
{
    if (!m_client)
        return;
    onReadyRead();
    if (!m_client)
        return; // a fault found in the last bytes has dropped the connection already
    if (!m_pendingLine.isEmpty() && m_problems.isEmpty())
        problem("FakeServer " + where() + ": the client closed with an unfinished line " + shown(m_pendingLine));
    m_clientClosed = true;
    m_timer->stop();
    QTcpSocket *gone = m_client;
    m_client = nullptr;
    gone->deleteLater();
    // The script would have closed here: the client was first, which is as good.
    if (!scriptDone() && m_steps[m_step].kind == Step::Close)
        ++m_step;
    announceDone();
}

void FakeServer::announceDone()
{
    if (scriptDone() && !m_doneSent) {
        m_doneSent = true;
        emit done();
    }
}

void FakeServer::run()
{
    while (m_client && m_problems.isEmpty()) {
        const qsizetype lf = m_pendingLine.indexOf('\n');
        if (scriptDone()) {
            if (lf >= 0) {
                problem("FakeServer: the script has ended (" + QByteArray::number(m_steps.size()) +
                        " steps), unknown step for the client's line " + shown(m_pendingLine.left(lf + 1)));
                break;
            }
            announceDone();
            return;
        }
        const Step &step = m_steps[m_step];
        if (step.kind != Step::Expect && step.kind != Step::ExpectPattern) {
            if (lf >= 0) {
                problem("FakeServer step " + QByteArray::number(m_step + 1) + " of " +
                        QByteArray::number(m_steps.size()) + ": the script sends " + shown(step.text.toUtf8()) +
                        " but the client sent " + shown(m_pendingLine.left(lf + 1)) + " (unknown step)");
                break;
            }
            if (!m_timer->isActive())
                m_timer->start();
            return;
        }
        if (lf < 0)
            return; // the client's line is not whole yet
        const QByteArray line = m_pendingLine.left(lf + 1);
        if (!matches(step, line)) {
            problem("FakeServer step " + QByteArray::number(m_step + 1) + " of " + QByteArray::number(m_steps.size()) +
                    ": expected " + shown(step.bytes + (step.kind == Step::Expect ? "\r\n" : "")) + ", received " +
                    shown(line));
            break;
        }
        m_pendingLine.remove(0, lf + 1);
        ++m_step;
    }
    // A fault: drop the connection so the client's side ends at once instead of waiting.
    if (m_client && !m_problems.isEmpty()) {
        m_timer->stop();
        disconnect(m_client, nullptr, this, nullptr);
        m_client->abort();
        m_client->deleteLater();
        m_client = nullptr;
    }
}

void FakeServer::tick()
{
    if (!m_client || scriptDone() || !m_problems.isEmpty())
        return;
    const Step &step = m_steps[m_step];
    switch (step.kind) {
    case Step::Send:
    case Step::Raw:
        m_client->write(step.bytes);
        m_client->flush();
        ++m_step;
        break;
    case Step::SendBytes:
        m_client->write(step.bytes.mid(m_byte, 1));
        m_client->flush();
        if (++m_byte >= step.bytes.size()) {
            m_byte = 0;
            ++m_step;
        }
        break;
    case Step::Close: {
        ++m_step;
        QTcpSocket *s = m_client;
        m_client = nullptr;
        disconnect(s, nullptr, this, nullptr);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        s->disconnectFromHost();
        announceDone();
        return;
    }
    default:
        return;
    }
    run();
}

} // namespace ondrel::test
