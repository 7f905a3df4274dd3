#pragma once
// X-Face pictures: the "X-Face:" header lines made from a 48 x 48 XBM picture,
// and the picture drawn from a received header. Both go through the facecodec
// library with two temporary files in a given directory, deleted afterwards.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace ondrel {

// A made header: ok with the lines, or the reason in errorText (empty when
// there was nothing to convert, such as no picture file).
struct FaceHeader {
    bool ok = false;
    QStringList lines;
    QString errorText;
};

// A drawn picture (48 x 48, black on white), or the reason it is missing.
struct FacePicture {
    bool ok = false;
    QImage image;
    QString errorText;
};

// The uncompressed picture text (48 lines of three words), or why an XBM gives none.
struct FaceText {
    bool ok = false;
    QByteArray text;
    QString errorText;
};

// Makes the "X-Face:" header lines from the XBM picture file at xbmPath.
FaceHeader makeFaceHeader(const QString &xbmPath, const QString &tempDir);
// Draws the picture of the first "X-Face: " field among a message's header lines.
FacePicture faceFromHeader(const QStringList &headerLines, const QString &tempDir);

// The picture text of an XBM file's contents; fileName names the file in messages.
FaceText faceTextFromXbm(const QByteArray &xbm, const QString &fileName);
// The first "X-Face: " field, from the blank after its colon, with its continuation lines.
QStringList faceFieldLines(const QStringList &headerLines);
// The 48 x 48 picture of a picture text; a null image when the text is not 48 rows of three words.
QImage faceImageFromText(const QByteArray &text);

} // namespace ondrel
