#pragma once
// One program per user and runtime folder: the first start listens on
// "ondrel.socket" in $XDG_RUNTIME_DIR; a later start hands its links over
// that socket to the running program and ends.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace ondrel {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // folder: the runtime folder; empty takes $XDG_RUNTIME_DIR.
    explicit SingleInstance(const QString &folder = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path, or empty when the folder is missing or not the user's
    // own with mode 0700 (then the program runs without hand-over).
    QString socketPath() const { return m_path; }

    // Sends the links to a running program; true when it took them.
    bool handOver(const QStringList &links, int timeoutMs = 3000) const;

    // Listens for later starts. A socket file nobody answers on (left by a
    // program that crashed) is replaced; a live one is not.
    bool listen();
    bool isListening() const;

signals:
    void linksReceived(const QStringList &links);

private:
    void readClient(QLocalSocket *client);

    QString m_path;
    QLocalServer *m_server = nullptr;
};

// Encodes and decodes the hand-over message: the links, then a final empty line.
QByteArray encodeHandOver(const QStringList &links);
// Complete message: true and the links; false while more is needed.
bool decodeHandOver(const QByteArray &data, QStringList *links);

} // namespace ondrel
