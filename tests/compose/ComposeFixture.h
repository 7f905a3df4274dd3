#pragma once
// A writer with fixed settings and a temporary folder, and Python's email package as the
// independent reader of what it wrote.

#include "compose/OutgoingMessageWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace ondrel::test {

// A message file as Python's email reads it: headers, and per leaf part its type, filename,
// Content-ID, transfer encoding, charset, description, the payload decoded (hex) and as written
// (raw, hex).
inline QJsonObject parseMessage(const QString &path)
{
    static const char script[] = R"(
import email, json, sys
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.compat32)
parts = []
for p in m.walk():
    if p.is_multipart():
        continue
    raw = p.get_payload(decode=False)
    parts.append({'type': p.get_content_type(), 'filename': p.get_filename() or '',
                  'cid': p.get('Content-ID', ''), 'cte': p.get('Content-Transfer-Encoding', ''),
                  'charset': p.get_content_charset() or '', 'description': p.get('Content-Description', ''),
                  'payload': (p.get_payload(decode=True) or b'').hex(),
                  'raw': raw.encode('latin-1', 'replace').hex() if isinstance(raw, str) else ''})
print(json.dumps({'headers': [[k, str(v)] for k, v in m.items()], 'multipart': m.is_multipart(),
                  'defects': len(m.defects), 'parts': parts}))
)";
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The value of the first header field named name ("" when absent).
inline QString headerValue(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &h : message.value(QLatin1String("headers")).toArray())
        if (h.toArray()[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return h.toArray()[1].toString();
    return {};
}

struct ComposeFixture {
    QTemporaryDir dir;
    ComposeSettings s;
    QString messageFile;

    ComposeFixture()
    {
        s.user = QStringLiteral("anna");
        s.mailHost = QStringLiteral("mail.test");
        s.smtpHost = QStringLiteral("smtp.test");
        s.tmpDir = dir.path();
        s.userDir = dir.path();
        s.charset = QStringLiteral("ISO-8859-1");
        messageFile = dir.filePath(QStringLiteral("1234_abc.def"));
    }
    WriteResult write(const Draft &d)
    {
        OutgoingMessageWriter w(s);
        w.setNow(QDateTime(QDate(2027, 1, 1), QTime(22, 4, 14), Qt::UTC));
        return w.write(d, messageFile);
    }
    QByteArray text() const
    {
        QFile f(messageFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return p;
    }
    QJsonObject parsed() const { return parseMessage(messageFile); }
};

inline QByteArray payload(const QJsonObject &part) { return QByteArray::fromHex(part.value("payload").toString().toLatin1()); }

} // namespace ondrel::test
