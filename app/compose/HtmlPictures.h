#pragma once
// The local pictures of an HTML attachment travel with the message: the HTML file is copied into
// the temporary folder (a digit name, created exclusively, 0600) and each reference
// "file:///path" (up to the next quote or the line's end) to a file that exists becomes
// "cid:" + the identifier of a new BASE64 attachment of that file (the identifier without its
// angle brackets, so the reference finds the part). A picture referred to twice is attached once.
// The copies are removed when the PictureFiles goes.

#include "compose/Draft.h"

#include <functional>

namespace ondrel {

class PictureFiles {
public:
    explicit PictureFiles(const QString &tmpDir) : m_tmpDir(tmpDir) {}
    ~PictureFiles();
    PictureFiles(const PictureFiles &) = delete;
    PictureFiles &operator=(const PictureFiles &) = delete;

    // Rewrites attachment index (an HTML file) into a copy, appends its pictures to attachments
    // (never beyond MaxAttachments: a picture that does not fit keeps its reference); false when the
    // copy cannot be made (the attachment is left as it was).
    bool embed(QList<DraftAttachment> &attachments, qsizetype index, const std::function<QString()> &newContentId);

private:
    QString m_tmpDir;
    QStringList m_copies;
};

} // namespace ondrel
