#include "TestFiles.h"

#include "hqxcodec.h"

#include <QDir>
#include <QFile>

namespace hqxtest {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray all = f.readAll();
    if (all.isNull())
        all = QByteArray("");
    return all;
}

QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    names.sort();
    return names;
}

CurrentDirGuard::CurrentDirGuard(const QString &dir) : m_old(QDir::currentPath()) { QDir::setCurrent(dir); }

CurrentDirGuard::~CurrentDirGuard() { QDir::setCurrent(m_old); }

int encode(const QString &in, const QString &out)
{
    return codebinhex(QFile::encodeName(in).constData(), QFile::encodeName(out).constData());
}

int decode(const QString &in, const QString &out)
{
    return decodebinhex(QFile::encodeName(in).constData(), QFile::encodeName(out).constData());
}

} // namespace hqxtest
