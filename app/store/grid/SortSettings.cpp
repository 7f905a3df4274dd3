#include "store/grid/SortSettings.h"

namespace ondrel {

SortSettings &sortSettings()
{
    static SortSettings s;
    return s;
}

QString SortFieldText(int field)
{
    switch (field) {
    case SortByNumber: return QStringLiteral("Message number");
    case SortByDate: return QStringLiteral("Date");
    case SortByFrom: return QStringLiteral("From");
    case SortBySubject: return QStringLiteral("Subject");
    case SortBySize: return QStringLiteral("Size");
    default: return QString();
    }
}

} // namespace ondrel
