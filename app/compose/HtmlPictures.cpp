#include "compose/HtmlPictures.h"
#include "compose/DigitNames.h"

#include "mime/structure/MimeNames.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>


namespace ondrel {


PictureFiles::~PictureFiles()
{
    for (const QString &c : m_copies)
        QFile::remove(c);
}

bool PictureFiles::embed(QList<DraftAttachment> &attachments, qsizetype index, const std::function<QString()> &newContentId)
{
    QFile in(attachments[index].path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out;
    const QString copyPath = createDigitNamedFile(m_tmpDir, true, out);
    if (copyPath.isEmpty())
        return false;
    m_copies << copyPath;

    QHash<QString, QString> added; // picture path -> its Content-ID without brackets
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        qsizetype from = 1; // a reference is looked for after the line's first character
        while (true) {
            const qsizetype at = line.toLower().indexOf("file:///", from);
            if (at < 0)
                break;
            qsizetype end = at + 8;
            while (end < line.size() && line[end] != '"' && line[end] != '\'' && line[end] != '\r' && line[end] != '\n')
                ++end;
            const QString path = QLatin1Char('/') + QUrl::fromPercentEncoding(line.mid(at + 8, end - at - 8));
            QString cid = added.value(path);
            if (cid.isEmpty() && QFileInfo(path).isFile() && attachments.size() < MaxAttachments) {
                const QString id = newContentId();
                const QString type = MimeTypeOfExtension(QFileInfo(path).suffix());
                const qsizetype slash = type.indexOf(u'/');
                attachments << DraftAttachment{type.left(slash), type.mid(slash + 1), QStringLiteral("BASE64"), path,
                                               QFileInfo(path).fileName(), id, {}};
                cid = id;
                cid.remove(u'<').remove(u'>');
                added.insert(path, cid);
            }
            if (cid.isEmpty()) {
                from = end;
                continue;
            }
            const QByteArray ref = "cid:" + cid.toLatin1();
            line.replace(at, end - at, ref);
            from = at + ref.size();
        }
        if (out.write(line) != line.size())
            return false;
    }
    if (!out.flush())
        return false;
    if (attachments[index].name.isEmpty())
        attachments[index].name = QFileInfo(attachments[index].path).fileName();
    attachments[index].path = copyPath;
    return true;
}

} // namespace ondrel
