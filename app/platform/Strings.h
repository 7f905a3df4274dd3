#pragma once
// The program's string table (numbers 0-1999): captions, hints and messages.

#include <QString>

namespace ondrel {

class Strings {
public:
    static constexpr int Count = 2000;
    // Text number n; empty for a number without text or outside 0-1999.
    static QString text(int n);
    // Loads the table: "strings.tsv" beside the program when present (a translation),
    // else the compiled-in table. Called on first use; callable again to reload.
    static void load();
    // Loads the table from one file (number, tab, text; \t \n \\ escaped). False if unreadable.
    static bool loadFrom(const QString &path);
};

} // namespace ondrel
