#include "core/config/StartOptions.h"

namespace ondrel {

namespace {
QString withoutTrailingSlash(QString s)
{
    while (s.size() > 1 && s.endsWith(u'/'))
        s.chop(1);
    return s;
}
}

StartOptions parseStartOptions(const QStringList &arguments)
{
    StartOptions o;
    for (qsizetype i = 0; i < arguments.size() && i < 3; ++i) {
        const QString &a = arguments[i];
        if (a.size() < 3 || !a.startsWith(u'-'))
            continue;
        const QString value = a.mid(2);
        switch (a[1].unicode()) {
        case 'd': o.usersDir = withoutTrailingSlash(value); break;
        case 'i': o.iniFile = withoutTrailingSlash(value); break;
        case 'u': o.usersIni = value; break;
        default: break;
        }
    }
    return o;
}

} // namespace ondrel
