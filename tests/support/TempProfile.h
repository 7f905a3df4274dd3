#pragma once
// A throw-away program folder and users directory for tests of profiles and
// settings: settings() is reset and pointed at them; everything is removed at
// the end of the test.

#include <QString>
#include <QTemporaryDir>

namespace ondrel::test {

class TempProfile {
public:
    TempProfile();
    ~TempProfile();

    QString root() const { return m_dir.path(); }
    QString programDir() const { return m_dir.path() + QStringLiteral("/program"); }
    QString usersDir() const { return m_dir.path() + QStringLiteral("/users"); }
    // Writes a file under the root (folders made as needed); returns its path.
    QString write(const QString &relativePath, const QByteArray &contents);
    // Runs the start-up paths for these folders with the given options.
    void startUp(const QStringList &arguments = {});

private:
    QTemporaryDir m_dir;
};

} // namespace ondrel::test
