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

QString SafePartName(const QString &name)
{
    const qsizetype cut = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString base = name.mid(cut + 1);
    base.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control; });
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
