#include "core/conversation/TrustStore.h"

#include "core/config/Settings.h"
#include "platform/IniFile.h"

namespace ondrel {

namespace {
const QString Section = QStringLiteral("certificates");
QString keyOf(const QString &host, int port) { return host.trimmed().toLower() + u':' + QString::number(port); }
} // namespace

TrustStore TrustStore::forProfile()
{
    const QString dir = settings().UserDir;
    return TrustStore(dir.isEmpty() ? QString() : dir + u'/' + fileName());
}

QByteArray TrustStore::fingerprint(const QString &host, int port) const
{
    if (m_path.isEmpty())
        return {};
    return normalized(IniFile(m_path).value(Section, keyOf(host, port)));
}

bool TrustStore::trust(const QString &host, int port, const QByteArray &fingerprint)
{
    const QByteArray fp = normalized(QString::fromLatin1(fingerprint));
    if (m_path.isEmpty() || fp.isEmpty())
        return false;
    IniFile ini(m_path);
    ini.setValue(Section, keyOf(host, port), QString::fromLatin1(fp));
    return ini.savePrivate();
}

QByteArray TrustStore::normalized(const QString &typed)
{
    QByteArray hex;
    for (QChar c : typed.trimmed()) {
        if (c == u':' || c == u' ')
            continue;
        const char l = c.toLower().toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f')))
            return {};
        hex += l;
    }
    return hex.size() == 64 ? hex : QByteArray();
}

} // namespace ondrel
