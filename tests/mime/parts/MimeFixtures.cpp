#include "MimeFixtures.h"

#include <QFile>

namespace ondrel::test {

QString writeFile(const QString &path, const QByteArray &bytes, bool crlf)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray data = bytes;
        if (crlf)
            data.replace("\r\n", "\n").replace("\n", "\r\n");
        f.write(data);
    }
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace ondrel::test
