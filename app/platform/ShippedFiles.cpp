#include "platform/ShippedFiles.h"

#include <QDir>
#include <QFileInfo>

namespace ondrel {

QString shippedFile(const QString &programDir, const QString &name)
{
    const QString beside = programDir + u'/' + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString shared = QDir::cleanPath(programDir + QStringLiteral("/../share/ondrel/") + name);
    if (QFileInfo::exists(shared))
        return shared;
    return beside;
}

} // namespace ondrel
