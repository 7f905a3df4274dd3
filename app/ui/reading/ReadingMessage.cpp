#include "ui/reading/ReadingMessage.h"
#include "ui/reading/ReadingStrings.h"

#include "core/config/Settings.h"
#include "mime/headers/Headers.h"
#include "mime/structure/DecodePart.h"
#include "mime/structure/MimeNames.h"
#include "mime/structure/ParseMimeStructure.h"
#include "mime/types/MimeTable.h"
#include "platform/RegularFile.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

namespace ondrel {

namespace {

QString shownField(const QByteArray &value)
{
    return DisplayText(DecodeHeaderWordsText(value)).trimmed();
}

QString label(int n) { return Strings::text(n) + QStringLiteral(": "); }

// The decoder for a declared charset; invalid when the name is unknown.
QStringDecoder decoderFor(const QString &charset)
{
    return QStringDecoder(charset.trimmed().toLatin1().constData(), QStringDecoder::Flag::Stateless);
}

QString decodeText(const QByteArray &bytes, const QString &charset, const QString &displayCharset, bool &unknown)
{
    unknown = false;
    if (!charset.trimmed().isEmpty()) {
        QStringDecoder dec = decoderFor(charset);
        if (dec.isValid())
            return dec.decode(bytes);
        unknown = true;
        return QString::fromLatin1(bytes);
    }
    return DecodeCharset(bytes, {}, displayCharset.toLatin1());
}

// The first kTruncatedLines lines of text.
QString firstLines(const QString &text)
{
    qsizetype pos = 0;
    for (int n = 0; n < kTruncatedLines && pos >= 0; ++n) {
        pos = text.indexOf(u'\n', pos);
        if (pos >= 0)
            ++pos;
    }
    return pos < 0 ? text : text.left(pos);
}

TextLoad limited(QString text)
{
    TextLoad r;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.size() > kTextViewLimit) {
        r.outcome = TextLoad::Truncated;
        r.text = firstLines(text);
        if (r.text.size() > kTextViewLimit)
            r.text.truncate(kTextViewLimit);
    } else {
        r.text = std::move(text);
    }
    return r;
}

bool tableShowsAsText(const QString &type)
{
    const Settings &s = settings();
    for (qsizetype i = 0; i < s.MimeTypes.size(); ++i) {
        if (s.MimeTypes.at(i).trimmed().isEmpty())
            break;
        if (s.MimeTypes.at(i).compare(type, Qt::CaseInsensitive) == 0)
            return s.MimeLaunchers.value(i).trimmed() == QLatin1String(kShowAsTextViewer);
    }
    return false;
}

// The content id as written and without its angle brackets, upper case (references in HTML carry none).
QStringList cidForms(const QString &contentId)
{
    QString id = contentId.trimmed().toUpper();
    QStringList forms{id};
    if (id.startsWith(u'<') && id.endsWith(u'>') && id.size() > 2)
        forms << id.mid(1, id.size() - 2);
    return forms;
}

} // namespace

bool ReadingMessage::load(const QString &path, const THeaderView &view, MessageForm form)
{
    clear();
    file = path;
    const MimeParse parsed = ParseMimeStructure(path, info, form);
    if (parsed == MimeParse::ReadError)
        return false;
    isMime = parsed == MimeParse::Mime;
    // The window's files hold the message as written (a file in the server's form is unstuffed and cut at its
    // "." line first): a plain body runs to the end, a line "." included. One that could not be rewritten
    // ends at its "." line.
    const bool ok = isMime ? ReadHeaderBlock(path, full, summary)
                           : ReadRetrievedMessage(path, full, summary, body, form == MessageForm::Server);
    if (!ok)
        return false;
    FilterHeaderLines(view, full, filtered);
    url = DisplayText(QString::fromLatin1(XUrlOf(full))).trimmed();
    fromAddress = SummaryFrom(summary);
    from = shownField(fromAddress);
    fromName = shownField(SummaryFromName(summary));
    subject = shownField(SummarySubject(summary));
    date = shownField(SummaryDate(summary));
    return true;
}

void ReadingMessage::clear()
{
    file.clear();
    isMime = false;
    ClearMimeInfo(info);
    full.clear();
    summary.clear();
    filtered.clear();
    body.clear();
    url.clear();
    fromAddress.clear();
    from.clear();
    fromName.clear();
    subject.clear();
    date.clear();
}

