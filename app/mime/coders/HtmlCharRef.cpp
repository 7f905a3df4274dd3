#include "mime/coders/HtmlCharRef.h"

namespace ondrel {

namespace {
bool needsReference(uint u)
{
    return (u >= 32 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126)
           || (u >= 160 && u <= 255);
}
} // namespace

QByteArray HtmlCharRef(char c)
{
    const uint u = quint8(c);
    if (!needsReference(u))
        return QByteArray(1, c);
    return "&#" + QByteArray::number(u) + ';';
}

QString HtmlCharRef(QChar c)
{
    const uint u = c.unicode();
    if (!needsReference(u))
        return QString(c);
    return QLatin1String("&#") + QString::number(u) + QLatin1Char(';');
}

} // namespace ondrel
