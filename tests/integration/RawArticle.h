// The article with a Message-ID as the news server keeps it, read by a bare
// plain client (ARTICLE, dot-stuffing undone, the "." line dropped); empty
// when the server has no such article or does not answer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

namespace ondrel::test {

inline QByteArray rawArticle(const QString &host, quint16 port, const QByteArray &id)
{
    QTcpSocket s;
    s.connectToHost(host, port);
    if (!s.waitForConnected(5000))
        return {};
    QByteArray in;
    const auto readLine = [&] {
        while (!in.contains("\r\n") && s.waitForReadyRead(5000))
            in += s.readAll();
        const qsizetype e = in.indexOf("\r\n");
        if (e < 0)
            return QByteArray(".");
        const QByteArray l = in.left(e);
        in.remove(0, e + 2);
        return l;
    };
    readLine();
    s.write("ARTICLE " + id + "\r\n");
    if (!readLine().startsWith("220"))
        return {};
    QByteArray out;
    for (QByteArray l = readLine(); l != "."; l = readLine())
        out += (l.startsWith('.') ? l.mid(1) : l) + "\r\n";
    s.write("QUIT\r\n");
    s.waitForBytesWritten(1000);
    return out;
}

} // namespace ondrel::test
