#include "store/grid/IndexColors.h"

namespace ondrel {

QColor IndexCellColor(int row, int col, const QString &flags)
{
    if (row < 1 || col == 0)
        return QColor(0, 0, 0);
    if (flags.size() >= 4 && flags.at(3) == u'D')
        return QColor(128, 128, 128);
    if (!flags.isEmpty() && flags.at(0) == u'-')
        return QColor(0, 128, 0);
    return QColor(0, 0, 0);
}

} // namespace ondrel
