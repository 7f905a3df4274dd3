#pragma once
// The OK (default) and Cancel buttons of a dialog, right-aligned in one row.

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace ondrel {

struct OkCancelRow {
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;   // to be added to the dialog's layout
};

// Makes the two buttons (captions from the string table, the given object names) and their row.
OkCancelRow makeOkCancelRow(QWidget *parent, const char *okName, const char *cancelName);

} // namespace ondrel
