#pragma once
// Initialisation files: "[section]" headers and "key=value" lines, section and
// key names case-insensitive. Writes change only the line concerned and keep
// every other line and comment; save() replaces the file atomically.

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace ondrel {

class IniFile {
public:
    IniFile() = default;
    // Opens the file at path; a missing or unreadable file reads as empty.
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    bool exists() const;
    // Reads the file again, dropping unsaved changes.
    void reload();

    bool hasKey(const QString &section, const QString &key) const;
    // The value (blanks around it removed), or def when the key is missing.
    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    // A decimal integer; def when missing or not a number.
    int intValue(const QString &section, const QString &key, int def) const;
    // Non-zero integer is true; def when missing or not a number.
    bool boolValue(const QString &section, const QString &key, bool def) const;

    void setValue(const QString &section, const QString &key, const QString &value);
    void setInt(const QString &section, const QString &key, int value);
    void setBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // The section's "key=value" lines in file order (lines without "=" are skipped).
    QStringList sectionLines(const QString &section) const;

    bool isModified() const { return m_modified; }
    // Writes the file atomically (temporary file beside it, then rename). A file
    // that did not exist is created with newFilePermissions; an existing file keeps its own.
    bool save(QFileDevice::Permissions newFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The same for a file that holds a secret: the new file is 0600 before its first byte is written,
    // whatever the mode of the file it replaces.
    bool savePrivate();
    QString errorString() const { return m_error; }

    // Called by save() with the file's path and the descriptor of its new version just before the
    // content is written (tests look at the new file's mode there); empty: nothing is called.
    static void setBeforeWriteHook(std::function<void(const QString &path, int fd)> hook);

    // Sets one key and saves at once, like a single profile-string write.
    static bool writeValue(const QString &path, const QString &section, const QString &key, const QString &value);

    // The contents as written by save().
    QByteArray toBytes() const;
    void parse(const QByteArray &bytes);

private:
    struct Line {
        QString text;
    };
    int findSection(const QString &section) const;   // index of the header line or -1
    int sectionEnd(int header) const;                // index of the next header or size
    int findKey(const QString &section, const QString &key) const;
    static bool splitKeyValue(const QString &line, QString *key, QString *value);
    static bool isHeader(const QString &line, QString *name = nullptr);
    bool write(QFileDevice::Permissions permissions, bool forExistingFile);

    QString m_path;
    QList<Line> m_lines;
    bool m_modified = false;
    bool m_latin1 = false;
    QByteArray m_eol = "\n";
    QString m_error;
};

} // namespace ondrel
