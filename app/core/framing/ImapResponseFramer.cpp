#include "core/framing/ImapResponseFramer.h"

#include <QIODevice>

namespace ondrel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ATOM-CHAR of RFC 3501 section 9, taken loosely: list wildcards and backslashes (flags
// such as \Seen and \*) and 8-bit bytes pass; "]" ends an atom only inside a section.
bool isAtomChar(char ch, bool inSection)
{
    const auto c = uchar(ch);
    if (c <= 0x20 || c == 0x7f)
        return false;
    switch (c) {
    case '(':
    case ')':
    case '{':
    case '"':
    case '[':
        return false;
    case ']':
        return !inSection;
    default:
        return true;
    }
}

bool allAtomChars(const QByteArray &word)
{
    for (char c : word)
        if (!isAtomChar(c, false))
            return false;
    return !word.isEmpty();
}

bool allDigits(QByteArrayView s)
{
    for (char c : s)
        if (!isDigit(c))
            return false;
    return !s.isEmpty();
}

ImapValue classify(const QByteArray &text)
{
    if (allDigits(text) && text.size() <= 20) {
        bool ok = false;
        const quint64 n = text.toULongLong(&ok);
        if (ok)
            return ImapValue::number(n);
    }
    if (text.compare("NIL", Qt::CaseInsensitive) == 0)
        return ImapValue();
    return ImapValue::atom(text);
}

// The next blank-separated word of line from pos; pos moves past it and one blank.
QByteArray nextWord(const QByteArray &line, qsizetype *pos)
{
    const qsizetype start = *pos;
    qsizetype end = line.indexOf(' ', start);
    if (end < 0)
        end = line.size();
    *pos = end < line.size() ? end + 1 : end;
    return line.mid(start, end - start);
}

bool isStatusWord(const QByteArray &w, bool tagged)
{
    if (w == "OK" || w == "NO" || w == "BAD")
        return true;
    return !tagged && (w == "BYE" || w == "PREAUTH");
}

} // namespace

ImapResponseFramer::ImapResponseFramer(qsizetype cap, int maxDepth)
    : m_cap(cap), m_maxDepth(maxDepth), m_assembler(cap)
{
    reset();
}

void ImapResponseFramer::setLiteralSink(qint64 threshold, LiteralSink sink)
{
    m_threshold = threshold;
    m_sink = std::move(sink);
}

void ImapResponseFramer::reset()
{
    clearError();
    m_assembler.clear();
    m_assembler.setCap(m_cap);
    m_used = 0;
    m_done = false;
    m_response = ImapResponse();
    m_stack = {Frame()};
    m_inLiteral = false;
    m_literalSize = 0;
    m_literalReceived = 0;
    m_literalData.clear();
    m_literalOut = nullptr;
}

FrameResult ImapResponseFramer::feed(QByteArray &input)
{
    if (hasError())
        return FrameResult::Error;
    if (m_done)
        reset();
    for (;;) {
        if (m_inLiteral) {
            const qsizetype take = qsizetype(qMin<qint64>(input.size(), m_literalSize - m_literalReceived));
            if (m_literalOut) {
                if (m_literalOut->write(input.constData(), take) != take)
                    return fail(FrameError::DeviceFailed, QStringLiteral("could not write the literal"));
            } else {
                m_literalData.append(input.constData(), take);
            }
            input.remove(0, take);
            m_literalReceived += take;
            if (m_literalReceived < m_literalSize)
                return FrameResult::NeedMore;
            endLiteral();
        }
        // Lines until the response ends or a literal begins.
        const FrameResult r = m_assembler.feed(
            input, [this](const QByteArray &line) { return takeLine(line); },
            [this] { return failTooLarge("response", m_cap); });
        if (r != FrameResult::Complete || m_done)
            return r;
    }
}