QString ReadingMessage::caption(qint64 number) const
{
    return QString::number(number) + QStringLiteral(". ") + (from.isEmpty() ? NoFromText() : from)
           + QStringLiteral(" (") + (date.isEmpty() ? NoDateText() : date) + QStringLiteral(") ")
           + (subject.isEmpty() ? NoSubjectText() : subject);
}

QStringList ReadingMessage::entries() const
{
    QStringList e{Strings::text(Str::Header)};
    if (!isMime || info.Count <= 1) {
        e << Strings::text(Str::Body);
    } else {
        e << Strings::text(Str::Body) + QStringLiteral(" (") + Strings::text(Str::NumberOfAttachments) + u' '
                 + QString::number(info.Count - 1) + u')';
    }
    for (int k = 2; isMime && k <= info.Count; ++k)
        e << Strings::text(Str::Attachment) + u' ' + QString::number(k - 1);
    return e;
}

bool UnstuffMessageFile(const QString &path)
{
    QFile in;
    if (!OpenRegularFile(in, path))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line(bytes.constData() + pos, end - pos);
        QByteArrayView content = line;
        while (content.endsWith('\n') || content.endsWith('\r'))
            content.chop(1);
        if (content == ".")
            break; // the end of the server's reply
        out.append(line.startsWith("..") ? line.sliced(1) : line);
        pos = end;
    }
    if (out.size() == bytes.size())
        return true;
    QSaveFile save(path);
    return save.open(QIODevice::WriteOnly) && save.write(out) == out.size() && save.commit();
}

QString NameExtension(const trecmime &p)
{
    const QString name = SafePartName(p.Name);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

bool IsProgramFile(const QString &ext, const QString &file)
{
    static const QStringList programs{QStringLiteral("EXE"), QStringLiteral("COM"), QStringLiteral("BAT"),
                                      QStringLiteral("SH"), QStringLiteral("DESKTOP")};
    if (programs.contains(ext))
        return true;
    if (file.isEmpty())
        return false;
    QFile f;
    if (!OpenRegularFile(f, file))
        return false;
    const QByteArray start = f.read(4);
    return start.startsWith("\x7f" "ELF") || start.startsWith("#!") || QFileInfo(file).isExecutable();
}

PartView ChoosePartView(const trecmime &p, const QString &ext, const QString &decodedFile)
{
    const QString type = p.MType + u'/' + p.Subtype;
    auto is = [&type](std::initializer_list<const char *> types) {
        for (const char *t : types)
            if (type == QLatin1String(t))
                return true;
        return false;
    };
    auto extIs = [&ext](std::initializer_list<const char *> exts) {
        for (const char *e : exts)
            if (ext == QLatin1String(e))
                return true;
        return false;
    };
    if (is({"TEXT/PLAIN", "TEXT/ENRICHED", "APPLICATION/RTF", "MESSAGE/RFC822"}) || extIs({"RTF", "TXT"})
        || tableShowsAsText(type))
        return PartView::Text;
    if (is({"IMAGE/X-ICO", "IMAGE/X-MS-BMP", "IMAGE/X-BITMAP", "IMAGE/JPEG", "IMAGE/X-WMF"})
        || extIs({"ICO", "BMP", "JPG", "WMF", "RLE", "DIB", "PCX", "TGA"}))
        return PartView::Image;
    if (type == QLatin1String("IMAGE/GIF") || ext == QLatin1String("GIF"))
        return PartView::Gif;
    if (type == QLatin1String("TEXT/HTML") || extIs({"HTM", "HTML"}))
        return PartView::Html;
    if (type == QLatin1String("SOUND/X-WAV") || ext == QLatin1String("WAV"))
        return PartView::Sound;
    if (type == QLatin1String("VIDEO/X-MSVIDEO") || ext == QLatin1String("AVI"))
        return PartView::Video;
    if (IsProgramFile(ext, decodedFile))
        return PartView::Program;
    return PartView::Unknown;
}

TextLoad LoadTextFile(const QString &path, const QString &charset, const QString &displayCharset)
{
    QFile f;
    if (!OpenRegularFile(f, path)) {
        TextLoad r;
        r.outcome = TextLoad::OpenError;
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        TextLoad r;
        r.outcome = TextLoad::OpenError;
        return r;
    }
    bool unknown = false;
    TextLoad r = limited(decodeText(bytes, charset, displayCharset, unknown));
    r.unknownCharset = unknown;
    return r;
}

TextLoad LoadTextLines(const QList<QByteArray> &lines, const QString &charset, const QString &displayCharset)
{
    QByteArray bytes;
    for (const QByteArray &l : lines) {
        bytes += l;
        bytes += '\n';
    }
    bool unknown = false;
    TextLoad r = limited(decodeText(bytes, charset, displayCharset, unknown));
    r.unknownCharset = unknown;
    return r;
}

bool CharsetWarningDue(const QString &charset)
{
    return !charset.trimmed().isEmpty() && !decoderFor(charset).isValid();
}

QList<int> RewriteCidReferences(const QString &htmlFile, const tmime &info, const QString &messageFile,
                                const QString &tempDir, const QString &prefix)
{
    QList<int> cids;
    QFile in;
    if (!OpenRegularFile(in, htmlFile))
        return cids;
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    bool changed = false;
    for (int j = 1; j <= info.Count; ++j) {
        const trecmime &p = info.Parts.at(j - 1);
        if (p.ContentId.trimmed().isEmpty())
            continue;
        QString decoded; // decoded only when referred to
        for (QByteArray &line : lines) {
            for (const QString &form : cidForms(p.ContentId)) {
                const QByteArray needle = "CID:" + form.toLatin1();
                const qsizetype at = line.toUpper().indexOf(needle);
                if (at < 0)
                    continue;
                if (decoded.isEmpty())
                    decoded = DecodePart(info, messageFile, j, tempDir, prefix);
                if (decoded.isEmpty())
                    break;
                line.replace(at, needle.size(), QUrl::fromLocalFile(QFileInfo(decoded).absoluteFilePath()).toEncoded());
                changed = true;
                if (!cids.contains(j))
                    cids << j;
                break;
            }
        }
    }
    if (changed) {
        QSaveFile out(htmlFile);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(lines.join('\n'));
            out.commit();
        }
    }
    return cids;
}

