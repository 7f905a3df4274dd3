#pragma once
// The controls the tool windows share: history combo boxes, grey result
// fields and the OK/Close button row.

#include <QString>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ondrel {

// An editable (or drop-down list) combo box that never inserts typed text by itself.
QComboBox *historyCombo(QWidget *parent, const QString &name, bool editable = true);
// A read-only, grey one-line field.
QLineEdit *resultEdit(QWidget *parent, const QString &name);
// The "&Ok" (BOk, default) and "&Close" (BCancel, closes parent) buttons, right-aligned.
QHBoxLayout *okCloseRow(QWidget *parent, QPushButton **ok, QPushButton **close);
// Return or Enter anywhere in window presses start (when enabled), as OK in a dialog would.
void startOnReturn(QWidget *window, QPushButton *start);
// Adds text to the combo box's list unless the list holds it already.
void addToComboList(QComboBox *box, const QString &text);

} // namespace ondrel
