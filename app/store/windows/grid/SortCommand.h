#pragma once
// The index windows' "Sort" command and their title-row clicks.

#include <QString>
#include <Qt>

#include <functional>

namespace ondrel {

class TColorStringGrid;

using StatusText = std::function<void(const QString &)>;

// Sorts grid by sortSettings() in the given layout with the busy cursor, telling status "Sorting ..." and
// "Sorting done!" (status may be empty); a cell that is not numeric or a lack of memory is reported instead.
void SortIndexGrid(TColorStringGrid &grid, int layout, const StatusText &status = {});
// Shows the sort dialog and sorts unless it was cancelled; true when sorted.
bool SortCommand(TColorStringGrid &grid, int layout, const StatusText &status = {});
// A mouse press on the title row of a layout-0 grid at x: sorts by the clicked column's field (descending
// with Ctrl), which becomes the shared setting; the flags column does nothing. True when sorted.
bool SortFromTitle(TColorStringGrid &grid, int x, Qt::KeyboardModifiers modifiers, const StatusText &status = {});

} // namespace ondrel
