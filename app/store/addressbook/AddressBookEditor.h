#pragma once
// What the address book editor works on: the entries of one book in list
// order, the current entry, the title, the book's path and a modified flag.
// Entries read from a file keep their order; only new entries are inserted in
// alias order.

#include "store/addressbook/AddressEntry.h"

#include <QString>
#include <optional>

namespace ondrel {

class AddressBookEditor {
public:
    // Reads the book at path (current entry 0, not modified); false when it cannot be read (the book is then empty).
    bool load(const QString &path);
    // A new, unsaved book at path: the title and one entry "Empty"; modified.
    void startNew(const QString &path, const QString &title);
    // Writes the book when modified (clearing the flag); false when the write failed (the flag stays set).
    bool save();

    // The book's file.
    QString path() const { return m_path; }
    // The title written as line 2.
    QString title() const { return m_title; }
    void setTitle(const QString &t) { m_title = t; }
    // Whether the book differs from its file.
    bool isModified() const { return m_modified; }
    void setModified(bool on = true) { m_modified = on; }

    // The entries in list order.
    int count() const { return int(m_entries.size()); }
    const QList<AddressEntry> &entries() const { return m_entries; }
    const AddressEntry &entry(int row) const { return m_entries.at(row); }
    // Replaces entry row (the modified flag is the caller's).
    void setEntry(int row, const AddressEntry &e) { m_entries[row] = e; }
    // The aliases in list order.
    QStringList aliases() const;
    // Row of the entry shown (-1 when the book is empty).
    int current() const { return m_current; }
    // Makes row current; an invalid row gives the first entry (or none).
    void setCurrent(int row) { m_current = (row >= 0 && row < count()) ? row : (count() ? 0 : -1); }

    // True when an entry has this alias, compared without regard to case.
    bool hasAlias(const QString &alias) const;
    // Inserts e before the first entry whose alias is not less than its own; returns the row; modified.
    int insertOrdered(const AddressEntry &e);
    // Removes the current entry; the one after it (or the new last) becomes current; modified.
    void removeCurrent();

    // The clipboard form of an entry: its eight fields in file order, one per line, a blank for an empty field.
    static QString clipboardText(const AddressEntry &e);
    // An entry from clipboard text of exactly eight lines; nothing otherwise.
    static std::optional<AddressEntry> fromClipboardText(const QString &text);

    // Adds entries (an import) in alias order; one equal in alias and e-mail to an entry of the book (or to
    // one it was added as before, "alias 2"...) is skipped; an alias already taken gets " 2", " 3"...
    // Returns the number added; the first of them becomes current.
    int addEntries(const QList<AddressEntry> &entries);

private:
    QString m_path;
    QString m_title;
    QList<AddressEntry> m_entries;
    int m_current = -1;
    bool m_modified = false;
};

} // namespace ondrel
