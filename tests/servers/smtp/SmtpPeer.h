#pragma once
// A FakeSocket that plays an SMTP server from a script, for SmtpSubmission tests:
//   "S: text"  the server sends text + CR LF (cut into pieces of `piece` bytes; 0: one receive)
//   "C: text"  the client must send exactly this line
//   "D"        the client sends the data up to the line "."; kept as received in data()
// The server's bytes of one step go out from the event loop, after the client's write. With
// writeReady on, every write is followed by a queued writeReady(); writeLimit caps what one
// write of the data takes (0: every second write takes nothing).

#include "FakeSocket.h"

#include <QTimer>

namespace ondrel::test {

class SmtpPeer : public FakeSocket {
public:
    explicit SmtpPeer(const QStringList &script) : m_script(script)
    {
        connect(this, &ClientSocket::connected, this, [this] { QTimer::singleShot(0, this, [this] { play(); }); });
    }

    int piece = 0;
    bool signalWrites = true;
    qint64 writeLimit = -1;
    QStringList problems;
    QByteArrayList commands; // the client's lines outside the data
    QByteArray data() const { return m_data; }
    bool done() const { return m_step >= m_script.size(); }
    int writes = 0;

    qint64 write(const QByteArray &bytes) override
    {
        if (!isConnected())
            return -1;
        ++writes;
        QByteArray take = bytes;
        if (m_inData && writeLimit == 0 && writes % 2 == 0)
            take.clear();
        else if (m_inData && writeLimit > 0)
            take = bytes.left(writeLimit);
        if (!take.isEmpty())
            FakeSocket::write(take);
        // The write is done before the server's answer comes, as on a real connection.
        if (signalWrites)
            QTimer::singleShot(0, this, [this] {
                if (isConnected())
                    emit writeReady();
            });
        consume(take);
        return take.size();
    }

private:
    void consume(const QByteArray &bytes)
    {
        m_pending += bytes;
        qsizetype nl;
        while ((nl = m_pending.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 2);
            if (m_inData) {
                if (line == ".") {
                    m_inData = false;
                    ++m_step;
                    QTimer::singleShot(0, this, [this] { play(); });
                } else {
                    m_data += line + "\r\n";
                }
                continue;
            }
            commands << line;
            if (m_step >= m_script.size() || !m_script[m_step].startsWith(QLatin1String("C: "))) {
                problems << QStringLiteral("unexpected line \"%1\" at step %2").arg(QString::fromUtf8(line)).arg(m_step);
                continue;
            }
            const QByteArray want = m_script[m_step].mid(3).toUtf8();
            if (line != want)
                problems << QStringLiteral("step %1: wanted \"%2\", got \"%3\"")
                                .arg(m_step).arg(QString::fromUtf8(want), QString::fromUtf8(line));
            ++m_step;
            QTimer::singleShot(0, this, [this] { play(); });
        }
    }

    // Sends the server steps due now; a client line arriving meanwhile queues the next play().
    void play()
    {
        QList<QByteArray> replies;
        while (m_step < m_script.size() && m_script[m_step].startsWith(QLatin1String("S: ")))
            replies << m_script[m_step++].mid(3).toUtf8().replace("\\n", "\r\n") + "\r\n";
        if (m_step < m_script.size() && m_script[m_step] == QLatin1String("D"))
            m_inData = true; // the client may answer this reply with its data at once
        for (const QByteArray &bytes : replies) {
            if (!isConnected())
                return;
            if (piece > 0)
                serverSendsSplit(bytes, piece);
            else
                serverSends(bytes);
        }
    }

    QStringList m_script;
    int m_step = 0;
    QByteArray m_pending;
    QByteArray m_data;
    bool m_inData = false;
};

} // namespace ondrel::test
