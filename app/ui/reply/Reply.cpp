#include "ui/reply/Reply.h"
#include "ui/reply/ReplyStrings.h"

#include "ui/reading/ReadingMessage.h"

#include "core/config/Settings.h"
#include "mime/headers/EncodedWords.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/structure/DecodePart.h"
#include "platform/RegularFile.h"
#include "platform/Strings.h"

#include <QFile>
#include <QTextDocument>

#include <cctype>

namespace ondrel {

namespace {

bool isStatusLine(const QByteArray &line, MessageFileForm form)
{
    if (line.startsWith("+OK"))
        return true;
    // A news server's "220 3 <id> article" line.
    return form != MessageFileForm::AsSent && line.size() >= 3 && std::isdigit(uchar(line[0]))
           && std::isdigit(uchar(line[1])) && std::isdigit(uchar(line[2])) && (line.size() == 3 || line[3] == ' ');
}

QByteArray displayCharset() { return settings().Charset.toLatin1(); }

// Text lines of bytes: line ends removed, NULs dropped, no empty piece after a final line end.
QStringList textLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        l.remove(QChar(0));
    }
    return lines;
}

// The body of a MIME message's part 1 as text, decoded by its charset; the decoded file is removed.
QString partOneText(const ReplySource &source, const tmime &info)
{
    const trecmime *p = info.part(1);
    // Only a text can be quoted; a picture or program as part 1 is not.
    if (!p || (p->MType != QLatin1String("TEXT") && p->MType != QLatin1String("MESSAGE")))
        return {};
    const QString decoded = DecodePart(info, source.file, 1, settings().TmpDirectory, source.tempPrefix);
    if (decoded.isEmpty())
        return {};
    QFile f;
    QByteArray bytes;
    if (OpenRegularFile(f, decoded))
        bytes = f.readAll();
    f.close();
    QFile::remove(decoded);
    const QString text = DecodeCharset(bytes, p->Charset.toLatin1(), displayCharset());
    if (p->MType != QLatin1String("TEXT") || p->Subtype != QLatin1String("HTML"))
        return text;
    // An HTML text is quoted as it reads, not as its tags; nothing it refers to is loaded.
    QTextDocument doc;
    doc.setHtml(text);
    QStringList lines = doc.toPlainText().remove(QChar::ObjectReplacementCharacter).split(u'\n');
    for (QString &l : lines)
        while (l.endsWith(u' '))
            l.chop(1);
    return lines.join(u'\n');
}

QByteArray joinLines(const QList<QByteArray> &lines, qsizetype from = 0)
{
    QByteArray out;
    for (qsizetype i = from; i < lines.size(); ++i) {
        out += lines.at(i);
        out += '\n';
    }
    return out;
}

} // namespace

bool ReadMessageLines(const QString &file, MessageFileForm form, QList<QByteArray> &lines)
{
    lines.clear();
    QFile f;
    if (!OpenRegularFile(f, file))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    qsizetype pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(pos, end - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        pos = next;
        if (first) {
            first = false;
            if (isStatusLine(line, form))
                continue;
        }
        if (form == MessageFileForm::Retrieved) {
            if (line == ".")
                break; // the end of the server's reply, not a line of the message
            if (line.startsWith(".."))
                line.remove(0, 1);
        }
        lines << line;
    }
    return true;
}

bool ReadOriginal(const ReplySource &source, OriginalMessage &out)
{
    out = {};
    ReadingMessage m;
    if (!m.load(source.file, THeaderView{},
                source.form == MessageFileForm::Retrieved ? MessageForm::Server : MessageForm::AsSent))
        return false;
    out.isMime = m.isMime;
    out.info = m.info;
    const QList<ReplyAddress> from = ParseAddressList(HeaderFieldValue(m.full, "FROM"));
    if (!from.isEmpty())
        out.sender = from.first();
    out.subject = m.subject.isEmpty() ? YourMailText() : m.subject;
    out.date = m.date;
    const QList<QByteArray> ids = MessageIdsOf(MessageIdOf(m.full));
    out.messageId = ids.value(0);
    out.references = MessageIdsOf(HeaderFieldValue(m.full, "REFERENCES"));
    if (out.references.isEmpty()) {
        const QList<QByteArray> parent = MessageIdsOf(HeaderFieldValue(m.full, "IN-REPLY-TO"));
        if (parent.size() == 1)
            out.references = parent;
    }
    out.replyTo = ParseAddressList(HeaderFieldValue(m.full, "REPLY-TO"));
    out.to = ParseAddressList(HeaderFieldValue(m.full, "TO"));
    out.cc = ParseAddressList(HeaderFieldValue(m.full, "CC"));
    return true;
}

QString OwnAddress()
{
    const Settings &s = settings();
    return s.UserName + u'@' + s.MailHost;
}

bool IsOwnAddress(const QString &bare)
{
    return !settings().UserName.isEmpty() && bare.compare(OwnAddress(), Qt::CaseInsensitive) == 0;
}

bool SkipsRecipientQuestion(const OriginalMessage &m) { return m.replyTo.isEmpty() && IsOwnAddress(m.sender.bare); }

