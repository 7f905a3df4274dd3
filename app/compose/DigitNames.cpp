#include "compose/DigitNames.h"

#include <QRandomGenerator>

namespace ondrel {

namespace {
QString digits(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return s;
}
} // namespace

QString createDigitNamedFile(const QString &dir, bool withExtension, QFile &out)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = dir + u'/' + digits(8) + (withExtension ? u'.' + digits(3) : QString());
        out.setFileName(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return path;
    }
    return {};
}

} // namespace ondrel
