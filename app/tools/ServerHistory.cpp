#include "tools/ServerHistory.h"

#include "platform/IniFile.h"
#include "core/config/Settings.h"

#include <QFileInfo>

namespace ondrel {

ServerHistory::ServerHistory(const QString &section, const QString &keyPrefix)
    : m_section(section), m_prefix(keyPrefix)
{
}

namespace {

bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    return !ca.isEmpty() && !cb.isEmpty() ? ca == cb : fa.absoluteFilePath() == fb.absoluteFilePath();
}

// The open configuration file when it is the logged-in user's own profile file;
// null for the global file (a cancelled login reads the tools' settings from
// it) and for one file shared by all users ("-i").
IniFile *ownProfileFile()
{
    Settings &s = settings();
    IniFile *file = s.UserIni.get();
    if (!file || !s.LoggedIn || s.UserName.isEmpty() || s.UserDir.isEmpty() || !s.IniOverridePath.isEmpty())
        return nullptr;
    if (!samePath(file->path(), s.UserIniPath) || !samePath(s.UserIniPath, s.UserDir + QStringLiteral("/ondrel.ini"))
        || samePath(file->path(), s.GlobalIniPath))
        return nullptr;
    return file;
}

} // namespace

IniFile *ServerHistory::fileOf(IniFile *ini)
{
    return ini ? ini : ownProfileFile();
}

void ServerHistory::load(IniFile *ini)
{
    m_entries.clear();
    IniFile *file = ini ? ini : settings().UserIni.get();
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
