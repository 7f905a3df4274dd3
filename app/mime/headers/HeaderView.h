#pragma once
// Which header fields the reading window shows.

#include <QByteArray>
#include <QList>

namespace ondrel {

struct THeaderView {
    int HeaderMode = 0; // 0 "All header fields", 1 "Selected fields"
    bool CBFrom = false;
    bool CBDate = false;
    bool CBSubject = false;
    bool CBReplyTo = false;
    bool CBXFace = false;
    bool CBMailer = false;
    bool CBMessageID = false;
    bool CBMimeVersion = false;
    bool CBTo = false;
    bool CBReferences = false;
    bool CBContentType = false;
    bool CBCC = false;
    bool CBXURL = false;
    bool CBReturnPath = false;

    friend bool operator==(const THeaderView &, const THeaderView &) = default;
};

// Fills filtered with the fields of full (up to its first empty line) that view switches on, continuation lines included.
void FilterHeaderLines(const THeaderView &view, const QList<QByteArray> &full, QList<QByteArray> &filtered);

} // namespace ondrel
