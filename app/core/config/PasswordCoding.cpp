#include "core/config/PasswordCoding.h"

namespace ondrel {

namespace {
PasswordCodingConstants g_constants;
}

PasswordCodingConstants passwordCodingConstants() { return g_constants; }
void setPasswordCodingConstants(const PasswordCodingConstants &c) { g_constants = c; }

QString PasswordEncode(const QString &password, quint16 key)
{
    const PasswordCodingConstants c = g_constants;
    const QByteArray bytes = password.toUtf8();
    quint16 k = key;
    QString out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const quint8 e = quint8(ch) ^ quint8(k >> 8);
        k = quint16((quint32(e) + k) * c.multiplier + c.addend);
        out += QStringLiteral("%1").arg(e, 3, 10, QLatin1Char('0'));
    }
    return out;
}

QString PasswordDecode(const QString &text, quint16 key)
{
    const PasswordCodingConstants c = g_constants;
    QByteArray bytes;
    quint16 k = key;
    for (qsizetype i = 0; i + 3 <= text.size(); i += 3) {
        bool ok = false;
        const int v = text.mid(i, 3).toInt(&ok);
        if (!ok || v < 0 || v > 255)
            break; // not our coding: keep what decoded so far
        const quint8 e = quint8(v);
        bytes += char(e ^ quint8(k >> 8));
        k = quint16((quint32(e) + k) * c.multiplier + c.addend);
    }
    return QString::fromUtf8(bytes);
}

} // namespace ondrel
