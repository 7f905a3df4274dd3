#include "servers/imap/ImapFolders.h"

namespace ondrel {

namespace {

// The bytes of a value that names something: atom, number, quoted string or literal.
std::optional<QByteArray> nameBytes(const ImapValue &v)
{
    switch (v.type()) {
    case ImapValue::Type::Atom:
        // An atom with a section ("a[b]") is no mailbox name the grammar allows.
        if (!v.items().isEmpty())
            return std::nullopt;
        return v.text();
    case ImapValue::Type::Number:
    case ImapValue::Type::String:
    case ImapValue::Type::Literal:
        return v.text();
    default:
        return std::nullopt;
    }
}

bool isInbox(QByteArrayView wire) { return wire.compare("INBOX", Qt::CaseInsensitive) == 0; }

} // namespace

bool ImapFolder::selectable() const
{
    for (const QByteArray &a : attributes)
        if (a.compare("\\Noselect", Qt::CaseInsensitive) == 0 || a.compare("\\NonExistent", Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

std::optional<ImapFolder> ImapFolders::parseFolder(const ImapResponse &response)
{
    if (response.kind() != ImapResponse::Kind::Untagged || response.isStatus())
        return std::nullopt;
    const QByteArray &kw = response.keyword();
    const QList<ImapValue> &d = response.data();
    if (kw == "MAILBOX") {
        if (d.size() != 1)
            return std::nullopt;
        const auto name = nameBytes(d.at(0));
        if (!name || name->isEmpty())
            return std::nullopt;
        return ImapFolder{ImapNames::fromWire(*name), {}, {}};
    }
    if (kw != "LIST" && kw != "LSUB")
        return std::nullopt;
    // (attributes) delimiter name [extended data]
    if (d.size() < 3 || !d.at(0).isList())
        return std::nullopt;
    ImapFolder f;
    for (const ImapValue &a : d.at(0).items()) {
        if (a.type() != ImapValue::Type::Atom)
            return std::nullopt;
        f.attributes.append(a.text());
    }
    if (d.at(1).isString())
        f.delimiter = d.at(1).text();
    else if (!d.at(1).isNil())
        return std::nullopt;
    const auto name = nameBytes(d.at(2));
    if (!name || name->isEmpty())
        return std::nullopt;
    f.name = ImapNames::fromWire(*name);
    return f;
}

std::optional<QList<ImapNamespace>> ImapFolders::parsePersonalNamespaces(const ImapResponse &response)
{
    if (response.kind() != ImapResponse::Kind::Untagged || response.keyword() != "NAMESPACE"
        || response.data().isEmpty())
        return std::nullopt;
    QList<ImapNamespace> out;
    const ImapValue &personal = response.data().at(0);
    if (personal.isNil())
        return out;
    if (!personal.isList())
        return std::nullopt;
    for (const ImapValue &ns : personal.items()) {
        if (!ns.isList() || ns.items().size() < 2 || !ns.items().at(0).isString())
            return std::nullopt;
        ImapNamespace n;
        n.prefix = ImapNames::fromWire(ns.items().at(0).text());
        if (ns.items().at(1).isString())
            n.delimiter = ns.items().at(1).text();
        else if (!ns.items().at(1).isNil())
            return std::nullopt;
        out.append(n);
    }
    return out;
}

TaggedCommand ImapFolders::listCommand(int level, const QByteArray &prefix)
{
    ImapCommandBuilder b;
    if (level == 0)
        b.atom("find all.mailboxes ").name(prefix + '*');
    else
        b.atom("list ").name(prefix).atom(" *");
    return b.command();
}

ImapFolderList ImapFolderList::build(const QList<ImapResponse> &responses, const QByteArray &prefix)
{
    ImapFolderList list;
    list.m_prefix = prefix;
    for (const ImapResponse &r : responses) {
        const auto f = ImapFolders::parseFolder(r);
        if (f && list.m_delimiter.isEmpty())
            list.m_delimiter = f->delimiter;
        if (!f || !f->selectable() || isInbox(f->name.wire))
            continue;
        QByteArray rel = f->name.wire;
        if (!prefix.isEmpty() && rel.startsWith(prefix))
            rel = rel.mid(prefix.size());
        if (rel.isEmpty() || rel == "." || rel == ".." || isInbox(rel))
            continue;
        const ImapName relName = ImapNames::fromWire(rel);
        if (list.indexOf(relName.text) >= 0)
            continue;
        list.m_entries.append({relName.text, f->name.wire, f->delimiter});
    }
    return list;
}

QStringList ImapFolderList::items() const
{
    QStringList out{Inbox};
    out.reserve(m_entries.size() + 1);
    for (const Entry &e : m_entries)
        out.append(e.text);
    return out;
}

QStringList ImapFolderList::menuItems() const
{
    return items().mid(0, MenuItems);
}

qsizetype ImapFolderList::indexOf(const QString &text) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).text == text)
            return i;
    return -1;
}

QByteArray ImapFolderList::wireName(const QString &text) const
{
    if (text == Inbox)
        return "INBOX";
    const qsizetype i = indexOf(text);
    if (i >= 0)
        return m_entries.at(i).wire;
    return m_prefix + ImapNames::encode(text);
}

bool ImapFolderList::contains(const QString &text) const
{
    return text == Inbox || indexOf(text) >= 0;
}

void ImapFolderList::add(const QString &text)
{
    if (!contains(text))
        m_entries.append({text, m_prefix + ImapNames::encode(text), m_delimiter});
}

void ImapFolderList::remove(const QString &text)
{
    const qsizetype i = indexOf(text);
    if (i >= 0)
        m_entries.removeAt(i);
}

void ImapFolderList::rename(const QString &from, const QString &to)
{
    // The parent may be absent from the box (a \Noselect one) and still have children in it.
    const qsizetype i = indexOf(from);
    const QByteArray oldWire = wireName(from);
    const QByteArray delimiter = i >= 0 ? m_entries.at(i).delimiter : m_delimiter;
    if (i >= 0) {
        if (contains(to))
            m_entries.removeAt(i);
        else
            m_entries[i] = {to, m_prefix + ImapNames::encode(to), delimiter};
    }
    if (delimiter.isEmpty())
        return;
    // The children keep the rest of their names as the server spelled them.
    const QString textHead = from + QString::fromLatin1(delimiter);
    const QByteArray wireHead = oldWire + delimiter;
    const QByteArray newWire = wireName(to);
    for (qsizetype k = 0; k < m_entries.size();) {
        Entry &e = m_entries[k];
        if (!e.text.startsWith(textHead) || !e.wire.startsWith(wireHead)) {
            ++k;
            continue;
        }
        const QString text = to + e.text.mid(from.size());
        if (contains(text)) {
            m_entries.removeAt(k);
            continue;
        }
        e = {text, newWire + e.wire.mid(oldWire.size()), e.delimiter};
        ++k;
    }
}

ImapPrefixChoice choosePrefix(const QByteArray &configured, const ImapFolderList &configuredList,
                              const std::optional<QList<ImapNamespace>> &personal)
{
    if (!configuredList.onlyInbox())
        return {configured, false};
    QByteArray other = personal && !personal->isEmpty() ? personal->first().prefix.wire : QByteArray();
    if (other == configured)
        return {configured, false};
    return {other, true};
}

bool ImapFolderList::isUnder(const QString &inner, const QString &outer) const
{
    if (outer.isEmpty())
        return false;
    const qsizetype at = indexOf(inner);
    QByteArray delimiter = at >= 0 ? m_entries[at].delimiter : QByteArray();
    if (delimiter.isEmpty())
        delimiter = m_delimiter;
    return !delimiter.isEmpty() && inner.startsWith(outer + QString::fromUtf8(delimiter));
}

} // namespace ondrel
