#pragma once
// The settings of the running test servers, as tests/peers/start.sh wrote
// them: KEY=VALUE lines, a value with blanks in single quotes, '#' comments.
// Integration tests find the file through the environment variable
// ONDREL_SERVERS_ENV (tests/peers/with-servers.sh sets it).

#include <QFile>
#include <QHash>
#include <QString>

namespace ondrel::test {

class ServersEnv {
public:
    // Reads the file ONDREL_SERVERS_ENV names; false with error() set when it cannot.
    bool load()
    {
        const QString path = qEnvironmentVariable("ONDREL_SERVERS_ENV");
        if (path.isEmpty()) {
            m_error = QStringLiteral("ONDREL_SERVERS_ENV is not set: run the test under tests/peers/with-servers.sh");
            return false;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
            return false;
        }
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            const qsizetype eq = line.indexOf(u'=');
            if (line.isEmpty() || line.startsWith(u'#') || eq <= 0)
                continue;
            QString value = line.mid(eq + 1);
            if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
                value = value.mid(1, value.size() - 2);
            m_values.insert(line.left(eq), value);
        }
        if (m_values.isEmpty()) {
            m_error = QStringLiteral("%1 holds no settings").arg(path);
            return false;
        }
        return true;
    }

    QString error() const { return m_error; }
    // The value of key (empty when absent).
    QString value(const QString &key) const { return m_values.value(key); }
    // The value of key as a port number (0 when absent or not a port).
    quint16 port(const QString &key) const
    {
        bool ok = false;
        const uint p = value(key).toUInt(&ok);
        return ok && p <= 65535 ? quint16(p) : 0;
    }

private:
    QHash<QString, QString> m_values;
    QString m_error;
};

} // namespace ondrel::test
