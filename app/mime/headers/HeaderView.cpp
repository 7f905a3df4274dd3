#include "mime/headers/HeaderView.h"

namespace ondrel {

namespace {

// The switch that admits an upper-cased field name (with its colon), or null.
const bool *switchFor(const THeaderView &v, const QByteArray &name)
{
    struct Row {
        const char *name;
        const bool THeaderView::*on;
    };
    static const Row rows[] = {
        {"FROM:", &THeaderView::CBFrom},           {"DATE:", &THeaderView::CBDate},
        {"SUBJECT:", &THeaderView::CBSubject},     {"REPLY-TO:", &THeaderView::CBReplyTo},
        {"X-FACE:", &THeaderView::CBXFace},        {"FACE:", &THeaderView::CBXFace},
        {"MAILER:", &THeaderView::CBMailer},       {"X-MAILER:", &THeaderView::CBMailer},
        {"MESSAGE-ID:", &THeaderView::CBMessageID}, {"MIME-VERSION:", &THeaderView::CBMimeVersion},
        {"TO:", &THeaderView::CBTo},               {"REFERENCES:", &THeaderView::CBReferences},
        {"CONTENT-TYPE:", &THeaderView::CBContentType}, {"CC:", &THeaderView::CBCC},
        {"X-URL:", &THeaderView::CBXURL},          {"URL:", &THeaderView::CBXURL},
        {"RETURN-PATH:", &THeaderView::CBReturnPath},
    };
    for (const Row &r : rows)
        if (name == r.name)
            return &(v.*r.on);
    return nullptr;
}

// A folded field goes on in lines that begin with a blank (space or tab).
bool isContinuation(const QByteArray &line)
{
    return !line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t');
}

} // namespace

void FilterHeaderLines(const THeaderView &view, const QList<QByteArray> &full, QList<QByteArray> &filtered)
{
    filtered.clear();
    qsizetype i = 0;
    while (i < full.size() && !full.at(i).isEmpty()) {
        const QByteArray &line = full.at(i);
        const qsizetype space = line.indexOf(' ');
        const bool *on = space < 0 ? nullptr : switchFor(view, line.left(space).toUpper());
        if (!on) {
            ++i;
            continue;
        }
        do {
            if (*on)
                filtered.append(full.at(i));
            ++i;
        } while (i < full.size() && isContinuation(full.at(i)));
    }
}

} // namespace ondrel
