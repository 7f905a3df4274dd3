#include "store/indexfolder/FlagString.h"

namespace ondrel::FlagString {

QString initial() { return QStringLiteral("------"); }

QChar letter(Flag flag)
{
    static const char letters[] = "RPSDAF";
    return QChar::fromLatin1(letters[int(flag) - 1]);
}

QString with(const QString &flags, Flag flag, bool on)
{
    QString f = flags;
    while (f.size() < 6)
        f.append(u'-');
    f[int(flag) - 1] = on ? letter(flag) : QChar(u'-');
    return f;
}

bool has(const QString &flags, Flag flag)
{
    const int i = int(flag) - 1;
    return i < flags.size() && flags.at(i) == letter(flag);
}

} // namespace ondrel::FlagString
