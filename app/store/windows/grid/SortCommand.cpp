#include "store/windows/grid/SortCommand.h"
#include "store/grid/SortGrid.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/grid/TFSort.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

void SortIndexGrid(TColorStringGrid &grid, int layout, const StatusText &status)
{
    if (status)
        status(QStringLiteral("Sorting ..."));
    SortOutcome outcome;
    {
        Hourglass busy;
        outcome = SortGrid(grid.Cells(), sortSettings(), layout);
    }
    switch (outcome) {
    case SortOutcome::Sorted:
        grid.viewport()->update();
        if (status)
            status(QStringLiteral("Sorting done!"));
        break;
    case SortOutcome::NotNumeric:
        showMessage(Strings::text(Str::ConversionError));
        break;
    case SortOutcome::NoMemory:
        showMessage(QStringLiteral("Not enough memory!"));
        break;
    }
}

bool SortCommand(TColorStringGrid &grid, int layout, const StatusText &status)
{
    if (!TFSort::instance()->runModal())
        return false;
    SortIndexGrid(grid, layout, status);
    return true;
}

bool SortFromTitle(TColorStringGrid &grid, int x, Qt::KeyboardModifiers modifiers, const StatusText &status)
{
    const int field = SortFieldOfColumn(grid.ColumnAtX(x));
    if (field < 0)
        return false;
    SortSettings &s = sortSettings();
    s.Field = field;
    s.Order = (modifiers & Qt::ControlModifier) ? 1 : 0;
    s.Cancelled = false;
    SortIndexGrid(grid, 0, status);
    return true;
}

} // namespace ondrel
