#include "compose/Postponed.h"
#include "compose/HeaderText.h"

#include "core/config/Settings.h"
#include "store/mailbox/FileHandle.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MboxLineWriter.h"
#include "store/mailbox/TempFiles.h"

#include <QFile>

namespace ondrel {

namespace {
QString decoded(const QByteArray &bytes)
{
    const QString s = QString::fromUtf8(bytes);
    return s.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : s;
}
} // namespace

MailboxResult postponeMessage(const Draft &draft, const QString &path)
{
    const Settings &s = settings();
    const QString file = path.isEmpty() ? s.PostponedPath : path;
    QString to = draft.to;
    if (draft.composed())
        to = !draft.toList.isEmpty() ? draft.toList.first() : !draft.ccList.isEmpty() ? draft.ccList.first() : draft.bccList.first();
    FileHandle out = FileHandle::openAppend(file);
    if (!out.isOpen())
        return MailboxResult::failure(MailboxStatus::WriteError, file + QStringLiteral(": ") + FileHandle::errorText(out.error()));
    const qint64 oldSize = out.size();
    MboxLineWriter w(out);
    if (oldSize > 0) {
        char last = 0;
        if (out.readAt(oldSize - 1, &last, 1) == 1 && last != '\n')
            w.endLine();
    }
    w.writeLine("From " + cleanHeaderText(s.UserName + u'@' + s.MailHost).toUtf8());
    w.writeLine("Subject: " + cleanHeaderText(draft.subject).toUtf8());
    w.writeLine("To: " + cleanHeaderText(to).toUtf8());
    w.endLine();
    for (const QString &line : draft.bodyText.split(u'\n')) {
        QByteArray l = line.toUtf8();
        if (l.endsWith('\r'))
            l.chop(1);
        if (l.startsWith(MailboxSeparator))
            w.write(" ");
        w.writeLine(l);
    }
    w.endLine();
    if (!w.flush() || !out.sync()) {
        const int err = out.error();
        out.truncate(oldSize);
        return MailboxResult::failure(MailboxStatus::WriteError, file + QStringLiteral(": ") + FileHandle::errorText(err));
    }
    out.close();
    return {};
}

ContinuedMessage takePostponedMessage(const QString &path, const QString &tmpDir)
{
    ContinuedMessage m;
    const Settings &s = settings();
    const QString file = path.isEmpty() ? s.PostponedPath : path;
    const QString dir = tmpDir.isEmpty() ? s.TmpDirectory : tmpDir;
    QString bodyFile;
    m.result = CreateWindowTempFile(dir, 0, bodyFile);
    if (!m.result.ok())
        return m;
    QByteArray subject, recipient;
    m.result = TakePostponedMessage(file, bodyFile, subject, recipient);
    if (m.result.ok()) {
        QFile f(bodyFile);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray body = f.readAll();
            body.replace("\r\n", "\n");
            if (body.endsWith("\n\n")) // the entry's closing empty line
                body.chop(1);
            if (body.endsWith('\n'))
                body.chop(1);
            m.body = decoded(body);
            m.ok = true;
        } else {
            m.result = MailboxResult::failure(MailboxStatus::ReadError, bodyFile);
        }
        m.subject = decoded(subject);
        m.to = decoded(recipient);
    }
    QFile::remove(bodyFile);
    return m;
}

} // namespace ondrel
