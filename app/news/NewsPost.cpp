#include "news/NewsPost.h"
#include "news/NewsTexts.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QTimer>

namespace ondrel {

bool NewsPost::start(const QByteArray &group, const QString &file)
{
    if (isRunning())
        return false;
    m_file.close();
    m_file.setFileName(file);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_group = group.split(',').first().trimmed();
    m_size = m_file.size();
    m_sent = 0;
    m_sending = false;
    m_stuffer.reset();
    connectToServer();
    return true;
}

void NewsPost::greeted()
{
    send(Group, "GROUP " + m_group, [this](const QByteArray &, const QList<QByteArray> &) {
        send(Post, "POST", [this](const QByteArray &reply, const QList<QByteArray> &) {
            const int c = code(reply);
            if (c == 440 || c == 441) {
                fail(Failure::Kind::Refused, Strings::text(NewsStr::PostingNotAllowed));
                return;
            }
            if (c != 340) {
                refuse(reply);
                return;
            }
            setState(Article);
            m_sending = true;
            emit status(Strings::text(NewsStr::Posting));
            emit progress(0);
            sendBlock();
        });
    });
}

void NewsPost::sendBlock()
{
    if (isEnded() || !m_sending)
        return;
    armWatchdog();
    const QByteArray block = m_file.read(BlockSize);
    if (!block.isEmpty()) {
        m_sent += block.size();
        if (!sendRaw(m_stuffer.stuff(block)))
            return;
        const int percent = m_size > 0 ? int(m_sent * 100 / m_size) : 100;
        emit progress(percent);
        QTimer::singleShot(0, this, &NewsPost::sendBlock);
        return;
    }
    if (m_file.error() != QFileDevice::NoError) {
        fail(Failure::Kind::Local, Strings::text(Str::ErrorReading));
        return;
    }
    m_sending = false;
    m_file.close();
    sendRaw(m_stuffer.finish()); // the reply comes to replyLine()
}

void NewsPost::replyLine(const QByteArray &line)
{
    if (state() != Article) {
        NntpConversation::replyLine(line);
        return;
    }
    if (m_sending && !line.startsWith('4') && !line.startsWith('5'))
        return; // nothing but a refusal can come before the article was sent whole
    if (line.startsWith('4') || line.startsWith('5')) {
        fail(Failure::Kind::Refused, QString::fromUtf8(line).trimmed());
        return;
    }
    emit accepted();
    quit();
}

void NewsPost::ending()
{
    m_sending = false;
    m_file.close();
}

} // namespace ondrel
