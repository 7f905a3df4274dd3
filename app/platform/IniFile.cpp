#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace ondrel {

IniFile::IniFile(const QString &path) : m_path(path) { reload(); }

bool IniFile::exists() const { return !m_path.isEmpty() && QFileInfo(m_path).isFile(); }

void IniFile::reload()
{
    m_lines.clear();
    m_modified = false;
    if (m_path.isEmpty())
        return;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    parse(f.readAll());
}

void IniFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    m_eol = bytes.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    m_latin1 = utf8.hasError();
    if (m_latin1)
        text = QString::fromLatin1(bytes);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString l = lines[i];
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (i == lines.size() - 1 && l.isEmpty())
            break; // the final line end
        m_lines.append({l});
    }
}

bool IniFile::isHeader(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::splitKeyValue(const QString &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    const QString k = line.left(eq).trimmed();
    if (k.isEmpty() || k.startsWith(u';'))
        return false;
    *key = k;
    *value = line.mid(eq + 1).trimmed();
    return true;
}

int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isHeader(m_lines[i].text, &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    for (int i = header + 1; i < m_lines.size(); ++i)
        if (isHeader(m_lines[i].text))
            return i;
    return int(m_lines.size());
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    const int h = findSection(section);
    if (h < 0)
        return -1;
    const int end = sectionEnd(h);
    QString k, v;
    for (int i = h + 1; i < end; ++i)
        if (splitKeyValue(m_lines[i].text, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IniFile::hasKey(const QString &section, const QString &key) const { return findKey(section, key) >= 0; }

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    QString k, v;
    splitKeyValue(m_lines[i].text, &k, &v);
    return v;
}

int IniFile::intValue(const QString &section, const QString &key, int def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    bool ok = false;
    const int n = value(section, key).toInt(&ok, 10);
    return ok ? n : def;
}

bool IniFile::boolValue(const QString &section, const QString &key, bool def) const
{
    return intValue(section, key, def ? 1 : 0) != 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Keys and values are single lines: a line break would create new keys.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key + u'=' + v;
    const int i = findKey(section, key);
    if (i >= 0) {
        if (m_lines[i].text != line) {
            m_lines[i].text = line;
            m_modified = true;
        }
        return;
    }
    m_modified = true;
    const int h = findSection(section);
    if (h < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            m_lines.append({QString()});
        m_lines.append({u'[' + section + u']'});
        m_lines.append({line});
        return;
    }
    int at = sectionEnd(h);
    while (at > h + 1 && m_lines[at - 1].text.trimmed().isEmpty())
        --at; // keep the blank lines that separate sections after the new key
    m_lines.insert(at, {line});
}

void IniFile::setInt(const QString &section, const QString &key, int value)
{
    setValue(section, key, QString::number(value));
}

void IniFile::setBool(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    const int i = findKey(section, key);
    if (i >= 0) {
        m_lines.removeAt(i);
        m_modified = true;
    }
}

QStringList IniFile::sections() const
{
    QStringList out;
    QString name;
    for (const Line &l : m_lines)
        if (isHeader(l.text, &name))
            out << name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    QString k, v;
    for (int i = h + 1, end = sectionEnd(h); i < end; ++i)
        if (splitKeyValue(m_lines[i].text, &k, &v))
            out << k;
    return out;
}

QStringList IniFile::sectionLines(const QString &section) const
{
    QStringList out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    QString k, v;
    for (int i = h + 1, end = sectionEnd(h); i < end; ++i)
        if (splitKeyValue(m_lines[i].text, &k, &v))
            out << k + u'=' + v;
    return out;
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const Line &l : m_lines) {
        out += m_latin1 ? l.text.toLatin1() : l.text.toUtf8();
        out += m_eol;
    }
    return out;
}

namespace {
std::function<void(const QString &, int)> g_beforeWrite;
} // namespace

void IniFile::setBeforeWriteHook(std::function<void(const QString &path, int fd)> hook) { g_beforeWrite = std::move(hook); }

bool IniFile::save(QFileDevice::Permissions newFilePermissions) { return write(newFilePermissions, false); }

bool IniFile::savePrivate() { return write(QFileDevice::ReadOwner | QFileDevice::WriteOwner, true); }

// Writes the file atomically; a new file gets permissions, an existing one too when forExistingFile
// (else it keeps its own). The permissions are set before anything is written.
bool IniFile::write(QFileDevice::Permissions permissions, bool forExistingFile)
{
    m_error.clear();
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("No file name");
        return false;
    }
    const bool existed = QFileInfo::exists(m_path);
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return false;
    }
    if (!existed || forExistingFile)
        f.setPermissions(permissions);
    if (g_beforeWrite)
        g_beforeWrite(m_path, f.handle());
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        m_error = f.errorString();
        return false;
    }
    m_modified = false;
    return true;
}

bool IniFile::writeValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(path);
    ini.setValue(section, key, value);
    return ini.save();
}

} // namespace ondrel
