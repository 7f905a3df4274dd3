#include "compose/MessageCopies.h"
#include "compose/ComposeTexts.h"
#include "compose/DigitNames.h"

#include "core/config/Settings.h"
#include "platform/Strings.h"
#include "platform/WindowMessages.h"
#include "store/mailbox/Mailbox.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>


namespace ondrel {

QByteArray shortMailboxDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd MMM yy")).toLatin1();
}

LocalCopy copyToLocalMailbox(const QString &messageFile, const QString &mailbox, const QDateTime &now)
{
    LocalCopy c;
    if (!ValidFileName(mailbox)) {
        c.errorText = Strings::text(ComposeStr::InvalidMailboxName);
        return c;
    }
    const Settings &s = settings();
    c.newMailbox = !s.MailboxNames.contains(mailbox, Qt::CaseInsensitive);
    c.path = s.UserDir + u'/' + mailbox + QStringLiteral(".mbx");
    const QByteArray address = (s.UserName + u'@' + s.SmtpHost).toUtf8();
    const MailboxResult r = AppendMessage(c.path, address, messageFile, "Date: " + shortMailboxDate(now.date()));
    c.ok = r.ok();
    if (!c.ok)
        c.errorText = MailboxStatusText(r.status);
    return c;
}

RemoteCopy writeRemoteCopy(const QString &messageFile, const QString &folder, const QString &tmpDir)
{
    RemoteCopy c;
    const QString dir = tmpDir.isEmpty() ? settings().TmpDirectory : tmpDir;
    QFile in(messageFile);
    if (!in.open(QIODevice::ReadOnly)) {
        c.errorText = Strings::text(ComposeStr::OpenError);
        return c;
    }
    QFile out;
    c.path = createDigitNamedFile(dir, false, out);
    if (c.path.isEmpty()) {
        c.errorText = Strings::text(ComposeStr::ErrorWriting);
        return c;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (out.write(block) != block.size()) {
            out.close();
            QFile::remove(c.path);
            c.errorText = Strings::text(ComposeStr::ErrorWriting);
            return c;
        }
    }
    out.close();
    c.ok = true;
    c.requestText = appendRequestText(c.path, folder);
    return c;
}

} // namespace ondrel
