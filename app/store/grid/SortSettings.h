#pragma once
// The sort settings shared by every index window and the sort dialog.

#include <QString>

namespace ondrel {

enum SortField { SortByNumber = 0, SortByDate = 1, SortByFrom = 2, SortBySubject = 3, SortBySize = 4 };

struct SortSettings {
    int Field = SortByNumber; // 0 .. 4
    int Order = 0;            // 0 ascending, 1 descending
    bool Cancelled = false;   // the dialog was cancelled
};

// The process-wide record.
SortSettings &sortSettings();
// The dialog's text for a field ("Message number", "Date", "From", "Subject", "Size").
QString SortFieldText(int field);

} // namespace ondrel
