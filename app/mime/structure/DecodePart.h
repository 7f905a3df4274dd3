#pragma once
// Decoding one part of a parsed message into a file of the temporary folder.
// The decoded file is named prefix + k + "." + extension, the extension taken
// from the part's Name, else the one registered for its type, else three random
// digits; names from mail never leave the temporary folder. An existing decoded
// file is returned at once (the cache of the reading window).

#include "mime/structure/MimeInfo.h"

#include <QString>

namespace ondrel {

class Progress;

// Decodes part k of messageFile into tempDir; the decoded file's path, or empty on failure.
QString DecodePart(const tmime &info, const QString &messageFile, int k, const QString &tempDir, const QString &prefix,
                   Progress *progress = nullptr);
// "Error decoding message!": what the caller shows when DecodePart fails.
QString DecodeErrorText();
// The extension DecodePart gives part p: from its name, else its type's registered one; empty when neither has one.
QString PartExtension(const trecmime &p);

} // namespace ondrel
