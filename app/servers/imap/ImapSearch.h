#pragma once
// The criteria of the IMAP search dialog and the SEARCH result.
//
// Criteria = the flag part ("SEEN " and the like, with its blank, or nothing for
// "Don't use") + the field part when there is a text ("FROM ", "SUBJECT ", "BODY "
// or "TEXT " and the text between double quotes). A flag alone therefore ends in a
// blank. Inside the quotes "\" and '"' are escaped and line breaks become blanks;
// a text that is not US-ASCII goes as a UTF-8 literal after "CHARSET UTF-8".

#include "core/conversation/TaggedConversation.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ondrel {

namespace ImapSearch {
// RGFields: From, Subject, Body, All. RGFlags: Don't use, Answered, Deleted, Seen,
// Flagged, Unanswered, Undeleted, Unseen, Unflagged.
enum Field { From = 0, Subject, Body, All };
enum Flag { NoFlag = 0, Answered, Deleted, Seen, Flagged, Unanswered, Undeleted, Unseen, Unflagged };

struct Criteria {
    QByteArray flagPart;  // "SEEN " ...; empty for "Don't use"
    QByteArray fieldPart; // "FROM " ...; empty without a text
    QString text;         // the searched text (line breaks made blanks)
    bool isEmpty() const { return flagPart.isEmpty() && fieldPart.isEmpty(); }
    // The criteria as the dialog shows them and, for US-ASCII texts, as they are sent.
    QString display() const;
    friend bool operator==(const Criteria &, const Criteria &) = default;
};

// Empty criteria when the text is empty and no flag is chosen.
Criteria build(int field, int flag, const QString &text);
// "search " + criteria.
TaggedCommand command(const Criteria &criteria);
// The numbers of the untagged SEARCH responses, in order; "0" when there is none.
QStringList foundList(const QList<ImapResponse> &untagged);
// The result names no message (the list is "0").
bool nothingFound(const QStringList &found);
} // namespace ImapSearch

} // namespace ondrel
