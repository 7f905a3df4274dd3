#include "store/mailbox/MailboxIndex.h"
#include "store/mailbox/FileHandle.h"
#include "store/mailbox/MboxLineReader.h"

#include "mime/headers/EncodedWords.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/headers/IndexDate.h"

#include <cstring>

namespace ondrel {

namespace {

// Header lines longer than this are cut before their value is taken (their length still counts in the size).
constexpr qsizetype MaxHeaderLine = qsizetype(64) << 10;

enum Field { StatusField, DateField, FromField, ToField, SubjectField, FieldCount, NoField = -1 };

struct FieldName {
    QByteArrayView name;
};
constexpr FieldName fieldNames[FieldCount] = {{"+OK message"}, {"Date:"}, {"From:"}, {"To:"}, {"Subject:"}};

bool startsWith(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), size_t(prefix.size())) == 0;
}

// The value of a header line: what follows the name, leading blanks removed.
QByteArray valueOf(QByteArrayView line, QByteArrayView name)
{
    qsizetype i = name.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.sliced(i).toByteArray();
}

QByteArray withoutQuotes(QByteArray value) { return value.replace('"', QByteArray()); }

// The second blank-separated word of a separator line.
QByteArrayView separatorAddress(QByteArrayView line)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipBlanks = [&] { while (i < n && line[i] == ' ') ++i; };
    auto skipWord = [&] { while (i < n && line[i] != ' ') ++i; };
    skipBlanks();
    skipWord();
    skipBlanks();
    const qsizetype start = i;
    skipWord();
    return line.sliced(start, i - start);
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

class Indexer {
public:
    Indexer(qint64 count, const QByteArray &sentAddress, const std::function<void(const IndexRow &)> &sink)
        : m_limit(count), m_sentAddress(sentAddress), m_sink(sink)
    {
    }

    // One piece of a line; false once the counted messages are complete.
    bool feed(const MboxLineReader::Piece &p)
    {
        if (p.first) {
            if (startsWith(p.text, "From ")) {
                if (m_open)
                    endMessage();
                if (m_limit >= 0 && m_number >= m_limit)
                    return false;
                startMessage();
                m_inSeparator = true;
                m_line = p.text.first(qMin(p.text.size(), MaxHeaderLine)).toByteArray();
                if (p.last)
                    endSeparator();
                return true;
            }
            m_inSeparator = false;
            m_field = NoField;
            if (m_open && !m_headerEnded) {
                if (p.last && p.text.isEmpty()) {
                    endHeader();
                    return true;
                }
                for (int f = 0; f < FieldCount; ++f) {
                    if (!m_found[f] && startsWith(p.text, fieldNames[f].name)) {
                        m_field = Field(f);
                        m_line.clear();
                        break;
                    }
                }
            }
        } else if (m_inSeparator) {
            if (m_line.size() < MaxHeaderLine)
                m_line.append(p.text.first(qMin(p.text.size(), MaxHeaderLine - m_line.size())));
            if (p.last)
                endSeparator();
            return true;
        }
        if (!m_open)
            return true;
        m_sum += p.text.size();
        if (m_field != NoField) {
            if (m_line.size() < MaxHeaderLine)
                m_line.append(p.text.first(qMin(p.text.size(), MaxHeaderLine - m_line.size())));
            if (p.last) {
                takeField(m_field, m_line);
                m_field = NoField;
            }
        }
        return true;
    }

    void finish()
    {
        if (m_open)
            endMessage();
    }

private:
    void startMessage()
    {
        ++m_number;
        m_open = true;
        m_row = IndexRow();
        m_row.number = QString::number(m_number);
        m_row.flags = QStringLiteral("------");
        m_headerEnded = false;
        m_sentMode = false;
        std::fill(std::begin(m_found), std::end(m_found), false);
        m_sum = 0;
        m_field = NoField;
    }

    void endSeparator()
    {
        m_inSeparator = false;
        m_sentMode = !m_sentAddress.isEmpty() && equalsIgnoringCase(separatorAddress(m_line), m_sentAddress);
    }

    void takeField(Field f, const QByteArray &line)
    {
        m_found[f] = true;
        switch (f) {
        case StatusField: {
            const qsizetype open = line.indexOf('(');
            QByteArray digits;
            for (qsizetype i = open + 1; open >= 0 && i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
                digits += line[i];
            m_row.size = QString::fromLatin1(digits);
            break;
        }
        case DateField: {
            QByteArray date = valueOf(line, fieldNames[f].name);
            NormalizeIndexDate(date);
            m_row.date = QString::fromLatin1(date);
            break;
        }
        case FromField:
            if (!m_sentMode)
                m_row.from = DecodeHeaderWordsText(withoutQuotes(valueOf(line, fieldNames[f].name)));
            break;
        case ToField:
            if (m_sentMode)
                m_row.from = QStringLiteral("To: ") + DecodeHeaderWordsText(withoutQuotes(valueOf(line, fieldNames[f].name)));
            break;
        case SubjectField:
            m_row.subject = DecodeHeaderWordsText(valueOf(line, fieldNames[f].name));
            break;
        default:
            break;
        }
    }

    void applyDefaults()
    {
        if (m_row.size.isEmpty())
            m_row.size = QStringLiteral("?");
        if (m_row.date.isEmpty())
            m_row.date = NoDateText();
        if (m_row.from.isEmpty())
            m_row.from = NoFromText();
        if (m_row.subject.isEmpty())
            m_row.subject = NoSubjectText();
    }

    void endHeader()
    {
        m_headerEnded = true;
        applyDefaults();
    }

    void endMessage()
    {
        if (!m_found[StatusField])
            m_row.size = QString::number(m_sum);
        if (!m_headerEnded)
            applyDefaults(); // a message that is all header (or cut short) gets the placeholders too
        m_open = false;
        m_sink(m_row);
    }

    qint64 m_limit;
    QByteArray m_sentAddress;
    const std::function<void(const IndexRow &)> &m_sink;

    qint64 m_number = 0;
    bool m_open = false;
    IndexRow m_row;
    bool m_headerEnded = false;
    bool m_sentMode = false;
    bool m_inSeparator = false;
    bool m_found[FieldCount] = {};
    qint64 m_sum = 0;
    Field m_field = NoField;
    QByteArray m_line;
};

} // namespace

MailboxResult BuildMailboxIndex(const QString &path, qint64 count, const QByteArray &sentAddress,
                                const std::function<void(const IndexRow &)> &row)
{
    FileHandle f = FileHandle::openRead(path);
    if (!f.isOpen())
        return MailboxResult::failure(MailboxStatus::ReadError, path + QStringLiteral(": ") + FileHandle::errorText(f.error()));
    Indexer indexer(count, sentAddress, row);
    MboxLineReader reader(f);
    MboxLineReader::Piece p;
    while (reader.next(p)) {
        if (!indexer.feed(p))
            break;
    }
    if (reader.failed())
        return MailboxResult::failure(MailboxStatus::ReadError, path + QStringLiteral(": ") + FileHandle::errorText(f.error()));
    indexer.finish();
    return {};
}

MailboxResult BuildMailboxIndex(const QString &path, qint64 count, const QByteArray &sentAddress, QList<IndexRow> &rows)
{
    rows.clear();
    return BuildMailboxIndex(path, count, sentAddress, [&rows](const IndexRow &r) { rows.append(r); });
}

} // namespace ondrel
