#include "compose/OutgoingMessageWriter.h"
#include "compose/BodyForms.h"
#include "compose/ComposeTexts.h"
#include "compose/HeaderText.h"
#include "compose/HtmlPictures.h"

#include "core/config/Settings.h"
#include "mime/coders/Base64.h"
#include "mime/coders/BinHexBinding.h"
#include "mime/coders/CharTranslation.h"
#include "mime/coders/QuotedPrintable.h"
#include "mime/coders/UuCode.h"
#include "mime/crypt/CryptPassword.h"
#include "mime/crypt/TEncryption.h"
#include "mime/headers/MessageId.h"
#include "mime/structure/MimeNames.h"
#include "mime/xface/XFace.h"
#include "platform/Strings.h"

#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace ondrel {

ComposeSettings ComposeSettings::fromSettings()
{
    const Settings &s = ondrel::settings();
    ComposeSettings c;
    c.user = s.UserName;
    c.mailHost = s.MailHost;
    c.smtpHost = s.SmtpHost;
    c.charset = s.Charset.isEmpty() ? QStringLiteral("ISO-8859-1") : s.Charset;
    c.tmpDir = s.TmpDirectory;
    c.userDir = s.UserDir;
    c.xUrl = s.XUrl;
    c.mailer = s.MailerName;
    c.codeQuotedPrintable = s.CodeQuotedPrintable;
    c.askBeforeCode = s.AskBeforeCode;
    c.passFromToSmtp = s.PassFromToSMTP;
    c.signAsAttach = s.SignAsAttach;
    c.fontName = s.MessageFontName;
    c.fontSize = s.MessageFontSize;
    c.translations = s.UserIni.get();
    if (s.UserIni)
        c.encodedWords = s.UserIni->boolValue(QStringLiteral("mime"), QStringLiteral("encodedwords"), false);
    return c;
}

namespace {

constexpr qsizetype MaxLine = 998;

// Buffered CR LF lines into the message file; the first failed write is kept.
class MessageOut {
public:
    MessageOut(const QString &path, const std::function<void()> &grew) : m_file(path), m_grew(grew) {}
    bool open()
    {
        m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (m_ok)
            m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return m_ok;
    }
    void raw(QByteArrayView bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= (1 << 20))
            flush();
    }
    void line(QByteArrayView text)
    {
        raw(text);
        raw("\r\n");
    }
    void header(const QByteArray &text)
    {
        for (const QByteArray &l : foldHeaderLine(text))
            line(l);
    }
    bool flush()
    {
        if (m_ok && !m_buffer.isEmpty()) {
            m_ok = m_file.write(m_buffer) == m_buffer.size() && m_file.flush();
            if (m_ok && m_grew)
                m_grew();
        }
        m_buffer.clear();
        return m_ok;
    }
    bool close()
    {
        flush();
        m_file.close();
        return m_ok && m_file.error() == QFileDevice::NoError;
    }
    qint64 size() const { return m_file.size(); }

private:
    QFile m_file;
    const std::function<void()> &m_grew;
    QByteArray m_buffer;
    bool m_ok = false;
};

QByteArray bytes(const QString &s) { return s.toLatin1(); }

bool anyLong(const QList<QByteArray> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const QByteArray &l) { return l.size() > MaxLine; });
}

// Copies the lines of a coded (or 7BIT) file into the message, each ended by CR LF.
bool copyLines(const QString &path, MessageOut &out)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray carry;
    bool pendingCr = false;
    while (true) {
        QByteArray block = in.read(1 << 20);
        if (block.isEmpty())
            break;
        // Line ends of any kind (LF, CR LF, CR) become CR LF.
        QByteArray norm;
        norm.reserve(block.size() + block.size() / 32);
        qsizetype i = 0;
        if (pendingCr) {
            norm += "\r\n";
            if (block.startsWith('\n'))
                i = 1;
            pendingCr = false;
        }
        while (i < block.size()) {
            const qsizetype nl = block.indexOf('\n', i);
            const qsizetype cr = block.indexOf('\r', i);
            qsizetype stop = nl < 0 ? cr : (cr < 0 ? nl : std::min(nl, cr));
            if (stop < 0) {
                norm.append(block.constData() + i, block.size() - i);
                break;
            }
            norm.append(block.constData() + i, stop - i);
            if (block[stop] == '\r') {
                if (stop + 1 >= block.size()) {
                    pendingCr = true;
                    i = stop + 1;
                    continue;
                }
                norm += "\r\n";
                i = stop + (block[stop + 1] == '\n' ? 2 : 1);
            } else {
                norm += "\r\n";
                i = stop + 1;
            }
        }
        out.raw(norm);
        carry = block.right(1);
    }
    if (pendingCr)
        out.raw("\r\n");
    else if (!carry.isEmpty() && carry != "\n" && carry != "\r")
        out.raw("\r\n"); // a last line without its end
    return in.error() == QFileDevice::NoError;
}

