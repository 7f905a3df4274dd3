#include "store/signature/SignatureFile.h"
#include "store/addressbook/TextLines.h"

#include "core/config/Settings.h"

namespace ondrel {

QString signaturePath(const QString &name) { return settings().UserDir + u'/' + name + QStringLiteral(".sgn"); }

bool isDefaultSignature(const QString &name) { return name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0; }

bool loadSignatureText(const QString &path, QString &text)
{
    QStringList lines;
    const bool ok = readTextLines(path, lines);
    text = lines.join(u'\n');
    return ok;
}

bool saveSignatureText(const QString &path, const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = t.isEmpty() ? QStringList() : t.split(u'\n');
    return writeTextLinesAtomically(path, lines);
}

} // namespace ondrel