FrameResult ImapResponseFramer::takeLine(const QByteArray &line)
{
    m_used += line.size();
    m_response.m_lines.append(line);
    qint64 size = 0;
    QString error;
    const Scan r = m_response.m_lines.size() == 1 ? parseFirstLine(line, &size, &error)
                                                  : scan(line, 0, m_stack, m_maxDepth, &size, &error);
    if (r == Scan::Failed)
        return fail(FrameError::BadReply, error);
    if (r == Scan::Literal)
        return beginLiteral(size); // Complete: the line is done, the literal comes next
    m_response.m_data = m_stack.first().values;
    m_done = true;
    return FrameResult::Complete;
}

FrameResult ImapResponseFramer::beginLiteral(qint64 size)
{
    const QList<ImapValue> &values = m_stack.last().values;
    QIODevice *out = nullptr;
    if (m_sink && size > m_threshold) {
        const bool named = !values.isEmpty() && values.last().type() == ImapValue::Type::Atom;
        out = m_sink(named ? values.last().text() : QByteArray(), size);
    }
    if (!out) {
        if (size > m_cap - m_used)
            return failTooLarge("response", m_cap);
        m_used += qsizetype(size);
    }
    m_inLiteral = true;
    m_literalOut = out;
    m_literalSize = size;
    m_literalReceived = 0;
    m_literalData.clear();
    return FrameResult::Complete;
}

void ImapResponseFramer::endLiteral()
{
    m_stack.last().values.append(m_literalOut ? ImapValue::streamedLiteral(m_literalSize)
                                              : ImapValue::literal(std::move(m_literalData)));
    m_literalData = QByteArray();
    m_literalOut = nullptr;
    m_inLiteral = false;
    m_assembler.setCap(m_cap - m_used);
}

ImapResponseFramer::Scan ImapResponseFramer::parseFirstLine(const QByteArray &line, qint64 *size, QString *error)
{
    qsizetype pos = 0;
    const QByteArray first = nextWord(line, &pos);
    if (first == "+") {
        m_response.m_kind = ImapResponse::Kind::Continuation;
        return parseRespText(line, pos, error) ? Scan::Done : Scan::Failed;
    }
    if (first != "*") {
        if (!allAtomChars(first) || first.contains('+')) {
            *error = QStringLiteral("response does not begin with a tag, \"*\" or \"+\"");
            return Scan::Failed;
        }
        m_response.m_kind = ImapResponse::Kind::Tagged;
        m_response.m_tag = first;
        const QByteArray status = nextWord(line, &pos).toUpper();
        if (!isStatusWord(status, true)) {
            *error = QStringLiteral("tagged response without OK, NO or BAD");
            return Scan::Failed;
        }
        m_response.m_status = status;
        return parseRespText(line, pos, error) ? Scan::Done : Scan::Failed;
    }
    m_response.m_kind = ImapResponse::Kind::Untagged;
    QByteArray word = nextWord(line, &pos);
    if (allDigits(word)) {
        if (word.size() > 18) {
            *error = QStringLiteral("message number out of range");
            return Scan::Failed;
        }
        m_response.m_number = word.toLongLong();
        word = nextWord(line, &pos);
    } else if (isStatusWord(word.toUpper(), false)) {
        m_response.m_status = word.toUpper();
        return parseRespText(line, pos, error) ? Scan::Done : Scan::Failed;
    }
    if (!allAtomChars(word)) {
        *error = QStringLiteral("untagged response without a keyword");
        return Scan::Failed;
    }
    m_response.m_keyword = word.toUpper();
    return scan(line, pos, m_stack, m_maxDepth, size, error);
}

bool ImapResponseFramer::parseRespText(const QByteArray &line, qsizetype pos, QString *error)
{
    if (pos < line.size() && line[pos] == '[') {
        const qsizetype close = line.indexOf(']', pos);
        if (close < 0) {
            *error = QStringLiteral("response code without \"]\"");
            return false;
        }
        m_response.m_code = line.mid(pos + 1, close - pos - 1);
        qsizetype argsAt = m_response.m_code.indexOf(' ');
        if (argsAt >= 0) {
            QList<Frame> stack{Frame()};
            qint64 ignored = 0;
            QString ignoredError;
            if (scan(m_response.m_code, argsAt + 1, stack, 8, &ignored, &ignoredError) == Scan::Done)
                m_response.m_codeArgs = stack.first().values;
        }
        pos = close + 1;
        if (pos < line.size() && line[pos] == ' ')
            ++pos;
    }
    m_response.m_text = line.mid(pos);
    return true;
}

