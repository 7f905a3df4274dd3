#include "platform/Strings.h"
#include "platform/ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <array>

namespace ondrel {

namespace {
std::array<QString, Strings::Count> g_table;
bool g_loaded = false;

QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            QChar n = s[++i];
            if (n == u't') out += u'\t';
            else if (n == u'n') out += u'\n';
            else if (n == u'r') out += u'\r';
            else out += n;
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

bool Strings::loadFrom(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    std::array<QString, Count> table;
    const QString all = QString::fromUtf8(f.readAll());
    for (QStringView line : QStringView(all).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        bool ok = false;
        int n = line.left(tab).toInt(&ok);
        if (!ok || n < 0 || n >= Count)
            continue;
        table[size_t(n)] = unescape(line.mid(tab + 1));
    }
    g_table = std::move(table);
    g_loaded = true;
    return true;
}

// "Beside the program" includes an installed prefix's ../share/ondrel (shippedFile).
void Strings::load()
{
    QString beside;
    if (QCoreApplication::instance())
        beside = shippedFile(QCoreApplication::applicationDirPath(), QStringLiteral("strings.tsv"));
    if (!beside.isEmpty() && QFile::exists(beside) && loadFrom(beside))
        return;
    if (!loadFrom(QStringLiteral(":/ondrel/strings.tsv")))
        g_loaded = true; // no table at all: every text is empty rather than retried forever
}

QString Strings::text(int n)
{
    if (!g_loaded)
        load();
    if (n < 0 || n >= Count)
        return {};
    return g_table[size_t(n)];
}

} // namespace ondrel