// The lines of a file (any line ends), for the 998-octet check of a 7BIT attachment.
bool readLines(const QString &path, QList<QByteArray> &lines, bool *longLine)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = in.readAll();
    lines = all.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    *longLine = anyLong(lines);
    return true;
}

QString fileNamePart(const QString &path) { return QFileInfo(path).fileName(); }

} // namespace

OutgoingMessageWriter::OutgoingMessageWriter(ComposeSettings settings) : m_s(std::move(settings)) {}

QString OutgoingMessageWriter::codedFilePath(const QString &messageFile)
{
    if (messageFile.isEmpty())
        return QStringLiteral("x");
    QString p = messageFile;
    p[p.size() - 1] = u'x';
    if (p == messageFile) // a name ending in "x" already: never the message file itself
        p += u'x';
    return p;
}

QByteArray OutgoingMessageWriter::rfc5322Date(const QDateTime &when)
{
    const int offset = when.offsetFromUtc() / 60;
    const int a = std::abs(offset);
    return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           (offset < 0 ? '-' : '+') + QByteArray::number(a / 60).rightJustified(2, '0') +
           QByteArray::number(a % 60).rightJustified(2, '0');
}

QByteArray OutgoingMessageWriter::newMessageId(const QDateTime &now) const
{
    return MakeMessageId(m_s.user, m_s.smtpHost, now, QRandomGenerator::global()->generateDouble(), QLocale());
}

