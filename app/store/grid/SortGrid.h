#pragma once
// Sorting an index grid by one field. Rows 1 .. RowCount-1 are ordered, the
// title row stays first. The sort is stable (rows that compare equal keep
// their order) and O(n log n). Dates are read in the index form "dd Mon yy";
// two-digit years are placed in a century window (00-69 as 20xx, 70-99 as
// 19xx). A row whose date cannot be read stays where it is and the dated
// rows are ordered around it.

#include "store/grid/SortSettings.h"

#include <QString>

#include <optional>

namespace ondrel {

class StringGridModel;

enum class SortKind { Number = 0, Text = 1, Date = 2 };

struct SortColumn {
    int column = -1;
    SortKind kind = SortKind::Number;
};

enum class SortOutcome { Sorted, NotNumeric, NoMemory };

// Column and kind of a field in a layout (0: local, POP3 and IMAP windows; 1: news group window).
SortColumn SortColumnOf(int field, int layout);
// The field a title click on column selects in a layout-0 window; -1 for the flags column and others.
int SortFieldOfColumn(int column);
// The day number (Julian day) of an index date cell, or nothing when it cannot be read as a date.
std::optional<qint64> IndexDateDay(const QString &cell);
// -1, 0 or 1 for rows a and b of grid under the settings (inverted when descending); *ok false when a
// number cell is not numeric.
int CompareRows(const StringGridModel &grid, int a, int b, const SortSettings &settings, int layout,
                bool *ok = nullptr);
// Sorts the grid's data rows; on NotNumeric or NoMemory the grid is unchanged.
SortOutcome SortGrid(StringGridModel &grid, const SortSettings &settings, int layout);

} // namespace ondrel
