#pragma once
// Reply and forward: what the composing window ("TFWriting") is opened with
// when the user answers or passes on the message of a reading window. The
// reading window hands over only what it knows: its message file, the form
// the file is in, its index window and the message number. Nothing here shows
// a dialog: the question about the original text is the window's, and the
// choice of addressees comes back through a callback (the window's TFRepDlg).
// The result is the composing window's argument map.

#include "ui/reply/AddressList.h"

#include "mime/structure/MimeInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace ondrel {

// What the message file holds besides the message itself.
enum class MessageFileForm {
    AsSent,             // the message alone (extracted from a local mailbox)
    Retrieved,          // a server's retrieval reply: status line, dot-stuffed lines, a final "." line
    RetrievedUnstuffed, // the same with the stuffing and the "." line already removed (the status line stays)
};

struct ReplySource {
    QString file;
    MessageFileForm form = MessageFileForm::AsSent;
    int indexHandle = 0; // the index window told when the reply is sent (1506)
    qint64 number = 0;   // the message's number there
    QString tempPrefix;  // the prefix of the temporary files a reply may decode into (the temporary folder's)
};

// The values a reply or forward takes from the message.
struct OriginalMessage {
    ReplyAddress sender;               // the first From address
    QString subject;                   // decoded; "Your mail" when there is none
    QString date;                      // index form ("03 Mar 97")
    QByteArray messageId;              // "<...>", or empty
    QList<QByteArray> references;      // the thread before this message: References, else a lone In-Reply-To
    QList<ReplyAddress> replyTo, to, cc;
    bool isMime = false;
    tmime info;                        // the part table of a MIME message
};

// Reads the values of the message file; false when it cannot be read.
bool ReadOriginal(const ReplySource &source, OriginalMessage &out);

// The user's own address: the login name, "@", the mail server.
QString OwnAddress();
// True when the bare address is the user's own (letter case ignored).
bool IsOwnAddress(const QString &bare);

// What the addressee dialog shows and allows.
struct RecipientQuestion {
    QStringList replyTo, to, cc, from; // the entries as the header lists them
    bool choiceEnabled = true;         // false without Reply-To: the choice is "From"
    bool allEnabled = true;            // false when the message has neither To nor Cc
    bool fromReplyTo = true;           // the preselected choice
};
struct RecipientChoice {
    bool fromReplyTo = true; // "Reply-To" (true) or "From"
    bool all = false;        // "All recipients"
};
// nullopt: the user cancelled.
using RecipientChooser = std::function<std::optional<RecipientChoice>(const RecipientQuestion &)>;

RecipientQuestion RecipientQuestionFor(const OriginalMessage &m);
// True when the dialog is skipped: no Reply-To and the message comes from the user's own address.
bool SkipsRecipientQuestion(const OriginalMessage &m);

struct ComposedRecipients {
    QStringList to, cc; // bare addresses
};
// The composed lists for a choice: Reply-To's first address to To and the others to Cc, or the sender to
// To; with "All recipients" every To and then Cc address not yet in Cc (exact text) appended to Cc.
ComposedRecipients ComposeRecipients(const OriginalMessage &m, const RecipientChoice &choice);

// "Re: " + subject unless it begins with exactly "Re:".
QString ReplySubject(const QString &subject);
// "Replaying message to:" + " " + to, then ", ..." when more than one Cc address.
QString ReplyCaption(const QString &to, qsizetype ccCount);

// The message's own lines, read by the file's form: a retrieval's status line goes, a retrieval's stuffing
// and final "." line are undone; every other line (a lone "." or "+OK" line of the message) stays. A first
// "+OK" line before the header, which the local store keeps from a retrieval, goes in every form.
// Line ends are removed. False when the file cannot be read.
bool ReadMessageLines(const QString &file, MessageFileForm form, QList<QByteArray> &lines);

// The quotation: "On %s, you wrote:" with the date, an empty line, then ">" + each line of the body (a
// MIME message's part 1 decoded and read by its charset, a plain message's body).
QStringList QuoteLines(const ReplySource &source, const OriginalMessage &m);

struct Prepared {
    enum Outcome { Ready, Cancelled, ReadError };
    Outcome outcome = ReadError;
    QVariantMap args; // the composing window's arguments when Ready
};
// A reply: addressees (the own-address shortcut, else the chooser), subject, caption, the quotation when
// includeOriginal, origin 1, In-Reply-To, References, and the index window to tell once it is sent.
Prepared PrepareReply(const ReplySource &source, bool includeOriginal, const RecipientChooser &choose);
// A forward: three empty lines, the separator, the message's lines; subject + " (fwd)"; an empty To.
Prepared PrepareForward(const ReplySource &source);

} // namespace ondrel
