#pragma once
// File helpers for the codec tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hqxtest {

bool writeFile(const QString &path, const QByteArray &bytes);
// The file's bytes; a null QByteArray when it cannot be read.
QByteArray readFile(const QString &path);
// Names of all entries of a folder, hidden ones included, in code-point order.
QStringList entriesOf(const QString &folder);
// Changes the current directory (where the type table is read) for its lifetime.
class CurrentDirGuard {
public:
    explicit CurrentDirGuard(const QString &dir);
    ~CurrentDirGuard();

private:
    QString m_old;
};

// codebinhex / decodebinhex with Qt paths.
int encode(const QString &in, const QString &out);
int decode(const QString &in, const QString &out);

} // namespace hqxtest
