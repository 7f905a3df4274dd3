#include "core/desktop/ExternalUrl.h"

#include <QByteArray>
#include <QList>

namespace ondrel {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decodes UTF-8 text; nullopt on a broken escape.
std::optional<QString> percentDecode(QByteArrayView in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 2 >= in.size())
            return std::nullopt;
        const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return QString::fromUtf8(out);
}

bool hasLineBreak(const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Addresses of a comma-separated list, blanks around them removed.
QStringList addressList(const QString &text)
{
    QStringList out;
    for (const QString &a : text.split(u',', Qt::SkipEmptyParts))
        if (const QString t = a.trimmed(); !t.isEmpty())
            out << t;
    return out;
}

ExternalUrlParse refused(const QString &why) { return {std::nullopt, why}; }

ExternalUrlParse parseMailto(const QByteArray &rest)
{
    ExternalUrl url;
    url.kind = ExternalUrl::Kind::Mail;
    const qsizetype q = rest.indexOf('?');
    const QByteArray path = q < 0 ? rest : rest.left(q);
    const auto to = percentDecode(path);
    if (!to)
        return refused(QStringLiteral("bad percent escape in the address"));
    if (hasLineBreak(*to))
        return refused(QStringLiteral("line break in the address"));
    url.to = addressList(*to);
    if (q >= 0) {
        for (const QByteArray &field : rest.mid(q + 1).split('&')) {
            if (field.isEmpty())
                continue;
            const qsizetype eq = field.indexOf('=');
            const auto name = percentDecode(eq < 0 ? field : field.left(eq));
            const auto value = percentDecode(eq < 0 ? QByteArray() : field.mid(eq + 1));
            if (!name || !value)
                return refused(QStringLiteral("bad percent escape in a header field"));
            const QString key = name->toLower();
            if (key == u"body") {
                QString body = *value;
                body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                body.replace(u'\r', u'\n');
                url.body = body;
                continue;
            }
            // Every other field may become a header line: one line break refuses all.
            if (hasLineBreak(*name) || hasLineBreak(*value))
                return refused(QStringLiteral("line break in the header field \"%1\"").arg(key.left(40)));
            if (key == u"to")
                url.to << addressList(*value);
            else if (key == u"cc")
                url.cc << addressList(*value);
            else if (key == u"bcc")
                url.bcc << addressList(*value);
            else if (key == u"subject")
                url.subject = *value;
            // Other fields (In-Reply-To, Keywords...) are not taken from links.
        }
    }
    return {url, {}};
}

// A group name: printable, no blanks, no wildcards, no "/" or ",".
bool isGroupName(const QString &g)
{
    if (g.isEmpty() || g.size() > 512)
        return false;
    for (QChar c : g)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'*' || c == u'?' || c == u',' || c == u'/' ||
            c == u'[' || c == u'\\' || c == u'!')
            return false;
    return true;
}

ExternalUrlParse parseNews(const QByteArray &rest)
{
    ExternalUrl url;
    url.kind = ExternalUrl::Kind::News;
    QByteArray path = rest;
    if (path.startsWith("//")) {
        const qsizetype slash = path.indexOf('/', 2);
        const QByteArray authority = path.mid(2, slash < 0 ? -1 : slash - 2);
        path = slash < 0 ? QByteArray() : path.mid(slash + 1);
        const auto host = percentDecode(authority);
        if (!host || host->contains(u'@'))
            return refused(QStringLiteral("bad server in the news link"));
        QString h = *host;
        const qsizetype colon = h.lastIndexOf(u':');
        if (colon >= 0 && !h.endsWith(u']')) {
            bool ok = false;
            const int port = h.mid(colon + 1).toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return refused(QStringLiteral("bad port in the news link"));
            url.port = port;
            h = h.left(colon);
        }
        if (h.startsWith(u'[') && h.endsWith(u']'))
            h = h.mid(1, h.size() - 2);
        for (QChar c : h)
            if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':'))
                return refused(QStringLiteral("bad server in the news link"));
        url.host = h;
    }
    const auto group = percentDecode(path);
    if (!group)
        return refused(QStringLiteral("bad percent escape in the group"));
    if (group->contains(u'@'))
        return refused(QStringLiteral("links to single articles are not handled"));
    if (!isGroupName(*group))
        return refused(QStringLiteral("no valid group in the news link"));
    url.group = *group;
    return {url, {}};
}

} // namespace

bool isExternalUrl(const QString &text)
{
    return text.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("news:"), Qt::CaseInsensitive);
}

ExternalUrlParse parseExternalUrl(const QString &text)
{
    if (text.size() > 64 * 1024)
        return refused(QStringLiteral("the link is too long"));
    // Links come percent-encoded; anything else outside ASCII is taken as UTF-8.
    const QByteArray bytes = text.toUtf8();
    if (text.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return parseMailto(bytes.mid(7));
    if (text.startsWith(QStringLiteral("news:"), Qt::CaseInsensitive))
        return parseNews(bytes.mid(5));
    return refused(QStringLiteral("not a mailto: or news: link"));
}

QString windowForUrl(const ExternalUrl &url)
{
    return url.kind == ExternalUrl::Kind::Mail ? QStringLiteral("TFWriting") : QStringLiteral("TFIndexNN");
}

QVariantMap windowArgsForUrl(const ExternalUrl &url)
{
    QVariantMap args;
    if (url.kind == ExternalUrl::Kind::News) {
        args.insert(QStringLiteral("group"), url.group);
        return args;
    }
    args.insert(QStringLiteral("mode"), 0);
    args.insert(QStringLiteral("origin"), 0);
    args.insert(QStringLiteral("to"), url.to.join(QStringLiteral(", ")));
    if (!url.subject.isEmpty())
        args.insert(QStringLiteral("subject"), url.subject);
    if (!url.body.isEmpty())
        args.insert(QStringLiteral("body"), url.body);
    // With copies the window's own composed lists carry every address.
    if (!url.cc.isEmpty() || !url.bcc.isEmpty()) {
        args.insert(QStringLiteral("toList"), url.to);
        args.insert(QStringLiteral("ccList"), url.cc);
        args.insert(QStringLiteral("bccList"), url.bcc);
    }
    return args;
}

} // namespace ondrel
