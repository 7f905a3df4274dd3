#pragma once
// A time query (RFC 868): the server sends four bytes, the seconds since
// 1900-01-01 00:00 GMT in network byte order, and closes. The time of day is
// shown with the GMT offset and daylight saving applied; on request the
// computer's clock is set through clockSetter().

#include "tools/ToolConversation.h"

#include <QTime>

namespace ondrel {

class TimeQuery : public ToolConversation {
    Q_OBJECT
public:
    static constexpr qint64 SecondsFrom1900To1970 = 2208988800LL;

    struct Result {
        int hour = 0;
        int minute = 0;
        int second = 0;
        qint64 utcSeconds = 0;  // seconds since 1970 (GMT)
        QTime time() const { return QTime(hour, minute, second); }
    };

    // Takes ownership of socket.
    explicit TimeQuery(ClientSocket *socket, QObject *parent = nullptr);

    // Starts the query of host:port; gmtOffset in hours (-12 ... 12).
    void start(const QString &host, int port, int gmtOffset, bool dst, bool setClock);
    // The result of the last completed query.
    Result result() const { return m_result; }
    // The result as shown (hours, minutes and seconds, two digits each).
    QString resultText() const;
    // Why the computer's clock could not be set (empty when it was, or was not asked to be).
    QString clockError() const { return m_clockError; }

    // The time of day of an RFC 868 count (taken as unsigned) with the offset and daylight saving applied.
    static Result convert(quint32 count, int gmtOffset, bool dst);
    // The count in four bytes of network order.
    static quint32 countOf(const QByteArray &fourBytes);

protected:
    void connectedToServer() override;
    void rawData() override;
    void peerClosed() override;

private:
    void complete();
    QByteArray m_bytes;
    int m_gmt = 0;
    bool m_dst = false;
    bool m_setClock = false;
    Result m_result;
    QString m_clockError;
};

} // namespace ondrel
