#pragma once
// The text colours of the index windows' cells, decided by the row's flags.

#include <QColor>
#include <QString>

namespace ondrel {

// Grey for a deleted row ("D" at position 4 of flags), green for an unread one ("-" at position 1), else
// black; the title row (row 0) and column 0 are always black.
QColor IndexCellColor(int row, int col, const QString &flags);

} // namespace ondrel
