// ondrel-tool: dispatch of the subcommand groups and the usage text.

#include "Commands.h"

#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace ondrel::cli {

namespace {
const char usage[] =
    "usage: ondrel-tool <group> <command> [arguments]\n"
    "\n"
    "  mbox count [--store] FILE       number of messages (--store: a retrieve-all store, \"+OK message\" separators)\n"
    "  mbox index [--sent-as ADDRESS] FILE\n"
    "                                  one line per message, the six index cells tab-separated:\n"
    "                                  number, size, flags, date, sender, subject (UTF-8);\n"
    "                                  ADDRESS (user@smtp-host) marks sent mail, shown as \"To: \" + recipient\n"
    "  mbox extract [--store] FILE N OUT\n"
    "                                  writes message N (from 1) without its separator line to OUT\n"
    "  code base64-decode IN OUT       base64 text to bytes\n"
    "  code base64-encode IN OUT       bytes to base64 text\n"
    "  code qp-decode IN OUT           quoted-printable text to bytes\n"
    "  code uudecode IN OUT            first uuencoded body of IN to the file OUT, or into the folder OUT\n"
    "                                  under the last component of its \"begin\" line's name\n"
    "  code uuencode IN OUT            bytes to uuencoded text\n"
    "  header summary FILE             sender, index date and subject of a message file, decoded\n"
    "  link parse URL                  a mailto: or news: link as the program reads it, one field a line\n"
    "                                  (kind, to, cc, bcc, subject, body; or group, host, port); refused: 1\n"
    "  mime parts [--retrieved] FILE   the MIME part table, one tab-separated line per part: index, type/subtype,\n"
    "                                  encoding, name, description, charset, content id, first and last line\n"
    "  mime decode [--key KEY] [--retrieved] FILE K OUTDIR\n"
    "                                  decodes part K into OUTDIR and prints the decoded file's path\n"
    "                                  (--retrieved: FILE is a server's reply, stuffed, ending in its \".\" line)\n"
    "  des encrypt|decrypt KEY IN OUT  the attachment cipher (DES, enciphered lines) over a file\n"
    "  pop3 index HOST:PORT USER [--no-pipelining]\n"
    "                                  the server index as the index window shows it, one tab-separated line per\n"
    "                                  message (pipelined when the server allows it)\n"
    "  pop3 retrieve HOST:PORT USER STORE [--delete] [--only-new]\n"
    "                                  every message appended to the retrieve-all store STORE (--delete: then\n"
    "                                  deleted on the server; --only-new: not the messages whose UIDs STORE.uidl\n"
    "                                  lists); the password from ONDREL_PASSWORD or the terminal\n"
    "  compose --to A --subject S [--cc A]... [--bcc A]... [--attach FILE[:TYPE[:CODER]]]... BODY OUT\n"
    "                                  writes the outgoing message file of the text file BODY to OUT as the\n"
    "                                  composing window does, and prints the envelope recipients; also\n"
    "                                  [--html|--rtf] [--from USER@HOST] [--smtp-host H] [--charset C]\n"
    "                                  [--translate] [--encoded-words] [--x-url U] [--face XBM]\n"
    "                                  [--signature FILE [--sign-as-attach N]] [--in-reply-to ID] [--key KEY];\n"
    "                                  CODER: BASE64 (default), X-UUENCODE, BINHEX4, X-ONDRELCODED-3.0, 7BIT\n"
    "  smtp send HOST:PORT FILE --from A --to B... [--ehlo] [--user U] [--timeout SECONDS]\n"
    "                                  sends the message file FILE (as compose wrote it) to every --to address;\n"
    "                                  --user: AUTH with the password from ONDREL_PASSWORD or the terminal\n"
    "  imap index HOST:PORT USER FOLDER [--no-pipelining]\n"
    "                                  the index of FOLDER as the IMAP index window shows it, one tab-separated\n"
    "                                  line per message (FETCH commands pipelined unless --no-pipelining)\n"
    "  imap fetch HOST:PORT USER FOLDER N OUT\n"
    "                                  message N of FOLDER into the file OUT; the password from ONDREL_PASSWORD\n"
    "                                  or the terminal\n"
    "  nntp groups HOST:PORT OUT       the group list (the raw LIST reply) into OUT\n"
    "  nntp index HOST:PORT GROUP [--no-fast-index]\n"
    "                                  the group's index as the index window shows it, one tab-separated line\n"
    "                                  per article (OVER when offered; --no-fast-index: HEAD and NEXT)\n"
    "  nntp article HOST:PORT GROUP NUMBER OUT\n"
    "                                  the article with the server's NUMBER into OUT, as posted\n"
    "  nntp post HOST:PORT FILE        posts the article in FILE to the group of its Newsgroups header; every\n"
    "                                  nntp command takes --user USER for a server that asks (AUTHINFO), the\n"
    "                                  password then from ONDREL_PASSWORD or the terminal\n"
    "  reply answer [--retrieved|--unstuffed] [--from] [--all] [--quote] [--own USER@HOST] FILE\n"
    "                                  the composing window's arguments for a reply to the message FILE (one\n"
    "                                  \"key: value\" line each, then an empty line and the body): Reply-To (else\n"
    "                                  From, or --from), --all recipients, --quote the text; --retrieved: FILE is a\n"
    "                                  server's reply as received, --unstuffed: with the stuffing already undone\n"
    "  reply forward [--retrieved|--unstuffed] FILE\n"
    "                                  the same for passing FILE on\n"
    "  imap folders HOST:PORT USER [PREFIX]\n"
    "                                  the folder box after login, one folder per line (INBOX first; names\n"
    "                                  relative to PREFIX, which falls back to the server's namespace)\n"
    "  imap append HOST:PORT USER FOLDER FILE\n"
    "                                  the message FILE appended to FOLDER with \\Seen (CR LF line ends, no\n"
    "                                  mailbox \"From \" line)\n"
    "  pop3|imap|smtp|nntp ... --tls | --starttls [--trust-fingerprint HEX]\n"
    "                                  TLS from the first byte, or the protocol's STARTTLS before anything\n"
    "                                  else; the certificate is checked against the system's CAs and the host\n"
    "                                  name, or must have the SHA-256 fingerprint HEX (with or without colons)\n"
    "  help                            this text\n"
    "\n"
    "Exit status: 0 success, 1 failure (reason on stderr), 2 bad usage.\n";
}

