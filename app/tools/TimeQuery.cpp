#include "tools/TimeQuery.h"
#include "tools/SystemClock.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

namespace {
constexpr int kTimeCaption = 168; // "Time:"

qint64 floorMod(qint64 a, qint64 b)
{
    const qint64 m = a % b;
    return m < 0 ? m + b : m;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return (a - floorMod(a, b)) / b;
}
} // namespace

TimeQuery::TimeQuery(ClientSocket *socket, QObject *parent)
    : ToolConversation(socket, Strings::text(kTimeCaption), parent)
{
}

void TimeQuery::start(const QString &host, int port, int gmtOffset, bool dst, bool setClock)
{
    if (isOpen())
        socket()->close();
    m_bytes.clear();
    m_gmt = gmtOffset;
    m_dst = dst;
    m_setClock = setClock;
    setComponentTimeOut(0); // the watchdog handles silence
    openTool(host, port);
}

QString TimeQuery::resultText() const
{
    return m_result.time().toString(QStringLiteral("HH:mm:ss"));
}

TimeQuery::Result TimeQuery::convert(quint32 count, int gmtOffset, bool dst)
{
    Result r;
    qint64 t = qint64(count) - SecondsFrom1900To1970;
    r.utcSeconds = t;
    r.second = int(floorMod(t, 60));
    t = floorDiv(t, 60);
    r.minute = int(floorMod(t, 60));
    t = floorDiv(t, 60);
    if (dst)
        t += 1;
    t += gmtOffset;
    r.hour = int(floorMod(t, 24));
    return r;
}

quint32 TimeQuery::countOf(const QByteArray &b)
{
    if (b.size() < 4)
        return 0;
    return (quint32(uchar(b[0])) << 24) | (quint32(uchar(b[1])) << 16) | (quint32(uchar(b[2])) << 8)
           | quint32(uchar(b[3]));
}

void TimeQuery::connectedToServer() {}

void TimeQuery::rawData()
{
    QByteArray &in = pending();
    m_bytes += in.left(4 - m_bytes.size());
    in.clear(); // anything after the four bytes is not part of the answer
    if (m_bytes.size() == 4)
        complete();
}

void TimeQuery::peerClosed()
{
    // Fewer than four bytes carry no time: a result built from them would be wrong.
    fail(Failure::Kind::BadReply, Strings::text(Str::Error));
}

void TimeQuery::complete()
{
    m_result = convert(countOf(m_bytes), m_gmt, m_dst);
    m_clockError.clear();
    if (m_setClock)
        m_clockError = clockSetter()(m_result.utcSeconds);
    finish();
}

} // namespace ondrel
