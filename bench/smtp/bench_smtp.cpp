// Sends a message with an attachment of SIZE bytes (the file ATTACHMENT) to RCPT at HOST:PORT and prints:
//   compose    writing the outgoing message file (base64 of the attachment) alone
//   transfer   SmtpSubmission sending that file (HELO to the final reply)
//   both       compose + encode + transfer from the start, in turn and with the sending started while the
//              file is still written (MessageWriteJob, the conversation reading behind it)
//   minimal    a bare client on a blocking socket writing the same stuffed bytes at once
// with the ratios to the minimal client; and how often, and how far apart, the gauge moved.
//
// usage: bench_smtp HOST PORT RCPT ATTACHMENT TMPDIR LABEL

#include "compose/MessageWriteJob.h"
#include "compose/OutgoingMessageWriter.h"
#include "core/framing/DotStuffer.h"
#include "platform/TcpClientSocket.h"
#include "servers/smtp/SmtpSubmission.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

using namespace ondrel;

namespace {

struct Target {
    QString host;
    int port = 0;
    QString rcpt;
};

ComposeSettings composeSettings(const QString &tmp)
{
    ComposeSettings s;
    s.user = QStringLiteral("tester");
    s.mailHost = s.smtpHost = QStringLiteral("localhost");
    s.tmpDir = s.userDir = tmp;
    return s;
}

Draft draft(const Target &t, const QString &attachment)
{
    Draft d;
    d.to = t.rcpt;
    d.subject = QStringLiteral("ondrel smtp benchmark");
    d.bodyText = QStringLiteral("The attachment follows.");
    d.attachments << DraftAttachment{"APPLICATION", "OCTET-STREAM", "BASE64", attachment, "bench", "", ""};
    return d;
}

struct Gauge {
    int updates = 0;
    qint64 maxGapMs = 0;
    QElapsedTimer since;
};

// Sends file; with a job, the file is still being written by it. -1 on failure.
double transfer(const Target &t, const QString &file, Gauge *gauge, MessageWriteJob *job = nullptr,
                const Draft *draft = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    SmtpSubmission smtp(new TcpClientSocket);
    SmtpOptions o;
    o.timeoutMs = 60000;
    smtp.setOptions(o);
    bool done = false, ok = false;
    QObject::connect(&smtp, &Conversation::finished, [&] { done = ok = true; });
    QObject::connect(&smtp, &Conversation::failed, [&](const Failure &f) {
        std::fprintf(stderr, "send failed: %s\n", qPrintable(f.text));
        done = true;
    });
    if (gauge) {
        gauge->since.start();
        QObject::connect(&smtp, &SmtpSubmission::progress, [gauge](qint64, qint64) {
            ++gauge->updates;
            gauge->maxGapMs = std::max(gauge->maxGapMs, gauge->since.restart());
        });
    }
    if (job) {
        QObject::connect(job, &MessageWriteJob::grew, &smtp, &SmtpSubmission::fileGrew);
        QObject::connect(job, &MessageWriteJob::done, &smtp, [&](const WriteResult &r) {
            if (r.ok())
                smtp.fileComplete(r.size);
            else
                smtp.abandon();
        });
        job->start(*draft, file);
        smtp.setGrowingFile(true);
    }
    smtp.send(t.host, t.port, "tester@localhost", {t.rcpt}, file);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ok ? clock.elapsed() / 1000.0 : -1;
}

// A bare client: the commands, then the stuffed bytes and "." written at once; the time to the final reply.
double minimal(const Target &t, const QByteArray &stuffed)
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket s;
    s.connectToHost(t.host, quint16(t.port));
    if (!s.waitForConnected(30000))
        return -1;
    QByteArray in;
    const auto reply = [&]() -> QByteArray {
        while (true) {
            const qsizetype e = in.indexOf("\r\n");
            if (e >= 0) {
                const QByteArray l = in.left(e);
                in.remove(0, e + 2);
                if (l.size() > 3 && l[3] == '-')
                    continue;
                return l;
            }
            if (!s.waitForReadyRead(60000))
                return {};
            in += s.readAll();
        }
    };
    const auto command = [&](const QByteArray &c) {
        s.write(c + "\r\n");
        return reply();
    };
    if (!reply().startsWith("220") || !command("helo [127.0.0.1]").startsWith("250") ||
        !command("mail from: <tester@localhost>").startsWith("250") ||
        !command("rcpt to: <" + t.rcpt.toLatin1() + ">").startsWith("250") || !command("data").startsWith("354"))
        return -1;
    s.write(stuffed);
    const QByteArray end = reply();
    const double secs = clock.elapsed() / 1000.0;
    command("quit");
    return end.startsWith("250") ? secs : -1;
}

