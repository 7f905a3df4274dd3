#include "servers/pop3/Pop3RetrieveAll.h"
#include "servers/pop3/Pop3Texts.h"
#include "servers/pop3/RetrieveStore.h"

#include "core/config/Settings.h"
#include "core/conversation/ReplyLines.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QFile>
#include <QSet>

#include <unistd.h>

namespace ondrel {

namespace {
// Appends bytes to the file at path and forces them to disk; false on any error (the file keeps its old length).
bool appendDurably(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 before = f.size();
    if (f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        f.resize(before);
        return false;
    }
    return true;
}
} // namespace

Pop3RetrieveAll::Pop3RetrieveAll(ClientSocket *socket, QObject *parent) : Pop3Conversation(socket, parent) {}

void Pop3RetrieveAll::start(const QString &host, int port, const QString &user, const QString &password,
                            const QString &storePath, bool deleteOnServer, int timeOutMs)
{
    m_store = storePath;
    m_delete = deleteOnServer;
    waitTimeOutMs = timeOutMs;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_count = 0;
    m_current = 0;
    m_stored = 0;
    setWatchdogInterval(timeOutMs);
    setComponentTimeOut(timeOutMs / 1000);
    setOpenFraming(Framing::Line);
    open(host, port, Greeting);
    setBusy(true);
}

void Pop3RetrieveAll::replyLine(const QByteArray &line)
{
    if (state() == Retrieve) {
        if (isRefusal(line)) {
            // The message went meanwhile: the rest are not fetched, nothing is deleted.
            emit status(QString());
            emit showText(Strings::text(Pop3Str::AlreadyDeleted));
            quit();
            return;
        }
        m_expected = RetrSize(line).value_or(0);
        m_message.close();
        m_message.setData(QByteArray());
        m_message.open(QIODevice::WriteOnly);
        expectBulk(&m_message, m_expected, true);
        return;
    }
    if (state() == Greeting)
        logIn(line, m_user, m_password, Pass);
}

QString Pop3RetrieveAll::refusalText(const QByteArray &reply, bool atUser) const
{
    return atUser ? Pop3Conversation::refusalText(reply, atUser) : Strings::text(Str::InvalidPassword);
}

void Pop3RetrieveAll::loginAccepted(const QByteArray &passReply)
{
    // Servers that answer PASS without the count ("+OK Logged in.") are asked with STAT.
    if (ReplyNumber(passReply, 2)) {
        counted(passReply);
        return;
    }
    send(Stat, "stat", [this](const QByteArray &stat, const QList<QByteArray> &) { counted(stat); });
}

void Pop3RetrieveAll::counted(const QByteArray &reply)
{
    const std::optional<int> count = ReplyNumber(reply, 2);
    if (!count || *count < 0) {
        emit showText(Strings::text(Str::ConversionError));
        quit();
        return;
    }
    m_count = *count;
    if (m_count == 0) {
        emit showText(Strings::text(Pop3Str::NoNewMessages));
        emit noNewMessages();
        quit();
        return;
    }
    m_fetch.clear();
    for (int n = 1; n <= m_count; ++n)
        m_fetch.append(n);
    if (m_uidFile.isEmpty()) {
        startFetching();
        return;
    }
    // Only the messages whose UIDs are not listed yet; a server without UIDL gets every message fetched.
    send(Uidl, "uidl", [this](const QByteArray &status, const QList<QByteArray> &lines) {
        if (isOk(status))
            onlyNew(lines);
        startFetching();
    }, [](const QByteArray &status) { return isOk(status); });
}

void Pop3RetrieveAll::onlyNew(const QList<QByteArray> &lines)
{
    QSet<QByteArray> known;
    QFile f(m_uidFile);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty())
                known.insert(l.trimmed());
    m_uids.clear();
    QList<int> fetch;
    for (const QByteArray &l : lines) {
        const QList<QByteArray> w = l.trimmed().split(' ');
        bool ok = false;
        const int n = w.value(0).toInt(&ok);
        if (!ok || w.size() < 2 || n < 1 || n > m_count)
            continue;
        m_uids.insert(n, w[1]);
        if (!known.contains(w[1]))
            fetch.append(n);
    }
    m_fetch = fetch;
}

void Pop3RetrieveAll::startFetching()
{
    if (m_fetch.isEmpty()) {
        emit showText(Strings::text(Pop3Str::NoNewMessages));
        emit noNewMessages();
        if (m_delete) {
            m_current = 1;
            sendDele();
        } else {
            quit();
        }
        return;
    }
    m_fetchIndex = 0;
    m_current = m_fetch.first();
    sendRetr();
}

void Pop3RetrieveAll::sendRetr()
{
    emit status(Strings::text(Pop3Str::GettingMessage) + u' ' + QString::number(m_current) + QStringLiteral(" (")
                + QString::number(m_count) + u')');
    setState(Retrieve);
    armWatchdog();
    sendCommand("retr " + QByteArray::number(m_current));
}

void Pop3RetrieveAll::bulkDone()
{
    m_message.close();
    const QByteArray body = m_message.data();
    const qint64 size = m_expected > 0 ? m_expected : body.size();
    if (!appendDurably(m_store, StoreStatusLine(size) + EscapeForStore(body))) {
        fail(Failure::Kind::Local, Strings::text(Str::ErrorWriting)); // no QUIT: nothing is deleted
        return;
    }
    m_message.setData(QByteArray());
    // The UID is listed only once its message is on disk: a cut never leaves a message listed but not stored.
    if (!m_uidFile.isEmpty() && m_uids.contains(m_current)
        && !appendDurably(m_uidFile, m_uids.value(m_current) + '\n')) {
        fail(Failure::Kind::Local, Strings::text(Str::ErrorWriting));
        return;
    }
    ++m_stored;
    if (++m_fetchIndex < m_fetch.size()) {
        m_current = m_fetch.at(m_fetchIndex);
        sendRetr();
        return;
    }
    emit status(Strings::text(Pop3Str::AllRetrieved));
    emit allRetrieved(m_count);
    if (!m_delete) {
        quit();
        return;
    }
    m_current = 1;
    sendDele();
}

void Pop3RetrieveAll::sendDele()
{
    send(Dele, "dele " + QByteArray::number(m_current), [this](const QByteArray &reply, const QList<QByteArray> &) {
        if (isRefusal(reply))
            emit showText(Strings::text(Pop3Str::ErrorPrefix) + serverText(reply));
        if (++m_current <= m_count)
            sendDele();
        else
            quit();
    });
}

void Pop3RetrieveAll::quit()
{
    send(Quit, "quit", [this](const QByteArray &reply, const QList<QByteArray> &) {
        if (isRefusal(reply)) {
            fail(Failure::Kind::Refused, Strings::text(Pop3Str::ErrorPrefix) + serverText(reply));
            return;
        }
        finish();
    });
}

void Pop3RetrieveAll::peerClosed()
{
    // Only QUIT's reply ends the session well.
    fail(Failure::Kind::Lost, Strings::text(Str::DisconnectedFromServer));
}

} // namespace ondrel
