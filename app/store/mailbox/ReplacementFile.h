#pragma once
// A new file that replaces an existing one only when it is complete. It is
// created beside the target (same folder, so the same file system) under a
// fresh name, with O_EXCL and mode 0600; commit() flushes it to the disk,
// gives it the target's permissions and renames it over the target in one
// step. Until then, and on any failure, the target is untouched; a file that
// is not committed is removed. The new file is named "." + target name + "." +
// up to eight base-36 digits + ".new"; one left by a killed run is removed the
// next time the target is rewritten.

#include "store/mailbox/FileHandle.h"

#include <QString>

namespace ondrel {

class ReplacementFile {
public:
    explicit ReplacementFile(const QString &targetPath);
    ~ReplacementFile(); // removes the new file unless committed

    // Creates the new file; false on failure (errorText() tells why).
    bool open();
    FileHandle &file() { return m_file; }
    QString path() const { return m_path; }
    // fsync, permissions of the target, rename over the target, fsync of the folder.
    bool commit();
    // Removes the new file; the target stays as it was.
    void discard();
    QString errorText() const { return m_errorText; }

    // Removes the work files a killed run left beside target: regular files of this user with
    // exactly the work-file name pattern of that target. Returns how many went.
    static int removeStaleWorkFiles(const QString &target);

private:
    bool fail(const QString &what, int err);

    QString m_target;
    QString m_path;
    FileHandle m_file;
    bool m_committed = false;
    QString m_errorText;
};

} // namespace ondrel
