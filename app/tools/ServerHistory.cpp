#include "tools/ServerHistory.h"

#include "platform/IniFile.h"
#include "core/config/Settings.h"

namespace ondrel {

ServerHistory::ServerHistory(const QString &section, const QString &keyPrefix)
    : m_section(section), m_prefix(keyPrefix)
{
}

IniFile *ServerHistory::fileOf(IniFile *ini)
{
    return ini ? ini : settings().UserIni.get();
}

void ServerHistory::load(IniFile *ini)
{
    m_entries.clear();
    IniFile *file = fileOf(ini);
    if (!file)
        return;
    for (int i = 1; i <= Size; ++i) {
        const QString v = file->value(m_section, m_prefix + QString::number(i));
        if (!v.isEmpty() && !m_entries.contains(v))
            m_entries << v;
    }
}

bool ServerHistory::record(const QString &text, IniFile *ini)
{
    if (text.isEmpty())
        return true;
    QStringList next = m_entries;
    next.removeAll(text);
    next.prepend(text);
    while (next.size() > Size)
        next.removeLast();
    if (next == m_entries)
        return true;
    m_entries = next;
    IniFile *file = fileOf(ini);
    if (!file)
        return true;
    for (int i = 1; i <= Size; ++i)
        file->setValue(m_section, m_prefix + QString::number(i), m_entries.value(i - 1));
    return file->save();
}

} // namespace ondrel