WriteResult OutgoingMessageWriter::write(const Draft &draft, const QString &messageFile)
{
    WriteResult r;
    const auto failed = [&r](const QString &text) {
        r.status = WriteResult::Status::Failed;
        r.failure = Failure{Failure::Kind::Local, text};
        return r;
    };
    const QString &cs = m_s.charset;
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();

    // --- the body lines
    QString bodyText = draft.bodyText;
    QList<DraftAttachment> attachments = draft.attachments;
    if (attachments.size() > MaxAttachments)
        return failed(Strings::text(ComposeStr::TooManyAttachments));
    std::unique_ptr<QTextDocument> doc;
    if (draft.bodyForm != BodyForm::TextPlain) {
        doc.reset(draft.document ? draft.document->clone() : new QTextDocument);
        if (!draft.document) {
            doc->setDefaultFont(QFont(m_s.fontName, m_s.fontSize));
            doc->setPlainText(bodyText);
        }
    }
    if (!draft.signatureFile.isEmpty() && QFileInfo::exists(draft.signatureFile)) {
        if (m_s.signAsAttach == 0) {
            QFile f(draft.signatureFile);
            if (f.open(QIODevice::ReadOnly)) {
                QString sig = QString::fromLatin1(f.readAll());
                sig.remove(u'\r');
                if (sig.endsWith(u'\n'))
                    sig.chop(1);
                const QString add = QStringLiteral("\n\n--\n") + sig; // an empty line, "--", the lines
                if (doc) {
                    QTextCursor c(doc.get());
                    c.movePosition(QTextCursor::End);
                    c.insertText(add);
                } else {
                    bodyText += add;
                }
            }
        } else if (attachments.size() < MaxAttachments) {
            const bool plain = m_s.signAsAttach == 1;
            attachments << DraftAttachment{QStringLiteral("TEXT"), plain ? QStringLiteral("PLAIN") : QStringLiteral("HTML"),
                                           QStringLiteral("BASE64"), draft.signatureFile,
                                           plain ? QStringLiteral("signatur.txt") : QStringLiteral("signatur.htm"), {}, {}};
        }
    }
    QStringList textLines;
    switch (draft.bodyForm) {
    case BodyForm::TextPlain: textLines = bodyText.split(u'\n'); break;
    case BodyForm::Html: textLines = HtmlBodyLines(*doc); break;
    case BodyForm::Rtf: textLines = EnrichedBodyLines(*doc); break;
    }
    QList<QByteArray> body;
    body.reserve(textLines.size());
    for (const QString &l : textLines)
        body << toCharset(l, cs);

    // --- the 8-bit rule
    bool qp = false;
    bool bodyCharset = false; // the body is labelled with the configured charset
    if (HasHighCharacters(body)) {
        if (!m_s.codeQuotedPrintable) {
            TranslateHighCharacters(body, m_s.translations);
        } else if (m_s.askBeforeCode) {
            if (draft.quotedPrintable == QpAnswer::NotAsked) {
                r.status = WriteResult::Status::NeedsAnswer;
                r.question = Strings::text(ComposeStr::QuotedPrintableQuestion);
                return r;
            }
            if (draft.quotedPrintable == QpAnswer::Yes)
                qp = bodyCharset = true;
            else
                TranslateHighCharacters(body, m_s.translations);
        } else {
            qp = bodyCharset = true;
        }
    }
    if (!qp && anyLong(body))
        qp = true; // no line of more than 998 octets goes out as it is
    if (qp)
        QPEncodeLines(body);
    const QByteArray charsetParam = bodyCharset ? bytes(cs) : QByteArray("US-ASCII");

    // --- the header values
    const auto headerValue = [&](const QString &text, bool addresses) {
        const QString clean = cleanHeaderText(text);
        if (!std::any_of(clean.begin(), clean.end(), [](QChar c) { return c.unicode() > 126; }))
            return clean.toLatin1();
        if (m_s.encodedWords)
            return addresses ? encodeAddressNames(clean, cs) : encodeHeaderWords(clean, cs);
        QList<QByteArray> one{toCharset(clean, cs)};
        TranslateHighCharacters(one, m_s.translations);
        return one.first();
    };

    MessageOut out(messageFile, m_grew);
    if (!out.open())
        return failed(Strings::text(ComposeStr::ErrorWriting) + QLatin1Char(' ') + messageFile);

    const QByteArray user = headerValue(m_s.user, false);
    const QByteArray mailAddress = user + '@' + headerValue(m_s.mailHost, false);
    out.header("Subject: " + headerValue(draft.subject, false));
    if (draft.mode == 1) {
        out.header("From: " + mailAddress);
        out.header("Newsgroups: " + headerValue(draft.to, false));
        out.header("X-Newsreader: " + headerValue(m_s.mailer, false));
    }
    const QString face = m_s.userDir + QStringLiteral("/face.xbm");
    if (!m_s.userDir.isEmpty() && QFileInfo::exists(face)) {
        const FaceHeader fh = makeFaceHeader(face, m_s.tmpDir);
        if (fh.ok)
            for (const QString &l : fh.lines)
                out.line(cleanHeaderText(l).toLatin1());
    }
    if (!m_s.xUrl.isEmpty())
        out.header("X-Url: " + headerValue(m_s.xUrl, false));
    if (draft.mode == 0) {
        out.header("From: " + (m_s.passFromToSmtp ? '<' + mailAddress + '>' : mailAddress));
        if (draft.composed()) {
            const auto joined = [&](const QStringList &l) {
                QStringList clean;
                for (const QString &e : l)
                    clean << cleanHeaderText(e).trimmed();
                return headerValue(clean.join(u','), true);
            };
            // Bcc addresses reach the server only as envelope recipients.
            out.header("To: " + joined(draft.toList));
            if (!draft.ccList.isEmpty())
                out.header("Cc: " + joined(draft.ccList));
        } else {
            out.header("To: " + headerValue(draft.to, true));
        }
        out.header("X-Mailer: " + headerValue(m_s.mailer, false));
    }
    if (draft.origin == 1 && !draft.inReplyTo.isEmpty())
        out.header("In-Reply-To: " + headerValue(draft.inReplyTo, false));
    if (!draft.references.isEmpty())
        out.header("References: " + headerValue(draft.references, false));
    out.header("Date: " + rfc5322Date(now));
    r.messageId = newMessageId(now);
    r.messageId.removeIf([](char c) { return c == '\r' || c == '\n' || c == '\0' || c == ' '; });
    out.header("Message-ID: " + r.messageId);
    out.line("Mime-Version: 1.0");

    if (attachments.isEmpty() && draft.bodyForm == BodyForm::TextPlain) {
        // --- single-part form
        out.line("Content-Type: Text/Plain; charset=" + charsetParam);
        if (qp)
            out.line("Content-Transfer-Encoding: Quoted-Printable");
        out.line("");
        for (const QByteArray &l : body)
            out.line(l);
    } else {
        // --- multipart form
        const QByteArray boundary = bytes(MakeBoundary());
        PictureFiles pictures(m_s.tmpDir);
        for (qsizetype i = 0, n = attachments.size(); i < n; ++i)
            if (attachments[i].subtype.compare(QLatin1String("HTML"), Qt::CaseInsensitive) == 0)
                pictures.embed(attachments, i, [this, now] { return QString::fromLatin1(newMessageId(now)); });
        out.line("Content-Type: Multipart/Mixed; BOUNDARY=\"" + boundary + '"');
        out.line("");
        out.line("--" + boundary);
        const char *bodyType = draft.bodyForm == BodyForm::Html ? "TEXT/HTML" : draft.bodyForm == BodyForm::Rtf ? "TEXT/ENRICHED" : "TEXT/PLAIN";
        out.line(QByteArray("Content-Type: ") + bodyType + "; charset=" + charsetParam);
        if (qp)
            out.line("Content-Transfer-Encoding: Quoted-Printable");
        out.line("");
        for (const QByteArray &l : body)
            out.line(l);
        out.line("");

        const QString coded = codedFilePath(messageFile);
        for (const DraftAttachment &a : attachments) {
            const QString mainType = a.mainType.toUpper();
            const QString subtype = a.subtype.toUpper();
            QString coder = a.coder.toUpper();
            const bool binhex = subtype == QLatin1String("MAC-BINHEX40") || coder == QLatin1String("BINHEX4");
            if (!QFileInfo(a.path).isFile()) {
                out.close();
                return failed(Strings::text(ComposeStr::OpenError) + QLatin1Char(' ') + a.path);
            }
            // Code the file first: the 7BIT rule may change the label.
            QString source = coded;
            bool ok = true;
            bool sevenBitAsQp = false;
            QList<QByteArray> sevenBit;
            if (binhex) {
                ok = BinHexEncodeFile(a.path, coded) == 0;
            } else if (coder == QLatin1String("7BIT")) {
                bool longLine = false;
                ok = readLines(a.path, sevenBit, &longLine);
                sevenBitAsQp = ok && longLine;
                source = a.path;
                if (sevenBitAsQp) {
                    QPEncodeLines(sevenBit);
                    coder = QStringLiteral("QUOTED-PRINTABLE");
                }
            } else if (coder == QLatin1String("X-UUENCODE")) {
                ok = UUEncodeFile(a.path, coded);
            } else if (coder == QLatin1String("X-ONDRELCODED-3.0")) {
                TEncryption e;
                e.Key = draft.cryptPassword ? *draft.cryptPassword : AskCryptPassword(EncryptingAttachmentCaption());
                e.InputFile = a.path;
                e.OutputFile = coded;
                ok = e.EncipherFile();
            } else {
                coder = QStringLiteral("BASE64");
                ok = Base64EncodeFile(a.path, coded);
            }
            if (!ok) {
                QFile::remove(coded);
                out.close();
                return failed(Strings::text(ComposeStr::OpenError) + QLatin1Char(' ') + a.path);
            }
            const QByteArray name = mimeParameter(headerValue(a.name.isEmpty() ? fileNamePart(a.path) : a.name, false));
            out.line("--" + boundary);
            if (mainType == QLatin1String("TEXT"))
                out.header("Content-Type: " + bytes(mainType) + '/' + bytes(subtype) + "; charset=" + bytes(cs) + "; name=" + name);
            else
                out.header("Content-Type: " + bytes(mainType) + '/' + bytes(subtype) + "; name=" + name);
            if (subtype != QLatin1String("MAC-BINHEX40"))
                out.line("Content-Transfer-Encoding: " + bytes(binhex ? QStringLiteral("BINHEX4") : coder));
            if (!a.contentId.isEmpty())
                out.header("Content-ID: " + headerValue(a.contentId, false));
            out.header("Content-Description: " + headerValue(a.description, false));
            out.line("");
            if (coder == QLatin1String("7BIT") || sevenBitAsQp) {
                if (sevenBitAsQp) {
                    for (const QByteArray &l : sevenBit)
                        out.line(l);
                } else if (!copyLines(source, out)) {
                    out.close();
                    return failed(Strings::text(ComposeStr::OpenError) + QLatin1Char(' ') + a.path);
                }
            } else {
                ok = copyLines(coded, out);
                QFile::remove(coded);
                if (!ok) {
                    out.close();
                    return failed(Strings::text(ComposeStr::OpenError) + QLatin1Char(' ') + a.path);
                }
            }
            out.line("");
        }
        out.line("--" + boundary + "--");
    }
    if (!out.close())
        return failed(Strings::text(ComposeStr::ErrorWriting) + QLatin1Char(' ') + messageFile);
    r.status = WriteResult::Status::Written;
    r.size = QFileInfo(messageFile).size();
    r.attachments = attachments;
    if (draft.mode == 0)
        r.recipients = envelopeRecipients(draft);
    return r;
}

} // namespace ondrel
