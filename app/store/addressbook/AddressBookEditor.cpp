#include "store/addressbook/AddressBookEditor.h"
#include "store/addressbook/AddressBookFile.h"
#include "store/addressbook/AddressHelpers.h"

#include <QHash>
#include <QSet>

namespace ondrel {

bool AddressBookEditor::load(const QString &path)
{
    m_path = path;
    AddressBook book;
    const bool ok = readAddressBook(path, book);
    m_title = book.title;
    m_entries = book.entries;
    m_current = m_entries.isEmpty() ? -1 : 0;
    m_modified = false;
    return ok;
}

void AddressBookEditor::startNew(const QString &path, const QString &title)
{
    m_path = path;
    m_title = title;
    AddressEntry e;
    e.alias = QStringLiteral("Empty");
    m_entries = {e};
    m_current = 0;
    m_modified = true;
}

bool AddressBookEditor::save()
{
    if (!m_modified)
        return true;
    if (!writeAddressBook(m_path, m_title, m_entries))
        return false;
    m_modified = false;
    return true;
}

QStringList AddressBookEditor::aliases() const
{
    QStringList out;
    for (const AddressEntry &e : m_entries)
        out << e.alias;
    return out;
}

bool AddressBookEditor::hasAlias(const QString &alias) const
{
    for (const AddressEntry &e : m_entries)
        if (e.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int AddressBookEditor::insertOrdered(const AddressEntry &e)
{
    const QString key = e.alias.toUpper();
    int row = 0;
    while (row < count() && CompareUpperAliases(m_entries.at(row).alias.toUpper(), key) < 0)
        ++row;
    m_entries.insert(row, e);
    m_current = row;
    m_modified = true;
    return row;
}

void AddressBookEditor::removeCurrent()
{
    if (m_current < 0 || m_current >= count())
        return;
    m_entries.removeAt(m_current);
    if (m_current >= count())
        m_current = count() - 1;
    m_modified = true;
}

QString AddressBookEditor::clipboardText(const AddressEntry &e)
{
    QStringList lines;
    for (const QString &f : e.fields())
        lines << (f.isEmpty() ? QStringLiteral(" ") : f);
    return lines.join(u'\n');
}

std::optional<AddressEntry> AddressBookEditor::fromClipboardText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    if (t.endsWith(u'\n'))
        t.chop(1); // a final line end starts no further line
    const QStringList lines = t.split(u'\n');
    if (t.isEmpty() || lines.size() != 8)
        return std::nullopt;
    return AddressEntry::fromFields(lines);
}

namespace {

// The keys under which an entry counts as already in the book: its alias and e-mail, and also the alias
// without a " 2", " 3"... that an earlier import added.
QList<std::pair<QString, QString>> entryKeys(const AddressEntry &e)
{
    const QString alias = e.alias.toCaseFolded();
    const QString email = e.email.toCaseFolded();
    QList<std::pair<QString, QString>> keys{{alias, email}};
    const qsizetype blank = alias.lastIndexOf(u' ');
    bool numbered = false;
    if (blank > 0)
        alias.mid(blank + 1).toInt(&numbered);
    if (numbered)
        keys.append({alias.left(blank), email});
    return keys;
}

} // namespace

int AddressBookEditor::addEntries(const QList<AddressEntry> &entries)
{
    // Sets and one merge keep a large import linear instead of rescanning the book for every card.
    QSet<QString> taken;
    QSet<std::pair<QString, QString>> known;
    for (const AddressEntry &e : std::as_const(m_entries)) {
        taken.insert(e.alias.toCaseFolded());
        for (const auto &k : entryKeys(e))
            known.insert(k);
    }
    QHash<QString, int> nextSuffix;
    QList<AddressEntry> fresh;
    for (AddressEntry e : entries) {
        const std::pair<QString, QString> key{e.alias.toCaseFolded(), e.email.toCaseFolded()};
        if (known.contains(key))
            continue;
        known.insert(key);
        if (taken.contains(key.first)) {
            int &n = nextSuffix[key.first];
            n = qMax(n, 2);
            while (taken.contains((e.alias + u' ' + QString::number(n)).toCaseFolded()))
                ++n;
            e.alias += u' ' + QString::number(n++);
        }
        taken.insert(e.alias.toCaseFolded());
        fresh << e;
    }
    if (fresh.isEmpty())
        return 0;

    // Inserting the new entries one by one, each before the first alias not less than its own, gives the
    // same list as merging them, sorted, into the book in one pass.
    struct Keyed {
        QString key;
        AddressEntry entry;
    };
    QList<Keyed> batch;
    for (const AddressEntry &e : std::as_const(fresh))
        batch.append({e.alias.toUpper(), e});
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Keyed &a, const Keyed &b) { return CompareUpperAliases(a.key, b.key) < 0; });
    QList<AddressEntry> merged;
    merged.reserve(m_entries.size() + batch.size());
    qsizetype next = 0;
    int first = -1;
    for (const AddressEntry &old : std::as_const(m_entries)) {
        const QString oldKey = old.alias.toUpper();
        while (next < batch.size() && CompareUpperAliases(oldKey, batch.at(next).key) >= 0) {
            if (first < 0)
                first = int(merged.size());
            merged << batch.at(next++).entry;
        }
        merged << old;
    }
    while (next < batch.size()) {
        if (first < 0)
            first = int(merged.size());
        merged << batch.at(next++).entry;
    }
    m_entries = merged;
    m_current = first;
    m_modified = true;
    return int(fresh.size());
}

} // namespace ondrel
