#pragma once
// One message as the reading window shows it: the header lists, the part
// table, the summary fields, the caption and the entries of the part
// selector; the choice of view for a part, text loading with its limits and
// charset, the rewriting of cid: references in HTML parts, the report on a
// part that cannot be shown and the saving of a part. Nothing here shows a
// dialog: results go back to the window, which shows them.

#include "mime/headers/HeaderView.h"
#include "mime/structure/MimeInfo.h"
#include "mime/structure/ParseMimeStructure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ondrel {

// The characters the text view takes at most, and the lines shown when a text is longer.
inline constexpr int kTextViewLimit = 100000;
inline constexpr int kTruncatedLines = 200;

class ReadingMessage {
public:
    // Reads the message file: part table (MIME) or body lines (plain), header lists filtered by view,
    // summary fields. False when the file cannot be read (the lists are then empty). A file still in the
    // server's form (stuffed, with its "." line) is read as such.
    bool load(const QString &file, const THeaderView &view, MessageForm form = MessageForm::AsSent);
    void clear();

    // number, ". ", sender, " (", date, ") ", subject; placeholders for missing fields.
    QString caption(qint64 number) const;
    // The part selector: "Header", "Body" (with the attachment count), "Attachment 1" ...; entry index = part index.
    QStringList entries() const;
    // Parts of the message (1 for a plain one).
    int partCount() const { return isMime ? info.Count : 1; }

    QString file;
    bool isMime = false;
    tmime info;
    QList<QByteArray> full, summary, filtered, body;
    QString url;       // X-URL, for display
    QByteArray fromAddress;
    QString from, fromName, subject, date;
};

// Rewrites a retrieved message file kept in the server's form (POP3, NNTP) as the message was sent:
// "..x" lines lose one dot and the final "." line goes; a first "+OK" status line stays. False on an error.
bool UnstuffMessageFile(const QString &path);

// How a part is shown.
enum class PartView { Text, Image, Gif, Html, Sound, Video, Program, Unknown };
// The first matching row of the view table for part p; ext is the extension of its name (upper case, no dot);
// decodedFile is read to recognise programs.
PartView ChoosePartView(const trecmime &p, const QString &ext, const QString &decodedFile);
// The extension of the part's Name, upper case, without the dot.
QString NameExtension(const trecmime &p);
// True for a file that is a program: EXE, COM, BAT, SH or DESKTOP by name, an ELF or "#!" beginning, an execute bit.
bool IsProgramFile(const QString &ext, const QString &file);

// A text for the text view.
struct TextLoad {
    enum Outcome { Ok, Truncated, OpenError };
    Outcome outcome = Ok;
    QString text;
    bool unknownCharset = false; // the declared charset is unknown to the decoder: Latin-1 was used
};
// The decoded text of a file in charset (empty: UTF-8 when valid, else displayCharset); longer than the view
// takes, its first kTruncatedLines lines and Truncated.
TextLoad LoadTextFile(const QString &path, const QString &charset, const QString &displayCharset);
// The same for lines held in memory (a plain message's body).
TextLoad LoadTextLines(const QList<QByteArray> &lines, const QString &charset, const QString &displayCharset);
// True when the charset warning is due: a declared charset that the decoder does not know.
bool CharsetWarningDue(const QString &charset);

// Rewrites the cid: references of the decoded HTML file htmlFile to file:// URLs of the parts' decoded files,
// decoding each referenced part; returns the numbers of the parts referred to.
QList<int> RewriteCidReferences(const QString &htmlFile, const tmime &info, const QString &messageFile,
                                const QString &tempDir, const QString &prefix);

// The lines shown for part k that has no view.
QStringList UnknownPartReport(const trecmime &p, int k);
// The part information dialog: its caption and lines.
QString PartInfoCaption(int k);
QStringList PartInfoLines(const trecmime &p);

// Saving part k to target: the part is decoded and its decoded file moved there (so it leaves the cache).
enum class SavePartResult { Saved, DecodeFailed, WriteFailed };
SavePartResult SavePart(const tmime &info, const QString &messageFile, int k, const QString &tempDir,
                        const QString &prefix, const QString &target);
// Moves file to target, replacing an existing target (a link there is replaced, never followed).
bool MoveFileTo(const QString &file, const QString &target);

} // namespace ondrel
