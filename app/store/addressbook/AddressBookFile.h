#pragma once
// Address book files (".adb"), text lines with CR LF: line 1 the version
// "3.0", line 2 the title, then per entry an empty separator line and eight
// lines (alias, e-mail, full name, city, phone, fax, URL, comment). A file
// whose first line is not "3.0" is the older layout: line 1 counts the
// entries and each entry has four lines (alias, e-mail, full name, comment).
// A file cut short reads as far as it goes: missing fields are empty.

#include "store/addressbook/AddressEntry.h"

#include <QString>

namespace ondrel {

inline constexpr const char *AddressBookVersion = "3.0";

// True when the first line names the current layout (blanks around it ignored).
bool isCurrentLayout(const QString &firstLine);
// Parses the lines of a book (both layouts).
AddressBook parseAddressBook(const QStringList &lines);
// Reads a book file; false (and an empty book) when it cannot be read.
bool readAddressBook(const QString &path, AddressBook &book);
// The lines of book in the current layout; line breaks inside a field become blanks.
QStringList addressBookLines(const QString &title, const QList<AddressEntry> &entries);

// path with ".bak" in place of its extension.
QString addressBookBackupPath(const QString &path);
// Saves a book in the current layout: the new file is written beside the old
// one; an old ".bak" is replaced by the old book; then the new file is renamed
// into place. A failure leaves the book as it was. False on failure.
bool writeAddressBook(const QString &path, const QString &title, const QList<AddressEntry> &entries);

// Adds one entry at the end of the book UserDir/bookName.adb in the book's own
// layout (the older layout's count increased by one). The book is replaced
// only by a complete new file. False when it cannot be read or written.
bool AppendAddressEntry(const QString &bookName, const QString &alias, const QString &address,
                        const QString &fullName, const QString &comment);

} // namespace ondrel
