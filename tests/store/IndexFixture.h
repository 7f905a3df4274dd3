#pragma once
// A user folder with mailboxes for the index tests, and small readers
// of grids and mailbox files.

#include "TempProfile.h"

#include "core/config/Settings.h"
#include "store/grid/StringGridModel.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace ondrel::test {

inline QByteArray crlfLines(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

// One message: separator of sender, then the header lines given (empty ones left out), a blank line and body.
inline QByteArray mboxMessage(const QByteArray &sender, const QList<QByteArray> &header, const QByteArray &body)
{
    QList<QByteArray> lines{"From " + sender + " Mon Mar 03 10:15:00 1997"};
    for (const QByteArray &h : header)
        if (!h.isEmpty())
            lines << h;
    lines << "" << body;
    return crlfLines(lines);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The messages of a mailbox file, each from its separator on.
inline QList<QByteArray> messagesOf(const QByteArray &mailbox)
{
    QList<QByteArray> out;
    qsizetype start = mailbox.startsWith("From ") ? 0 : -1;
    qsizetype pos = 0;
    while ((pos = mailbox.indexOf("\nFrom ", pos)) >= 0) {
        if (start >= 0)
            out << mailbox.mid(start, pos + 1 - start);
        start = pos + 1;
        ++pos;
    }
    if (start >= 0)
        out << mailbox.mid(start);
    return out;
}

// Column col of the data rows of a grid.
inline QStringList column(const StringGridModel &grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid.RowCount(); ++r)
        out << grid.Cell(col, r);
    return out;
}

// A user directory with the given folders (name -> contents), a private temporary directory and the
// sending address me@smtp.example.
class IndexProfile {
public:
    explicit IndexProfile(const QList<std::pair<QString, QByteArray>> &folders)
    {
        Settings &s = settings();
        s.UserDir = m_profile.root() + QStringLiteral("/user");
        s.TmpDirectory = m_profile.root() + QStringLiteral("/tmp");
        QDir().mkpath(s.UserDir);
        ensurePrivateDirectory(s.TmpDirectory);
        s.UserName = QStringLiteral("me");
        s.SmtpHost = QStringLiteral("smtp.example");
        s.DeleteQuestion = true;
        s.DefMailbox = 0;
        for (const auto &f : folders) {
            writeFile(path(f.first), f.second);
            s.MailboxNames << f.first;
        }
    }
    QString path(const QString &folder) const { return settings().UserDir + u'/' + folder + QStringLiteral(".mbx"); }
    QStringList tempFiles() const { return QDir(settings().TmpDirectory).entryList(QDir::Files); }

private:
    TempProfile m_profile;
};

// Five messages: received and sent mail, a missing date, dates of two centuries, a POP3 status line.
inline QByteArray sampleMailbox()
{
    return mboxMessage("bob@example.com", {"Date: Wed, 31 Dec 1997 10:00:00 +0100", "From: \"Bob\" <bob@example.com>",
                                           "To: me@smtp.example", "Subject: banana"}, "first body")
         + mboxMessage("ME@SMTP.Example", {"Date: Mon, 5 Jan 1998 09:00:00 +0100", "From: me@smtp.example",
                                           "To: \"Ann\" <ann@x>", "To: other@x", "Subject: apple"}, "second body")
         + mboxMessage("carol@example.com", {"From: carol@example.com", "Subject: Cherry"}, "third body")
         + mboxMessage("dave@example.com", {"Date: 1 Jan 2026 08:00:00 +0000", "From: dave@example.com",
                                            "Subject: date"}, "fourth body")
         + mboxMessage("eve@example.com", {"+OK message 5 (1234 octets)", "Date: Tue, 15 Jun 1999 12:00:00 +0200",
                                           "From: eve@example.com", "Subject: Apple"}, "fifth body");
}

} // namespace ondrel::test
