#include "mime/headers/HeaderFields.h"

namespace ondrel {

namespace {
bool isBlankPiece(QByteArrayView piece)
{
    for (const char c : piece)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}
} // namespace

bool GetHeaderAddressList(const QList<QByteArray> &full, QList<QByteArray> &out, QByteArrayView field)
{
    out.clear();
    const QByteArray prefix = field.toByteArray().toUpper() + ": ";
    qsizetype i = 0;
    while (i < full.size() && !full.at(i).toUpper().startsWith(prefix))
        ++i;
    if (i >= full.size())
        return false;
    QByteArray joined = full.at(i).mid(prefix.size());
    // A folded field goes on in lines that begin with a blank (space or tab).
    for (++i; i < full.size(); ++i) {
        const QByteArray &line = full.at(i);
        if (line.isEmpty() || (line.at(0) != ' ' && line.at(0) != '\t'))
            break;
        joined += line;
    }
    for (const QByteArray &piece : joined.split(',')) {
        if (isBlankPiece(piece))
            continue; // "a, ,b" and a trailing comma give no empty entries
        qsizetype lead = 0;
        while (piece.at(lead) == ' ' || piece.at(lead) == '\t')
            ++lead;
        out.append(piece.mid(lead));
    }
    return true;
}

bool FindHeaderLine(const QList<QByteArray> &lines, QByteArrayView upperText, int column, QByteArray *found)
{
    bool any = false;
    for (const QByteArray &line : lines) {
        const QByteArray upper = line.toUpper();
        bool match;
        if (column == -1)
            match = upper.contains(upperText);
        else
            match = column >= 1 && QByteArrayView(upper).sliced(qMin<qsizetype>(column - 1, upper.size()))
                                       .startsWith(upperText);
        if (match) {
            any = true;
            if (found)
                *found = line;
        }
    }
    return any;
}

} // namespace ondrel