QStringList UnknownPartReport(const trecmime &p, int k)
{
    const QString stars(45, u'*');
    return {QString(),
            Strings::text(Str::CannotDisplay),
            Strings::text(Str::SaveOrViewer),
            QString(),
            stars,
            u'[' + Strings::text(Str::Attachments) + u' ' + QString::number(k - 1) + u']',
            label(Str::LabelName) + DisplayText(p.Name),
            Strings::text(Str::ReportTypeLabel) + DisplayText(p.MType) + u'\\' + DisplayText(p.Subtype),
            label(Str::LabelDescription) + DisplayText(p.Description),
            label(Str::LabelCode) + DisplayText(p.Encoding),
            label(Str::LabelCharset) + DisplayText(p.Charset),
            label(Str::LabelIdentifier) + DisplayText(p.ContentId),
            stars};
}

QString PartInfoCaption(int k) { return label(Str::Attachment) + QString::number(k - 1); }

QStringList PartInfoLines(const trecmime &p)
{
    return {label(Str::LabelName) + DisplayText(p.Name),
            Strings::text(Str::InfoTypeLabel) + DisplayText(p.MType) + u'\\' + DisplayText(p.Subtype),
            label(Str::LabelDescription) + DisplayText(p.Description),
            label(Str::LabelCode) + DisplayText(p.Encoding),
            label(Str::LabelCharset) + DisplayText(p.Charset),
            label(Str::LabelIdentifier) + DisplayText(p.ContentId),
            Strings::text(Str::InfoLinesFrom) + QString::number(p.FirstLine) + Strings::text(Str::InfoLinesTo)
                + QString::number(p.LastLine)};
}

bool MoveFileTo(const QString &file, const QString &target)
{
    const QFileInfo t(target);
    if (t.exists() || t.isSymLink()) {
        if (t.isDir() && !t.isSymLink())
            return false;
        if (!QFile::remove(target))
            return false;
    }
    if (QFile::rename(file, target))
        return true;
    // Another file system: copy, then drop the decoded file.
    if (!QFile::copy(file, target))
        return false;
    QFile::remove(file);
    return true;
}

SavePartResult SavePart(const tmime &info, const QString &messageFile, int k, const QString &tempDir,
                        const QString &prefix, const QString &target)
{
    const QString decoded = DecodePart(info, messageFile, k, tempDir, prefix);
    if (decoded.isEmpty())
        return SavePartResult::DecodeFailed;
    return MoveFileTo(decoded, target) ? SavePartResult::Saved : SavePartResult::WriteFailed;
}

} // namespace ondrel
