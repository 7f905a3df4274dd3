// The cost of TLS on a login: the password check (POP3: greeting, user, pass, quit) run N times in the
// clear, with STLS and over TLS from the first byte, and a bare client on QSslSocket that writes USER,
// PASS and QUIT at once after the greeting of an implicit-TLS connection (the protocol's limit).
// Prints the time per login, each beside the bare client and TLS beside the clear check.
//
// usage: bench_tls HOST PLAIN-PORT TLS-PORT USER PASSWORD CERT N LABEL   (PASSWORD "-": ONDREL_PASSWORD)
//        CERT: the server's certificate (PEM), trusted by its fingerprint

#include "core/config/Settings.h"
#include "core/conversation/CertificateText.h"
#include "core/login/CheckPassword.h"
#include "platform/TcpClientSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cstdio>

using namespace ondrel;

namespace {

struct Run {
    QString host;
    quint16 plainPort = 0, tlsPort = 0;
    QString user, password;
    QSslCertificate cert;
    int n = 0;
};

// ms for n checks in the given mode; -1 when one failed.
qint64 checks(const Run &r, Security security)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < r.n; ++i) {
        CheckPassword c(new TcpClientSocket);
        c.setSecurity(security);
        c.setTrustedFingerprint(certificateFingerprint(r.cert));
        c.start(CheckPassword::Client::Pop3, r.host, security == Security::Tls ? r.tlsPort : r.plainPort, r.user,
                r.password);
        while (!c.isEnded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!c.failure().text.isEmpty()) {
            std::fprintf(stderr, "check failed: %s\n", qPrintable(c.failure().text));
            return -1;
        }
    }
    return t.elapsed();
}

qint64 bare(const Run &r)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < r.n; ++i) {
        QSslSocket s;
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificate(r.cert);
        s.setSslConfiguration(conf);
        s.connectToHostEncrypted(r.host, r.tlsPort);
        if (!s.waitForEncrypted(30000))
            return -1;
        QByteArray in;
        while (!in.contains("\r\n") && s.waitForReadyRead(30000))
            in += s.readAll();
        s.write("USER " + r.user.toUtf8() + "\r\nPASS " + r.password.toUtf8() + "\r\nQUIT\r\n");
        // Greeting, USER, PASS and QUIT answered: four lines in all.
        while (in.count('\n') < 4 && s.waitForReadyRead(30000))
            in += s.readAll();
        if (!in.contains("+OK Logging out") && in.count('\n') < 4)
            return -1;
        s.abort();
    }
    return t.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 9) {
        std::fprintf(stderr, "usage: bench_tls HOST PLAIN-PORT TLS-PORT USER PASSWORD CERT N LABEL\n");
        return 2;
    }
    Run r;
    r.host = a[1];
    r.plainPort = quint16(a[2].toUInt());
    r.tlsPort = quint16(a[3].toUInt());
    r.user = a[4];
    r.password = a[5] == QLatin1String("-") ? qEnvironmentVariable("ONDREL_PASSWORD") : a[5];
    QFile f(a[6]);
    if (!f.open(QIODevice::ReadOnly) || (r.cert = QSslCertificate(f.readAll())).isNull()) {
        std::fprintf(stderr, "bench_tls: no certificate in %s\n", qPrintable(a[6]));
        return 1;
    }
    r.n = qMax(1, a[7].toInt());
    settings().TimeOut = 30000;
    const qint64 plain = checks(r, Security::None);
    const qint64 starttls = checks(r, Security::StartTls);
    const qint64 tls = checks(r, Security::Tls);
    const qint64 minimal = bare(r);
    if (plain < 0 || starttls < 0 || tls < 0 || minimal < 0) {
        std::fprintf(stderr, "bench_tls: a run failed\n");
        return 1;
    }
    const auto per = [&](qint64 ms) { return double(ms) / r.n; };
    std::printf("%s: %d logins each\n", qPrintable(a[8]), r.n);
    std::printf("  bare TLS client, all at once %7.2f ms/login\n", per(minimal));
    std::printf("  check in the clear           %7.2f ms/login\n", per(plain));
    std::printf("  check with STLS              %7.2f ms/login  %5.2fx bare  %5.2fx clear\n", per(starttls),
                double(starttls) / minimal, double(starttls) / plain);
    std::printf("  check over TLS               %7.2f ms/login  %5.2fx bare  %5.2fx clear\n", per(tls),
                double(tls) / minimal, double(tls) / plain);
    return 0;
}
