#pragma once
// The flags cell of an index row: six characters, one position per flag,
// "-" while the flag is off. Positions: 1 R read, 2 P printed, 3 S saved,
// 4 D deleted (pending), 5 A answered, 6 F flagged.

#include <QChar>
#include <QString>

namespace ondrel {

namespace FlagString {

enum Flag { Read = 1, Printed = 2, Saved = 3, Deleted = 4, Answered = 5, Flagged = 6 };

// "------"
QString initial();
// The letter of a flag ("R", "P", "S", "D", "A", "F").
QChar letter(Flag flag);
// flags with the flag's position set (its letter) or cleared ("-"); a short cell is padded with "-".
QString with(const QString &flags, Flag flag, bool on);
// True when the flag's position holds its letter.
bool has(const QString &flags, Flag flag);

} // namespace FlagString

} // namespace ondrel
