#include "mime/coders/QuotedPrintable.h"

#include "mime/coders/CoderProgress.h"
#include "mime/coders/LineReader.h"
#include "mime/coders/QPLine.h"

#include "mime/coders/CoderFiles.h"

namespace ondrel {

namespace {

// Characters the encoder always escapes, beyond what quoted-printable requires.
constexpr char EscapeSet[] = "!\"#$@[\\]^'{|}~";
constexpr char HexDigits[] = "0123456789ABCDEF";

bool isEscaped(char c)
{
    for (const char *p = EscapeSet; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

} // namespace

bool QPDecodeFile(const QString &input, const QString &output, Progress *progress)
{
    InputFile in(input);
    OutputFile out(output);
    if (!in.open() || !out.open(in))
        return false;
    const ProgressMeter meter(progress, in.size()); // shown, not advanced
    LineReader reader(in.device());
    QByteArrayView line;
    QByteArray buf;
    buf.reserve(1 << 20);
    while (reader.readLine(line)) {
        if (!qpDecodeLine(line, buf))
            buf.append("\r\n", 2);
        if (buf.size() >= (1 << 20)) {
            if (!out.write(buf))
                return false;
            buf.clear();
        }
    }
    if (reader.failed() || !out.write(buf))
        return false;
    return out.commit();
}

void QPDecodeLines(QList<QByteArray> &lines)
{
    QList<QByteArray> result;
    QByteArray current;
    bool open = false; // current holds the start of a softly broken line
    for (const QByteArray &line : std::as_const(lines)) {
        open = qpDecodeLine(line, current);
        if (!open) {
            result.append(current);
            current.clear();
        }
    }
    if (open)
        result.append(current);
    lines = std::move(result);
}

void QPEncodeLines(QList<QByteArray> &lines)
{
    QList<QByteArray> result;
    result.reserve(lines.size());
    for (const QByteArray &line : std::as_const(lines)) {
        QByteArray current;
        const qsizetype n = line.size();
        for (qsizetype i = 1; i <= n; ++i) {
            const char c = line.at(i - 1);
            const auto u = quint8(c);
            const bool plain = (c == '\t' || (u >= 32 && u <= 126)) && c != '=' && !isEscaped(c)
                               && !(i == n && (c == ' ' || c == '\t'));
            if (plain) {
                current.append(c);
            } else {
                current.append('=');
                current.append(HexDigits[u >> 4]);
                current.append(HexDigits[u & 15]);
            }
            if (i % 75 == 0) {
                current.append('=');
                result.append(current);
                current.clear();
            }
        }
        result.append(current);
    }
    lines = std::move(result);
}

} // namespace ondrel
