#pragma once
// OutgoingMessageWriter: the outgoing message file of a draft, written as it is sent: CR LF lines,
// not dot-stuffed, without the final "." (SmtpSubmission stuffs and ends the data; the same file
// is the mailbox copy and the remote-folder copy).
//
// How the composing window uses it (Send):
//   Draft d;  ...fill from the controls (bodyText = MemoWrite->toPlainText(), document for HTML/RTF,
//             signatureFile when CBSign is checked, the attachment list)...
//   OutgoingMessageWriter writer;              // the settings of the session
//   WriteResult r = writer.write(d, tempMessageFile);
//   if (r.status == WriteResult::Status::NeedsAnswer) {   // the quoted-printable question
//       d.quotedPrintable = Dialogs::ask(r.question) ? QpAnswer::Yes : QpAnswer::No;
//       r = writer.write(d, tempMessageFile);
//   }
//   if (!r.ok()) show r.failure.text; else copy (MessageCopies.h) and send r.recipients through
//   SmtpSubmission::send(..., r.recipients, tempMessageFile).
// The enciphered coder asks for its password through AskCryptPassword (the window's prompter)
// unless the draft carries cryptPassword. Nothing here shows anything.
//
// The file, in order: Subject; in news mode From, Newsgroups, X-Newsreader; the X-Face lines of
// face.xbm; X-Url; in mail mode From, To (and Cc), X-Mailer; In-Reply-To and References of a
// reply; Date; Message-ID; Mime-Version; then the single-part form (plain text, no attachments)
// or Multipart/Mixed with the body part and each attachment coded (BASE64, X-UUENCODE, BinHex for
// MAC-BINHEX40 without a Content-Transfer-Encoding line, X-ONDRELCODED-3.0, 7BIT) through a coded
// file named after the message file with its last character "x", deleted afterwards. Header values
// lose CR, LF and NUL; lines over 998 octets are folded (headers) or quoted-printable (body, 7BIT).

#include "compose/Draft.h"
#include "core/conversation/Failure.h"

#include <QDateTime>
#include <QStringList>

#include <functional>


namespace ondrel {

class IniFile;

// What the writer reads of the session's settings.
struct ComposeSettings {
    QString user, mailHost, smtpHost;
    QString charset = QStringLiteral("ISO-8859-1");
    QString tmpDir, userDir;
    QString xUrl;
    QString mailer = QStringLiteral("Ondrel for Linux V4.0.0");
    bool codeQuotedPrintable = true;
    bool askBeforeCode = true;
    bool passFromToSmtp = true;
    bool encodedWords = false;       // [mime] encodedwords: RFC 2047 instead of the character translation
    int signAsAttach = 0;            // 0 appended, 1 attached as text, other: attached as HTML
    const IniFile *translations = nullptr; // "Character_Translations"; null: an empty table
    QString fontName = QStringLiteral("Courier New"); // the body's font when the draft has no document
    int fontSize = 8;

    static ComposeSettings fromSettings();
};

struct WriteResult {
    enum class Status { Written, NeedsAnswer, Failed };
    Status status = Status::Failed;
    QString question;                   // NeedsAnswer: Yes = quoted-printable, No = translated
    Failure failure;                    // Failed
    QStringList recipients;             // the envelope recipients (mail mode)
    QByteArray messageId;
    qint64 size = 0;                    // of the file
    QList<DraftAttachment> attachments; // as written: the signature and the pictures of HTML parts added

    bool ok() const { return status == Status::Written; }
};

class OutgoingMessageWriter {
public:
    explicit OutgoingMessageWriter(ComposeSettings settings = ComposeSettings::fromSettings());

    WriteResult write(const Draft &draft, const QString &messageFile);

    // The coded attachment's file: the message file's path with its last character "x".
    static QString codedFilePath(const QString &messageFile);
    // "Date:" value in RFC 5322 form ("Fri, 01 Jan 2027 22:04:14 +0000").
    static QByteArray rfc5322Date(const QDateTime &when);

    // Called each time a part of the file has been written out (about every MiB), from the writing thread.
    void setGrowthCallback(std::function<void()> grew) { m_grew = std::move(grew); }

    // For tests: a fixed time instead of now.
    void setNow(const QDateTime &now) { m_now = now; }
    const ComposeSettings &settings() const { return m_s; }

private:
    QByteArray newMessageId(const QDateTime &now) const;

    ComposeSettings m_s;
    QDateTime m_now;
    std::function<void()> m_grew;
};

} // namespace ondrel
