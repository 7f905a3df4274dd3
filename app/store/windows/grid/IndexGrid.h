#pragma once
// What the index windows' grids share: the layout-0 columns with their titles
// and flag colours, and the keys typed in the grid.

#include <QChar>

#include <functional>

class QKeyEvent;

namespace ondrel {

class TColorStringGrid;

// Six columns ("Num:", "Size:", "Flags:", "Date:", "From:", "Subject:"), one data row, the colours of the
// flags column, a context menu on request.
void SetUpIndexGrid(TColorStringGrid &grid);

// Column widths from the grid's width: 5, 8, 8, 10, 20 and 49 hundredths.
void SetIndexColumnWidths(TColorStringGrid &grid);

// The commands the grid's keys lead to.
struct IndexGridKeys {
    std::function<void()> read;          // Enter
    std::function<void()> close;         // Esc
    std::function<void()> remove;        // Delete
    std::function<void()> restore;       // Insert
    std::function<void(QChar)> flag;     // R r D d A a F f without Ctrl or Alt
};
// Runs the command of key; true when the key was one of them.
bool HandleIndexGridKey(const QKeyEvent &key, const IndexGridKeys &commands);

} // namespace ondrel
