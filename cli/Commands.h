#pragma once
// The subcommand groups of ondrel-tool. Each takes the arguments after its
// group word and returns the exit status: 0 success, 1 failure, 2 bad usage.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace ondrel {
class Conversation;
}

namespace ondrel::cli {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// mbox count|index|extract ...
int runMbox(const QStringList &args);
// code base64-decode|base64-encode|qp-decode|uudecode|uuencode IN OUT
int runCode(const QStringList &args);
// header summary FILE
int runHeader(const QStringList &args);
// link parse URL
int runLink(const QStringList &args);
// mime parts [--retrieved] FILE | mime decode [--key KEY] [--retrieved] FILE K OUTDIR
int runMime(const QStringList &args);
// des encrypt|decrypt KEY IN OUT
int runDes(const QStringList &args);
// pop3 index HOST:PORT USER [--no-pipelining] | pop3 retrieve HOST:PORT USER STORE [--delete] [--only-new]
int runPop3(const QStringList &args);
// reply answer [--retrieved|--unstuffed] [--from] [--all] [--quote] [--own USER@HOST] FILE | reply forward ... FILE
int runReply(const QStringList &args);

// compose --to A --subject S [--cc A] [--bcc A] [--attach FILE[:TYPE[:CODER]]]... [...] BODY OUT
int runCompose(const QStringList &args);
// smtp send HOST:PORT FILE --from A --to B... [--ehlo] [--user U]
int runSmtp(const QStringList &args);

// imap index HOST:PORT USER FOLDER [--no-pipelining] | imap fetch HOST:PORT USER FOLDER N OUT [--no-pipelining]
int runImap(const QStringList &args);
// nntp groups HOST:PORT OUT | nntp index HOST:PORT GROUP [--no-fast-index] | nntp article HOST:PORT GROUP NUMBER OUT
// | nntp post HOST:PORT FILE; each with [--user USER]
int runNntp(const QStringList &args);
int runImapFolders(const QStringList &args);

// Prints "ondrel-tool: " + text on stderr; returns status.
int fail(const QString &text, int status = ExitFailure);
// Prints the usage text on stderr after a complaint; returns ExitUsage.
int usageError(const QString &text);
// Writes bytes to stdout.
void out(QByteArrayView bytes);
// Checks an input file without waiting on it: empty when it is a readable regular file,
// else the complaint ("cannot read IN: not a regular file").
QString inputProblem(const QString &path);
// The complaint for an output that is the input file itself (by device and inode); empty when it is not.
QString sameFileProblem(const QString &input, const QString &output);

// The password of a server command: ONDREL_PASSWORD, else asked on the terminal without echo; never
// from the command line. False when there is neither.
bool password(QByteArray &out);
// "host:port" split; false unless both are there and the port is 1-65535.
bool hostPort(const QString &arg, QString &host, int &port);
// Runs the event loop until c ended: 0, or 1 with the failure's text on stderr.
int runUntilEnded(Conversation &c);
// A progress text on stderr when it is a terminal (one line, overwritten).
void progress(const QString &text);

} // namespace ondrel::cli
