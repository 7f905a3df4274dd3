#pragma once
// One IMAP server response as a value (RFC 3501 section 7; grammar in section 9):
// tagged ("a12 OK [READ-ONLY] done"), untagged ("* 23 EXISTS", "* 5 FETCH (...)",
// "* CAPABILITY ...", "* OK ...") or a continuation request ("+ Ready").
// Data is held as a tree of ImapValue: atoms, numbers, quoted strings, NIL, literals
// and parenthesised lists. An atom followed by a section keeps its whole text
// ("BODY[HEADER.FIELDS (DATE)]<0>") and the section's values as its items, so that
// FETCH items are found by the names the server sends.

#include <QByteArray>
#include <QList>

namespace ondrel {

class ImapValue {
public:
    enum class Type { Nil, Atom, Number, String, Literal, StreamedLiteral, List };

    ImapValue() = default; // NIL
    static ImapValue atom(const QByteArray &text, const QList<ImapValue> &section = {});
    static ImapValue number(quint64 n);
    static ImapValue string(const QByteArray &bytes);
    static ImapValue literal(const QByteArray &bytes);
    // A literal whose bytes went to a device instead of memory.
    static ImapValue streamedLiteral(qint64 size);
    static ImapValue list(const QList<ImapValue> &items);

    Type type() const { return m_type; }
    bool isNil() const { return m_type == Type::Nil; }
    bool isList() const { return m_type == Type::List; }
    // A quoted string or a literal held in memory.
    bool isString() const { return m_type == Type::String || m_type == Type::Literal; }
    // Atom and number: the text as sent; string and literal: the bytes; otherwise empty.
    const QByteArray &text() const { return m_text; }
    // Number: its value; otherwise 0.
    quint64 toNumber() const { return m_number; }
    // Literal and streamed literal: the size announced in "{n}"; otherwise 0.
    qint64 literalSize() const { return m_type == Type::StreamedLiteral ? qint64(m_number) : m_text.size(); }
    // List: its items; an atom with a section: the section's values.
    const QList<ImapValue> &items() const { return m_items; }
    // In a list of name/value pairs (FETCH data, STATUS data): the value after the atom
    // name (compared case-insensitively); null when there is none.
    const ImapValue *item(QByteArrayView name) const;
    // IMAP-like rendering for logs and test comparisons: NIL, atoms and numbers as
    // sent, strings quoted, literals as {n} and the bytes, streamed ones {n:streamed}.
    QByteArray dump() const;

    friend bool operator==(const ImapValue &, const ImapValue &) = default;

private:
    Type m_type = Type::Nil;
    QByteArray m_text;
    quint64 m_number = 0;
    QList<ImapValue> m_items;
};

char *toString(const ImapValue &value); // for QCOMPARE

class ImapResponse {
public:
    enum class Kind { Tagged, Untagged, Continuation };

    Kind kind() const { return m_kind; }
    // Tagged: the tag.
    const QByteArray &tag() const { return m_tag; }
    // Status responses, tagged or untagged: OK, NO, BAD, BYE or PREAUTH (upper case); else empty.
    const QByteArray &status() const { return m_status; }
    bool isStatus() const { return !m_status.isEmpty(); }
    // Untagged data: the message number of "* 23 EXISTS" or "* 5 FETCH ..."; -1 when none.
    qint64 number() const { return m_number; }
    // Untagged data: EXISTS, FETCH, CAPABILITY, LIST ... (upper case); else empty.
    const QByteArray &keyword() const { return m_keyword; }
    // Untagged data: the values after the keyword ("* FLAGS (\Seen)" gives one list).
    const QList<ImapValue> &data() const { return m_data; }
    // Status and continuation: the response code between [ and ] ("UIDVALIDITY 3857529045"),
    // its first word in upper case, and the values after that word when they parse as values.
    const QByteArray &code() const { return m_code; }
    QByteArray codeName() const;
    const QList<ImapValue> &codeArgs() const { return m_codeArgs; }
    // Status and continuation: the human text after the code.
    const QByteArray &text() const { return m_text; }
    // FETCH: the item of that name ("FLAGS", "RFC822.SIZE", "BODY[]"); null when absent.
    const ImapValue *fetchItem(QByteArrayView name) const;
    // The lines of the response without their ends; a line ending "{n}" is followed by
    // that literal, then by the next line.
    const QList<QByteArray> &lines() const { return m_lines; }
    QByteArray dump() const;

    friend bool operator==(const ImapResponse &, const ImapResponse &) = default;

private:
    friend class ImapResponseFramer;
    Kind m_kind = Kind::Untagged;
    QByteArray m_tag;
    QByteArray m_status;
    qint64 m_number = -1;
    QByteArray m_keyword;
    QList<ImapValue> m_data;
    QByteArray m_code;
    QList<ImapValue> m_codeArgs;
    QByteArray m_text;
    QList<QByteArray> m_lines;
};

char *toString(const ImapResponse &response); // for QCOMPARE

} // namespace ondrel