RecipientQuestion RecipientQuestionFor(const OriginalMessage &m)
{
    RecipientQuestion q;
    auto shown = [](const QList<ReplyAddress> &list) {
        QStringList out;
        for (const ReplyAddress &a : list)
            out << a.shown;
        return out;
    };
    q.replyTo = shown(m.replyTo);
    q.to = shown(m.to);
    q.cc = shown(m.cc);
    if (!m.sender.bare.isEmpty() && !IsOwnAddress(m.sender.bare))
        q.from << m.sender.shown;
    q.allEnabled = !m.to.isEmpty() || !m.cc.isEmpty();
    q.choiceEnabled = !m.replyTo.isEmpty();
    q.fromReplyTo = q.choiceEnabled;
    return q;
}

ComposedRecipients ComposeRecipients(const OriginalMessage &m, const RecipientChoice &choice)
{
    ComposedRecipients r;
    if (choice.fromReplyTo && !m.replyTo.isEmpty()) {
        r.to << m.replyTo.first().bare;
        for (qsizetype i = 1; i < m.replyTo.size(); ++i)
            r.cc << m.replyTo.at(i).bare;
    } else if (!m.sender.bare.isEmpty()) {
        r.to << m.sender.bare;
    }
    if (choice.all)
        for (const QList<ReplyAddress> *list : {&m.to, &m.cc})
            for (const ReplyAddress &a : *list)
                if (!r.cc.contains(a.bare))
                    r.cc << a.bare;
    return r;
}

QString ReplySubject(const QString &subject)
{
    return subject.startsWith(QLatin1String("Re:")) ? subject : QStringLiteral("Re: ") + subject;
}

QString ReplyCaption(const QString &to, qsizetype ccCount)
{
    return Strings::text(Str::ReplyCaption) + u' ' + to + (ccCount > 1 ? QStringLiteral(", ...") : QString());
}

QStringList QuoteLines(const ReplySource &source, const OriginalMessage &m)
{
    QStringList out{Strings::text(Str::ReplyYouWrote).replace(QLatin1String("%s"), m.date), QString()};
    QString text;
    if (m.isMime) {
        text = partOneText(source, m.info);
    } else {
        QList<QByteArray> lines;
        if (ReadMessageLines(source.file, source.form, lines)) {
            const qsizetype blank = lines.indexOf(QByteArray());
            if (blank >= 0)
                text = DecodeCharset(joinLines(lines, blank + 1), {}, displayCharset());
        }
    }
    for (const QString &l : textLines(text))
        out << u'>' + l;
    return out;
}

Prepared PrepareReply(const ReplySource &source, bool includeOriginal, const RecipientChooser &choose)
{
    Prepared p;
    OriginalMessage m;
    if (!ReadOriginal(source, m))
        return p;
    QVariantMap &a = p.args;
    QString to;
    qsizetype ccCount = 0;
    if (SkipsRecipientQuestion(m)) {
        to = m.sender.bare;
        a[QStringLiteral("to")] = to;
    } else {
        const std::optional<RecipientChoice> choice = choose ? choose(RecipientQuestionFor(m)) : std::nullopt;
        if (!choice) {
            p.outcome = Prepared::Cancelled;
            return p;
        }
        const ComposedRecipients r = ComposeRecipients(m, *choice);
        to = r.to.value(0);
        ccCount = r.cc.size();
        // The lists are this composing window's own.
        a[QStringLiteral("toList")] = r.to;
        a[QStringLiteral("ccList")] = r.cc;
        a[QStringLiteral("bccList")] = QStringList();
    }
    a[QStringLiteral("mode")] = 0;
    a[QStringLiteral("origin")] = 1;
    a[QStringLiteral("subject")] = ReplySubject(m.subject);
    a[QStringLiteral("caption")] = ReplyCaption(to, ccCount);
    a[QStringLiteral("body")] = includeOriginal ? QuoteLines(source, m).join(u'\n') + u'\n' : QString();
    a[QStringLiteral("inReplyTo")] = QString::fromLatin1(m.messageId);
    QList<QByteArray> refs = m.references;
    if (!m.messageId.isEmpty() && (refs.isEmpty() || refs.last() != m.messageId))
        refs << m.messageId;
    a[QStringLiteral("references")] = QString::fromLatin1(refs.join(' '));
    a[QStringLiteral("notifyWindow")] = source.indexHandle;
    a[QStringLiteral("notifyNumber")] = source.number;
    p.outcome = Prepared::Ready;
    return p;
}

Prepared PrepareForward(const ReplySource &source)
{
    Prepared p;
    OriginalMessage m;
    QList<QByteArray> lines;
    if (!ReadOriginal(source, m) || !ReadMessageLines(source.file, source.form, lines))
        return p;
    qsizetype size = 0;
    for (const QByteArray &l : lines)
        size += l.size() + 1;
    QString body;
    body.reserve(size + 64);
    body += QStringLiteral("\n\n\n") + Strings::text(Str::ForwardSeparator) + u'\n';
    for (const QByteArray &l : lines) {
        // Each line by itself: a message may hold parts in several charsets.
        QString t = DecodeCharset(l, {}, displayCharset());
        if (t.contains(QChar(0)))
            t.remove(QChar(0));
        body += t;
        body += u'\n';
    }
    QVariantMap &a = p.args;
    a[QStringLiteral("mode")] = 0;
    a[QStringLiteral("origin")] = 2;
    a[QStringLiteral("to")] = QString();
    a[QStringLiteral("inReplyTo")] = QString();
    a[QStringLiteral("subject")] = m.subject + QStringLiteral(" (fwd)");
    a[QStringLiteral("caption")] = Strings::text(Str::ForwardCaption) + u' ' + m.subject;
    a[QStringLiteral("body")] = body;
    p.outcome = Prepared::Ready;
    return p;
}

} // namespace ondrel
