#include "tools/NameLookup.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"

#include <QHostAddress>
#include <QHostInfo>

namespace ondrel {

NameLookup::NameLookup(QObject *parent) : QObject(parent) {}

NameLookup::~NameLookup()
{
    if (m_id >= 0)
        QHostInfo::abortHostLookup(m_id);
}

bool NameLookup::isReverse(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.')
            return false;
    return true;
}

void NameLookup::start(const QString &text)
{
    if (text.isEmpty() || m_id >= 0)
        return;
    m_text = text;
    m_reverse = isReverse(text);
    m_result.clear();
    m_cursor = std::make_unique<Hourglass>();
    m_id = QHostInfo::lookupHost(text, this, &NameLookup::resolved);
}

void NameLookup::resolved(const QHostInfo &info)
{
    m_id = -1;
    m_cursor.reset();
    QString error;
    if (info.error() != QHostInfo::NoError) {
        error = info.errorString();
    } else if (m_reverse) {
        // A reverse lookup that finds no name gives the address back.
        if (info.hostName().isEmpty() || info.hostName() == m_text)
            error = QStringLiteral("Host %1 not found").arg(m_text);
        else
            m_result = info.hostName();
    } else {
        const QList<QHostAddress> all = info.addresses();
        for (const QHostAddress &a : all)
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                m_result = a.toString();
                break;
            }
        if (m_result.isEmpty() && !all.isEmpty())
            m_result = all.first().toString();
        if (m_result.isEmpty())
            error = QStringLiteral("Host %1 not found").arg(m_text);
    }
    if (!error.isEmpty()) {
        showMessage(error);
        emit failed(error);
        return;
    }
    emit finished();
}

} // namespace ondrel
