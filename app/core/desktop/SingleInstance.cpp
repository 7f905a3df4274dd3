#include "core/desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

namespace {
constexpr qsizetype kMaxMessage = 256 * 1024; // a client sending more is dropped

bool ownPrivateFolder(const QString &folder)
{
    struct stat st {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}
} // namespace

// One link a line, percent-encoded whole, so that the link arrives exactly as given.
QByteArray encodeHandOver(const QStringList &links)
{
    QByteArray out;
    for (const QString &l : links)
        out += QUrl::toPercentEncoding(l) + '\n';
    return out + '\n';
}

bool decodeHandOver(const QByteArray &data, QStringList *links)
{
    if (!data.endsWith("\n\n") && data != "\n")
        return false;
    links->clear();
    for (const QByteArray &line : data.split('\n'))
        if (!line.isEmpty())
            *links << QString::fromUtf8(QByteArray::fromPercentEncoding(line));
    return true;
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent)
{
    QString dir = folder.isEmpty() ? qEnvironmentVariable("XDG_RUNTIME_DIR") : folder;
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    if (ownPrivateFolder(dir))
        m_path = dir + QStringLiteral("/ondrel.socket");
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

bool SingleInstance::handOver(const QStringList &links, int timeoutMs) const
{
    if (m_path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encodeHandOver(links));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running program answers "ok" once it has the links.
    QByteArray answer;
    while (answer.size() < 3 && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.startsWith("ok\n");
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

bool SingleInstance::listen()
{
    if (m_path.isEmpty() || isListening())
        return isListening();
    if (QFileInfo::exists(m_path)) {
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(500)) {
            probe.abort();
            return false; // another program answers there
        }
        QLocalServer::removeServer(m_path);
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            client->setParent(this);
            connect(client, &QLocalSocket::readyRead, this, [this, client] { readClient(client); });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            readClient(client);
        }
    });
    if (!m_server->listen(m_path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void SingleInstance::readClient(QLocalSocket *client)
{
    QByteArray data = client->property("handOver").toByteArray() + client->readAll();
    if (data.size() > kMaxMessage) {
        client->abort();
        return;
    }
    QStringList links;
    if (!decodeHandOver(data, &links)) {
        client->setProperty("handOver", data);
        return;
    }
    client->setProperty("handOver", QByteArray());
    client->write("ok\n");
    client->flush();
    client->disconnectFromServer();
    emit linksReceived(links);
}

} // namespace ondrel
