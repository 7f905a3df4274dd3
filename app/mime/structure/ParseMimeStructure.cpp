#include "mime/structure/ParseMimeStructure.h"

#include "mime/headers/HeaderFields.h"
#include "mime/coders/LineReader.h"
#include "mime/structure/MimeHeaderLines.h"
#include "mime/structure/MimeNames.h"
#include "platform/RegularFile.h"
#include "platform/Strings.h"

#include <QFile>

namespace ondrel {

namespace {

// Reads the message file line by line, counting lines from 1; one line can be put back.
struct Scanner {
    Scanner(QIODevice &device, MessageForm form) : reader(device), server(form == MessageForm::Server) {}

    bool next()
    {
        if (pending) {
            pending = false;
            return true;
        }
        if (ended)
            return false;
        lineStart = reader.consumed();
        if (!reader.readLine(line))
            return false;
        if (server && line == ".") {
            // The server's end of the message: no line of it, and nothing after it is read.
            ended = true;
            return false;
        }
        ++lineNo;
        return true;
    }
    void putBack() { pending = true; }

    LineReader reader;
    QByteArray line;
    qint64 lineNo = 0;
    qint64 lineStart = 0; // offset of the current line (it may begin with the LF of a preceding CR LF)
    bool pending = false;
    bool server = false; // a "." line ends the file
    bool ended = false;
};

struct Delimiter {
    int level = -1; // index into the boundary stack; -1: not a delimiter line
    bool close = false;
};

bool allBlank(QByteArrayView v)
{
    for (char c : v)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// The innermost boundary of stack that line delimits (RFC 2046: boundary, optional "--", blanks).
Delimiter matchDelimiter(const QByteArray &line, const QList<QByteArray> &stack)
{
    if (line.size() < 2 || line[0] != '-' || line[1] != '-')
        return {};
    for (qsizetype level = stack.size() - 1; level >= 0; --level) {
        const QByteArray &b = stack[level];
        if (!line.startsWith(b))
            continue;
        QByteArrayView rest = QByteArrayView(line).sliced(b.size());
        bool close = false;
        if (rest.startsWith("--")) {
            close = true;
            rest = rest.sliced(2);
        }
        if (allBlank(rest))
            return {int(level), close};
    }
    return {};
}

// A line that can be part of a header: a continuation, a "name:" field, or a leading "From " line.
bool isHeaderLine(const QByteArray &line, bool first)
{
    if (line[0] == ' ' || line[0] == '\t')
        return true;
    if (first && line.startsWith("From "))
        return true;
    for (char c : line) {
        if (c == ':')
            return true;
        if (uchar(c) < 0x21 || uchar(c) > 0x7E)
            return false;
    }
    return false;
}

enum class HeaderEnd { EmptyLine, EndOfFile, Body, Delimiter };

// Reads a header block: up to the empty line, a delimiter line of stack, or the first line
// that cannot be a header line (put back as the first body line).
HeaderEnd readHeader(Scanner &s, QList<QByteArray> &lines, const QList<QByteArray> &stack, Delimiter *delimiter)
{
    lines.clear();
    while (s.next()) {
        if (s.line.isEmpty())
            return HeaderEnd::EmptyLine;
        if (!stack.isEmpty()) {
            *delimiter = matchDelimiter(s.line, stack);
            if (delimiter->level >= 0)
                return HeaderEnd::Delimiter;
        }
        if (!isHeaderLine(s.line, lines.isEmpty())) {
            s.putBack();
            return HeaderEnd::Body;
        }
        lines.append(s.line);
    }
    return HeaderEnd::EndOfFile;
}

// Reads lines up to a delimiter line of stack; false at the end of the file.
bool scanToDelimiter(Scanner &s, const QList<QByteArray> &stack, Delimiter &d)
{
    while (s.next()) {
        d = matchDelimiter(s.line, stack);
        if (d.level >= 0)
            return true;
    }
    return false;
}

QByteArray lastContentType(const QList<QByteArray> &header)
{
    for (qsizetype i = header.size() - 1; i >= 0; --i)
        if (IsHeaderField(header[i], "CONTENT-TYPE:"))
            return header[i];
    return {};
}

bool hasType(const QByteArray &contentType, QLatin1StringView type)
{
    return !contentType.isEmpty() && MimeTypeOfHeader(contentType) == type
        && MimeSubtypeOfHeader(contentType) != QLatin1String("UNKNOWN");
}

// "--" + the boundary of the last Content-Type line that has one.
QByteArray boundaryOf(const QList<QByteArray> &header)
{
    for (qsizetype i = header.size() - 1; i >= 0; --i) {
        if (!IsHeaderField(header[i], "CONTENT-TYPE:"))
            continue;
        const QString b = MimeBoundaryOfHeader(header[i]);
        if (!b.isEmpty())
            return b.toLatin1();
    }
    return {};
}

QString noDescription()
{
    const QString t = Strings::text(407);
    return t.isEmpty() ? QStringLiteral("No description ...") : t;
}

// Applies the extractors to each header line of a part, then the defaults.
void applyHeader(const QList<QByteArray> &header, trecmime &p, bool inMultipart, const QString &defaultDescription)
{
    bool haveType = false;
    const QString notThis = QString::fromLatin1(kNotThisField);
    for (const QByteArray &line : header) {
        const QString type = MimeTypeOfHeader(line);
        if (type != notThis) {
            haveType = true;
            p.MType = type;
            p.Subtype = MimeSubtypeOfHeader(line);
            if (type == QLatin1String("TEXT"))
                p.Charset = MimeParamCharset(line);
            p.Name = SafePartName(MimeParamName(line));
            if (p.Subtype == QLatin1String("MAC-BINHEX40"))
                p.Encoding = inMultipart ? QStringLiteral("BINHEX4") : QStringLiteral("MAC-BINHEX40");
            continue;
        }
        const QString encoding = MimeEncodingOfHeader(line);
        if (encoding != notThis) {
            p.Encoding = encoding;
            continue;
        }
        const QString description = MimeDescriptionOfHeader(line);
        if (!description.isEmpty()) {
            p.Description = description;
            continue;
        }
        const QString id = MimeContentIdOfHeader(line);
        if (!id.isEmpty())
            p.ContentId = id;
    }
    if (!haveType) {
        p.MType = QStringLiteral("TEXT");
        p.Subtype = QStringLiteral("PLAIN");
        p.Charset = QStringLiteral("US-ASCII");
    }
    if (p.Encoding.isEmpty())
        p.Encoding = QStringLiteral("7BIT");
    if (p.Description.isEmpty())
        p.Description = defaultDescription;
}

void parseMultipart(Scanner &s, const QByteArray &top, tmime &info)
{
    const QString defaultDescription = noDescription();
    QList<QByteArray> stack{top};
    Delimiter d;
    if (!scanToDelimiter(s, stack, d) || d.close)
        return; // the first delimiter never appears: no parts
    QList<QByteArray> raw;
    for (;;) {
        // An opening delimiter of level d.level was read; the stack ends at that level.
        if (info.Parts.size() >= kMaxMimeParts)
            return;
        Delimiter inHeader;
        const HeaderEnd end = readHeader(s, raw, stack, &inHeader);
        const QList<QByteArray> header = UnfoldHeaderLines(raw);
        trecmime p;
        applyHeader(header, p, true, defaultDescription);
        const QByteArray inner = p.MType == QLatin1String("MULTIPART") && stack.size() < kMaxMimeDepth ? boundaryOf(header)
                                                                                                        : QByteArray();
        if (end == HeaderEnd::Delimiter || end == HeaderEnd::EndOfFile) {
            if (inner.isEmpty()) {
                // A part without body (or cut off in its header).
                p.FirstLine = end == HeaderEnd::Delimiter ? s.lineNo : s.lineNo + 1;
                p.LastLine = p.FirstLine - 1;
                p.FirstOffset = end == HeaderEnd::Delimiter ? s.lineStart : s.reader.consumed();
                info.Parts.append(p);
            }
            if (end == HeaderEnd::EndOfFile)
                return;
            d = inHeader;
        } else if (!inner.isEmpty()) {
            stack.append(inner);
            if (!scanToDelimiter(s, stack, d))
                return;
        } else {
            if (end == HeaderEnd::Body) {
                // The put-back line is the first body line.
                p.FirstLine = s.lineNo;
                p.FirstOffset = s.lineStart;
            } else {
                p.FirstLine = s.lineNo + 1;
                p.FirstOffset = s.reader.consumed();
            }
            const bool found = scanToDelimiter(s, stack, d);
            p.LastLine = found ? s.lineNo - 1 : s.lineNo;
            info.Parts.append(p);
            if (!found)
                return;
        }
        // A delimiter ends every level inside its own; a closing one ends its level too,
        // and the lines after it up to the next delimiter are that level's epilogue.
        for (;;) {
            stack.resize(d.level + 1);
            if (!d.close)
                break;
            stack.removeLast();
            if (stack.isEmpty() || !scanToDelimiter(s, stack, d))
                return;
        }
    }
}

} // namespace

MimeParse ParseMimeStructure(const QString &messageFile, tmime &info, MessageForm form)
{
    QFile file;
    if (!OpenRegularFile(file, messageFile))
        return MimeParse::ReadError;
    Scanner s(file, form);
    // A message from the POP3 index window is the raw RETR reply: its status line
    // comes before the header. Line numbers still count it.
    if (s.next() && !(s.line == "+OK" || s.line.startsWith("+OK ")))
        s.putBack();
    QList<QByteArray> raw;
    Delimiter unused;
    HeaderEnd end = readHeader(s, raw, {}, &unused);
    if (s.reader.failed())
        return MimeParse::ReadError;
    QList<QByteArray> header = UnfoldHeaderLines(raw);
    QByteArray versionLine;
    if (!FindHeaderLine(header, "MIME-VERSION:", 1, &versionLine))
        return MimeParse::NotMime;

    tmime result;
    result.Stuffed = form == MessageForm::Server;
    result.MimeVersion = MimeVersionOfHeader(versionLine);
    QByteArray contentType = lastContentType(header);
    if (!hasType(contentType, QLatin1String("MULTIPART")) && hasType(contentType, QLatin1String("MESSAGE"))) {
        // The enclosed message's header starts the body and is the one that counts (one level).
        if (end == HeaderEnd::EndOfFile) {
            header.clear();
        } else {
            end = readHeader(s, raw, {}, &unused);
            header = UnfoldHeaderLines(raw);
        }
        contentType = lastContentType(header);
    }
    const QByteArray boundary = hasType(contentType, QLatin1String("MULTIPART")) ? boundaryOf(header) : QByteArray();
    if (!boundary.isEmpty()) {
        result.Boundary = QString::fromLatin1(boundary);
        result.CloseBoundary = result.Boundary + QStringLiteral("--");
        parseMultipart(s, boundary, result);
    } else {
        // A single part (a multipart without boundary is shown as one part too).
        trecmime p;
        applyHeader(header, p, false, noDescription());
        if (end == HeaderEnd::Body) {
            p.FirstLine = s.lineNo;
            p.FirstOffset = s.lineStart;
        } else {
            p.FirstLine = s.lineNo + 1;
            p.FirstOffset = s.reader.consumed();
        }
        while (s.next()) {
        }
        p.LastLine = s.lineNo;
        result.Parts.append(p);
    }
    if (s.reader.failed())
        return MimeParse::ReadError; // a table cut short by the error would be wrong
    result.Count = int(result.Parts.size());
    info = std::move(result);
    return MimeParse::Mime;
}

} // namespace ondrel
