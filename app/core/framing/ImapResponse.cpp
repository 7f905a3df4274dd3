#include "core/framing/ImapResponse.h"

namespace ondrel {

ImapValue ImapValue::atom(const QByteArray &text, const QList<ImapValue> &section)
{
    ImapValue v;
    v.m_type = Type::Atom;
    v.m_text = text;
    v.m_items = section;
    return v;
}

ImapValue ImapValue::number(quint64 n)
{
    ImapValue v;
    v.m_type = Type::Number;
    v.m_number = n;
    v.m_text = QByteArray::number(n);
    return v;
}

ImapValue ImapValue::string(const QByteArray &bytes)
{
    ImapValue v;
    v.m_type = Type::String;
    v.m_text = bytes;
    return v;
}

ImapValue ImapValue::literal(const QByteArray &bytes)
{
    ImapValue v;
    v.m_type = Type::Literal;
    v.m_text = bytes;
    return v;
}

ImapValue ImapValue::streamedLiteral(qint64 size)
{
    ImapValue v;
    v.m_type = Type::StreamedLiteral;
    v.m_number = quint64(size);
    return v;
}

ImapValue ImapValue::list(const QList<ImapValue> &items)
{
    ImapValue v;
    v.m_type = Type::List;
    v.m_items = items;
    return v;
}

const ImapValue *ImapValue::item(QByteArrayView name) const
{
    if (m_type != Type::List)
        return nullptr;
    for (qsizetype i = 0; i + 1 < m_items.size(); i += 2) {
        const ImapValue &key = m_items[i];
        if (key.m_type == Type::Atom && key.m_text.compare(name, Qt::CaseInsensitive) == 0)
            return &m_items[i + 1];
    }
    return nullptr;
}

namespace {
QByteArray dumpList(const QList<ImapValue> &items)
{
    QByteArray s;
    for (const ImapValue &v : items) {
        if (!s.isEmpty())
            s += ' ';
        s += v.dump();
    }
    return s;
}
} // namespace

QByteArray ImapValue::dump() const
{
    switch (m_type) {
    case Type::Nil:
        return "NIL";
    case Type::Atom:
    case Type::Number:
        return m_text;
    case Type::String: {
        QByteArray s = m_text;
        s.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + s + '"';
    }
    case Type::Literal:
        return '{' + QByteArray::number(m_text.size()) + '}' + m_text;
    case Type::StreamedLiteral:
        return '{' + QByteArray::number(m_number) + ":streamed}";
    case Type::List:
        break;
    }
    return '(' + dumpList(m_items) + ')';
}

char *toString(const ImapValue &value) { return qstrdup(value.dump().constData()); }

QByteArray ImapResponse::codeName() const
{
    const qsizetype blank = m_code.indexOf(' ');
    return (blank < 0 ? m_code : m_code.left(blank)).toUpper();
}

const ImapValue *ImapResponse::fetchItem(QByteArrayView name) const
{
    if (m_keyword != "FETCH" || m_data.isEmpty())
        return nullptr;
    return m_data.first().item(name);
}

QByteArray ImapResponse::dump() const
{
    QByteArray s;
    switch (m_kind) {
    case Kind::Tagged:
        s = m_tag;
        break;
    case Kind::Untagged:
        s = "*";
        break;
    case Kind::Continuation:
        s = "+";
        break;
    }
    if (m_number >= 0)
        s += ' ' + QByteArray::number(m_number);
    if (!m_status.isEmpty())
        s += ' ' + m_status;
    if (!m_keyword.isEmpty())
        s += ' ' + m_keyword;
    if (!m_data.isEmpty())
        s += ' ' + dumpList(m_data);
    if (!m_code.isEmpty())
        s += " [" + m_code + ']';
    if (!m_codeArgs.isEmpty())
        s += " <" + dumpList(m_codeArgs) + '>';
    if (!m_text.isEmpty())
        s += " text=" + m_text;
    return s;
}

char *toString(const ImapResponse &response) { return qstrdup(response.dump().constData()); }

} // namespace ondrel
