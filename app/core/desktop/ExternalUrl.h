#pragma once
// Links handed to the program by the desktop: "mailto:" (RFC 6068) and
// "news:" / "news://host/group". Parsing reports; it opens nothing.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ondrel {

struct ExternalUrl {
    enum class Kind { Mail, News };
    Kind kind = Kind::Mail;
    // Mail: every address of the path and of "to" fields, percent-decoded.
    QStringList to, cc, bcc;
    QString subject;
    QString body; // line breaks as "\n"
    // News: the group, and the host and port when the link names them (0: none).
    QString group;
    QString host;
    int port = 0;
};

struct ExternalUrlParse {
    std::optional<ExternalUrl> url;
    QString error; // why the link was refused (English, for the report)
};

// True when the text starts with a scheme handled here (mailto:, news:).
bool isExternalUrl(const QString &text);

// Parses one link. A CR or LF (raw or percent-encoded) in any header field,
// a bad percent escape or an unknown scheme refuses the whole link.
ExternalUrlParse parseExternalUrl(const QString &text);

// The window a parsed link opens and its arguments: "TFWriting" with "mode",
// "origin", "to", "subject", "body" and the composed lists when a link has
// copies; "TFIndexNN" with {"group"}.
QString windowForUrl(const ExternalUrl &url);
QVariantMap windowArgsForUrl(const ExternalUrl &url);

} // namespace ondrel