int fail(const QString &text, int status)
{
    std::fprintf(stderr, "ondrel-tool: %s\n", text.toLocal8Bit().constData());
    return status;
}

int usageError(const QString &text)
{
    fail(text, ExitUsage);
    std::fputs(usage, stderr);
    return ExitUsage;
}

void out(QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout); }

QString inputProblem(const QString &path)
{
    QFile f;
    QString why;
    if (OpenRegularFile(f, path, &why))
        return {};
    return QStringLiteral("cannot read %1: %2").arg(path, why);
}

QString sameFileProblem(const QString &input, const QString &output)
{
    if (!IsSameFile(input, output))
        return {};
    return QStringLiteral("%1 is the input file %2").arg(output, input);
}

} // namespace ondrel::cli

int main(int argc, char **argv)
{
    using namespace ondrel::cli;
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString group = args.takeFirst();
    int status;
    if (group == QLatin1String("help") || group == QLatin1String("--help") || group == QLatin1String("-h")) {
        std::fputs(usage, stdout);
        status = ExitOk;
    } else if (group == QLatin1String("mbox")) {
        status = runMbox(args);
    } else if (group == QLatin1String("code")) {
        status = runCode(args);
    } else if (group == QLatin1String("header")) {
        status = runHeader(args);
    } else if (group == QLatin1String("link")) {
        status = runLink(args);
    } else if (group == QLatin1String("mime")) {
        status = runMime(args);
    } else if (group == QLatin1String("des")) {
        status = runDes(args);
    } else if (group == QLatin1String("pop3")) {
        status = runPop3(args);
    } else if (group == QLatin1String("compose")) {
        status = runCompose(args);
    } else if (group == QLatin1String("smtp")) {
        status = runSmtp(args);
    } else if (group == QLatin1String("imap")) {
        status = runImap(args);
    } else if (group == QLatin1String("nntp")) {
        status = runNntp(args);
    } else if (group == QLatin1String("reply")) {
        status = runReply(args);
    } else {
        status = usageError(QStringLiteral("unknown group \"%1\"").arg(group));
    }
    if (std::fflush(stdout) != 0 && status == ExitOk)
        status = fail(QStringLiteral("cannot write the output"));
    return status;
}
