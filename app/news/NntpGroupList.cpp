#include "news/NntpGroupList.h"
#include "news/NewsTexts.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

bool NntpGroupList::start(const QString &path)
{
    if (!idleWithFile(m_file, path))
        return false;
    connectToServer();
    return true;
}

void NntpGroupList::greeted()
{
    emit status(Strings::text(NewsStr::ReceivingList));
    send(Receiving, "LIST", [this](const QByteArray &reply, const QList<QByteArray> &) {
        if (code(reply) != 215) {
            refuse(reply);
            return;
        }
        m_file.write(reply + "\r\n");
        setState(Receiving);
        expectBulk(&m_file, 0, true);
    });
}

void NntpGroupList::bulkDone()
{
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        fail(Failure::Kind::Local, Strings::text(Str::ErrorWriting));
        return;
    }
    m_file.close();
    quit(Quitting);
}

void NntpGroupList::ending() { m_file.close(); }

} // namespace ondrel
