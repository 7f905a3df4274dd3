#pragma once
// The last five servers (or user@host entries) of a tool, kept in keys
// <prefix>1 ... <prefix>5 of one section of the user's configuration file.
// They are read from the current configuration file and written back only
// into the logged-in user's own profile file.

#include <QString>
#include <QStringList>

namespace ondrel {

class IniFile;

class ServerHistory {
public:
    static constexpr int Size = 5;

    ServerHistory(const QString &section, const QString &keyPrefix);

    // Reads the five keys of ini (null: the user file of settings(); none open: empty).
    void load(IniFile *ini = nullptr);
    // The remembered entries, most recent first (empty values left out).
    QStringList entries() const { return m_entries; }
    // Puts text first, drops the oldest beyond five and writes the keys with one save; false when the save failed.
    // ini null: the logged-in user's own profile file; none (global or shared file): kept in memory only.
    bool record(const QString &text, IniFile *ini = nullptr);

private:
    static IniFile *fileOf(IniFile *ini);
    QString m_section;
    QString m_prefix;
    QStringList m_entries;
};

} // namespace ondrel
