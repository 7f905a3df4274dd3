#pragma once
// The MIME structure of a message file. The header block is read (continuation
// lines joined); without a MIME-Version field the message is plain text. A
// top-level message/* type makes the enclosed message's header the one that
// counts (one level). A multipart body is split at its delimiter lines
// (RFC 2046 section 5.1.1: the boundary, optionally "--", then blanks); a part
// that is itself multipart is descended into, up to kMaxMimeDepth levels, and
// only its leaf parts enter the table, in file order. Every other part is one
// entry, message/rfc822 included.

#include "mime/structure/MimeInfo.h"

#include <QString>

namespace ondrel {

// Multipart levels descended into; a deeper multipart part is listed as one part.
inline constexpr int kMaxMimeDepth = 32;
// Parts listed at most; later parts of a message are not listed.
inline constexpr int kMaxMimeParts = 100000;

enum class MimeParse {
    Mime,      // info holds the message's part table
    NotMime,   // no MIME-Version field: a plain message
    ReadError, // the file could not be opened or read (missing, a folder, no permission, an I/O error)
};

// What a message file holds besides the message.
enum class MessageForm {
    AsSent, // the message as written (a mailbox's message, a news article, an unstuffed retrieval); a first
            // "+OK" status line may come before it. Every line to the end of the file is the message's.
    Server, // a server's retrieval reply: the status line, dot-stuffed lines, and the "." line that ends it
};

// Fills info from the message file when it is MIME; info is left alone otherwise. In the server's form
// the message ends before its "." line.
MimeParse ParseMimeStructure(const QString &messageFile, tmime &info, MessageForm form = MessageForm::AsSent);

} // namespace ondrel