ImapResponseFramer::Scan ImapResponseFramer::scan(const QByteArray &line, qsizetype p, QList<Frame> &stack,
                                                  int maxDepth, qint64 *size, QString *error)
{
    const auto failed = [error](const QString &text) {
        *error = text;
        return Scan::Failed;
    };
    const auto open = [&](qsizetype atomStart) {
        if (stack.size() > maxDepth)
            return false;
        stack.append(Frame{{}, atomStart});
        return true;
    };
    const qsizetype n = line.size();
    while (p < n) {
        const char c = line[p];
        const bool inSection = stack.last().atomStart >= 0;
        if (c == ' ') {
            ++p;
        } else if (c == '(') {
            if (!open(-1))
                return failed(QStringLiteral("lists nested deeper than %1").arg(maxDepth));
            ++p;
        } else if (c == ')') {
            if (stack.size() == 1 || inSection)
                return failed(QStringLiteral("unbalanced parentheses"));
            const Frame f = stack.takeLast();
            stack.last().values.append(ImapValue::list(f.values));
            ++p;
        } else if (c == ']' && inSection) {
            // The atom goes on after its section: BODY[1]<0>.
            const Frame f = stack.takeLast();
            qsizetype e = p + 1;
            while (e < n && isAtomChar(line[e], stack.last().atomStart >= 0))
                ++e;
            if (e < n && line[e] == '[')
                return failed(QStringLiteral("unexpected \"[\""));
            stack.last().values.append(ImapValue::atom(line.mid(f.atomStart, e - f.atomStart), f.values));
            p = e;
        } else if (c == '"') {
            QByteArray s;
            qsizetype q = p + 1;
            for (; q < n && line[q] != '"'; ++q) {
                if (line[q] == '\\') {
                    if (q + 1 >= n || (line[q + 1] != '"' && line[q + 1] != '\\'))
                        return failed(QStringLiteral("bad escape in a quoted string"));
                    ++q;
                } else if (line[q] == '\0' || line[q] == '\r') {
                    return failed(QStringLiteral("control character in a quoted string"));
                }
                s += line[q];
            }
            if (q >= n)
                return failed(QStringLiteral("unterminated quoted string"));
            stack.last().values.append(ImapValue::string(s));
            p = q + 1;
        } else if (c == '{') {
            qsizetype q = p + 1;
            while (q < n && isDigit(line[q]))
                ++q;
            if (q == p + 1 || q >= n || line[q] != '}' || q + 1 != n)
                return failed(QStringLiteral("malformed literal"));
            if (inSection)
                return failed(QStringLiteral("literal inside a section"));
            if (q - p - 1 > 18)
                return failed(QStringLiteral("literal size out of range"));
            *size = line.mid(p + 1, q - p - 1).toLongLong();
            return Scan::Literal;
        } else if (isAtomChar(c, inSection)) {
            qsizetype e = p;
            while (e < n && isAtomChar(line[e], inSection))
                ++e;
            if (e < n && line[e] == '[') {
                if (!open(p))
                    return failed(QStringLiteral("lists nested deeper than %1").arg(maxDepth));
                p = e + 1;
            } else {
                stack.last().values.append(classify(line.mid(p, e - p)));
                p = e;
            }
        } else {
            return failed(QStringLiteral("unexpected character %1 in a response").arg(int(uchar(c))));
        }
    }
    if (stack.last().atomStart >= 0)
        return failed(QStringLiteral("section without \"]\""));
    if (stack.size() > 1)
        return failed(QStringLiteral("unbalanced parentheses"));
    return Scan::Done;
}

} // namespace ondrel
