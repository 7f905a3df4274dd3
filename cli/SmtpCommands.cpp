// ondrel-tool smtp send: a message file through the composing window's SMTP conversation.

#include "Commands.h"
#include "TlsOptions.h"

#include "platform/TcpClientSocket.h"
#include "servers/smtp/SmtpSubmission.h"

#include <cstdio>
#include <unistd.h>

namespace ondrel::cli {

int runSmtp(const QStringList &argsIn)
{
    const QString usageText = QStringLiteral(
        "smtp send HOST:PORT FILE --from A --to B... [--ehlo] [--user U] [--timeout SECONDS] "
        "[--tls|--starttls [--trust-fingerprint HEX]]");
    QStringList args = argsIn;
    TlsOptions tls;
    if (QString error; !takeTlsOptions(args, tls, error))
        return usageError(error);
    SmtpOptions o;
    o.timeoutMs = 60000;
    QByteArray from;
    QStringList to;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--from") && hasValue)
            from = args[++i].toUtf8();
        else if (a == QLatin1String("--to") && hasValue)
            to << args[++i];
        else if (a == QLatin1String("--ehlo"))
            o.ehlo = true;
        else if (a == QLatin1String("--user") && hasValue) {
            o.auth = true;
            o.user = args[++i].toUtf8();
        } else if (a == QLatin1String("--timeout") && hasValue)
            o.timeoutMs = args[++i].toInt() * 1000;
        else if (a.startsWith(QLatin1String("--")))
            return usageError(QStringLiteral("smtp: unknown or incomplete option \"%1\"; %2").arg(a, usageText));
        else
            positional << a;
    }
    QString host;
    int port = 0;
    if (positional.size() != 3 || positional[0] != QLatin1String("send") || from.isEmpty() || to.isEmpty()
        || o.timeoutMs <= 0)
        return usageError(usageText);
    if (!hostPort(positional[1], host, port))
        return usageError(QStringLiteral("HOST:PORT expected, not \"%1\"").arg(positional[1]));
    const QString file = positional[2];
    if (const QString why = inputProblem(file); !why.isEmpty())
        return fail(why);
    if (o.auth && !password(o.password))
        return fail(QStringLiteral("no password: set ONDREL_PASSWORD or run on a terminal"));

    SmtpSubmission smtp(new TcpClientSocket);
    o.security = tls.security;
    smtp.setOptions(o);
    applyTlsOptions(smtp, tls);
    const bool tty = isatty(STDERR_FILENO);
    QObject::connect(&smtp, &SmtpSubmission::progress, [tty](qint64 sent, qint64 total) {
        if (tty && total > 0)
            std::fprintf(stderr, "\rSending message ... %d%%\033[K", int(sent * 100 / total));
    });
    smtp.send(host, port, from, to, file);
    const int status = runUntilEnded(smtp);
    if (tty)
        std::fputs("\r\033[K", stderr);
    if (status == ExitOk)
        out(QByteArray::number(smtp.envelope().size()) + " recipients, " + QByteArray::number(smtp.fileSize()) +
            " bytes sent\n");
    return status;
}

} // namespace ondrel::cli