double compose(const QString &tmp, const Target &t, const QString &attachment, const QString &file)
{
    QElapsedTimer clock;
    clock.start();
    OutgoingMessageWriter w(composeSettings(tmp));
    if (!w.write(draft(t, attachment), file).ok())
        return -1;
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        std::fprintf(stderr, "usage: bench_smtp HOST PORT RCPT ATTACHMENT TMPDIR LABEL\n");
        return 2;
    }
    const Target t{a[1], a[2].toInt(), a[3]};
    const QString attachment = a[4], tmp = a[5], label = a[6];
    const QString file = tmp + QStringLiteral("/1_abcdefg.hij");

    const double composeSecs = compose(tmp, t, attachment, file);
    QFile f(file);
    if (composeSecs < 0 || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "compose failed\n");
        return 1;
    }
    DotStuffer stuffer;
    QByteArray stuffed = stuffer.stuff(f.readAll());
    stuffed += stuffer.finish();
    const qint64 size = f.size();
    f.close();

    // Each figure is the best of three runs, the runs of the four kinds interleaved (the machine is shared).
    Gauge gauge;
    double transferSecs = 1e9, minimalSecs = 1e9, sequentialSecs = 1e9, overlappedSecs = 1e9;
    bool ok1 = true;
    double overlapTransfer = 0;
    for (int round = 0; round < 3; ++round) {
        Gauge g;
        const double tr = transfer(t, file, &g);
        if (tr >= 0 && tr < transferSecs) {
            transferSecs = tr;
            gauge = g;
        }
        ok1 = ok1 && tr >= 0;
        const double mi = minimal(t, stuffed);
        ok1 = ok1 && mi >= 0;
        minimalSecs = std::min(minimalSecs, mi);

        QElapsedTimer clock;
        clock.start();
        ok1 = ok1 && compose(tmp, t, attachment, file) >= 0 && transfer(t, file, nullptr) >= 0;
        sequentialSecs = std::min(sequentialSecs, clock.elapsed() / 1000.0);

        clock.restart();
        MessageWriteJob job(nullptr, composeSettings(tmp));
        const Draft d = draft(t, attachment);
        overlapTransfer = transfer(t, file, nullptr, &job, &d);
        overlappedSecs = std::min(overlappedSecs, clock.elapsed() / 1000.0);
        ok1 = ok1 && overlapTransfer >= 0;
    }
    QFile::remove(file);
    if (!ok1) {
        std::fprintf(stderr, "a send failed\n");
        return 1;
    }
    std::printf("%s: message %.1f MB (attachment %.1f MB)\n", qPrintable(label), size / 1e6,
                QFileInfo(attachment).size() / 1e6);
    std::printf("  compose and encode          %.3f s\n", composeSecs);
    std::printf("  transfer (SmtpSubmission)   %.3f s   %.2fx the minimal client\n", transferSecs, transferSecs / minimalSecs);
    std::printf("  minimal client              %.3f s\n", minimalSecs);
    std::printf("  compose + transfer in turn  %.3f s   %.2fx\n", sequentialSecs, sequentialSecs / minimalSecs);
    std::printf("  compose + transfer overlap  %.3f s   %.2fx (goal <= 1.3x)\n", overlappedSecs, overlappedSecs / minimalSecs);
    std::printf("  gauge: %d updates, at most %lld ms apart\n", gauge.updates, static_cast<long long>(gauge.maxGapMs));
    return 0;
}
