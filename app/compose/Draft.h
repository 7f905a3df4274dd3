#pragma once
// The message being composed, as the composing window (or ondrel-tool) hands it to the
// outgoing message writer: plain values, no widgets. Attachments carry the fields of the
// attachment list: MIME type and subtype (upper case), the coder, the file, the
// description and the Content-ID.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextDocument;

namespace ondrel {

enum class BodyForm { TextPlain = 0, Html = 1, Rtf = 2 }; // the items of CBModoCuerpo

// The answer to "Your message contains non standard characters. Do you want to code the message in
// Quoted-Printable?": NotAsked until the window has asked (the writer then returns the question).
enum class QpAnswer { NotAsked, Yes, No };

struct DraftAttachment {
    QString mainType;    // "TEXT", "APPLICATION", ...
    QString subtype;     // "PLAIN", "MAC-BINHEX40", "HTML", ...
    QString coder;       // "BASE64", "X-UUENCODE", "BINHEX4", "X-ONDRELCODED-3.0", "7BIT"
    QString path;        // the file to attach
    QString description; // Content-Description
    QString contentId;   // Content-ID ("<...>"); empty: no Content-ID line
    QString name;        // the "name=" parameter; empty: the file name of path
};

inline constexpr int MaxAttachments = 20;

struct Draft {
    int mode = 0;   // 0 mail message, 1 news article
    int origin = 0; // 0 new, 1 reply, 2 forward, 3 continued postponed message
    QString to;     // the text of ETo: recipients as typed, or the newsgroups in news mode
    QStringList toList, ccList, bccList; // the window's composed address lists
    QString subject;
    BodyForm bodyForm = BodyForm::TextPlain;
    QString bodyText;                        // the body as plain text, lines separated by LF
    const QTextDocument *document = nullptr; // HTML/RTF: the formatted body (not owned); null: bodyText
    QList<DraftAttachment> attachments;
    QString inReplyTo;     // with its angle brackets; written when origin is 1
    QString references;
    QString signatureFile; // the .sgn file to sign with; empty: not signed
    QpAnswer quotedPrintable = QpAnswer::NotAsked;
    std::optional<QString> cryptPassword; // the key of enciphered attachments; unset: AskCryptPassword

    // A composed address is in use (ETo shows "--COMPOSED ADDRESS--").
    bool composed() const { return !toList.isEmpty() || !ccList.isEmpty() || !bccList.isEmpty(); }
};

// The envelope recipients: the composed To, Cc and Bcc lists in that order, else ETo split at commas.
QStringList envelopeRecipients(const Draft &draft);
// True when a recipient or the subject holds a character above 126 (the window's header question).
bool headerHasHighCharacters(const Draft &draft);

} // namespace ondrel
