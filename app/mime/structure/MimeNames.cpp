#include "mime/structure/MimeNames.h"

#include "mime/types/MimeTable.h"

#include <QRandomGenerator>

namespace ondrel {

QString MimeTypeOfExtension(const QString &extension)
{
    QString ext = extension.toUpper();
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    const QString type = ext.isEmpty() ? QString() : TableTypeOfExtension(ext);
    return type.isEmpty() ? QStringLiteral("APPLICATION/OCTET-STREAM") : type;
}

QString MakeBoundary()
{
    QString digits(50, u'0');
    for (QChar &c : digits)
        c = QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return digits;
}

bool IsDisplayControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

QString DisplayText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            shown += u' ';
        else if (!IsDisplayControl(c))
            shown += c;
    }
    return shown;
}

QString SafePartName(const QString &name)
{
    const qsizetype cut = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString base = name.mid(cut + 1);
    base.removeIf(IsDisplayControl);
    base = base.trimmed();
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    return base;
}

QString SafeExtension(const QString &extension)
{
    QString out;
    for (QChar c : extension) {
        if (out.size() >= 16)
            break;
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_' || c == u'-' || c == u'+')
            out += c;
    }
    return out;
}

} // namespace ondrel
