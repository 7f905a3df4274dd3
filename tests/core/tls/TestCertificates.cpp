#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace ondrel::test {

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

const QStringList EcKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
} // namespace

bool TestCertificates::run(const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

bool TestCertificates::leaf(Which which, const QString &name, const QString &altNames, bool selfSigned, bool expired)
{
    const QString d = m_dir.path() + u'/';
    const QString ext = d + name + QStringLiteral(".ext");
    if (!writeText(ext, "subjectAltName=" + altNames.toLatin1() + "\nbasicConstraints=CA:FALSE\n"))
        return false;
    QStringList req{QStringLiteral("req")};
    req << EcKey << QStringLiteral("-keyout") << d + name + QStringLiteral(".key") << QStringLiteral("-subj")
        << QStringLiteral("/CN=%1/O=Ondrel Test").arg(name);
    if (selfSigned) {
        req << QStringLiteral("-x509") << QStringLiteral("-days") << QStringLiteral("30") << QStringLiteral("-addext")
            << QStringLiteral("subjectAltName=") + altNames << QStringLiteral("-out") << d + name + QStringLiteral(".pem");
        if (!run(req))
            return false;
    } else {
        req << QStringLiteral("-out") << d + name + QStringLiteral(".csr");
        if (!run(req))
            return false;
        if (expired) {
            // openssl ca takes explicit dates, in the past here.
            const QString cnf = d + QStringLiteral("ca.cnf");
            writeText(d + QStringLiteral("index.txt"), "");
            writeText(d + QStringLiteral("serial"), "1000\n");
            writeText(cnf, "[ca]\ndefault_ca=test\n[test]\ndatabase=" + (d + "index.txt").toLatin1()
                               + "\nnew_certs_dir=" + d.toLatin1() + "\nserial=" + (d + "serial").toLatin1()
                               + "\ndefault_md=sha256\npolicy=anything\nunique_subject=no\n"
                                 "[anything]\ncommonName=supplied\norganizationName=optional\n");
            if (!run({QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-config"), cnf,
                      QStringLiteral("-cert"), d + QStringLiteral("ca.pem"), QStringLiteral("-keyfile"),
                      d + QStringLiteral("ca.key"), QStringLiteral("-in"), d + name + QStringLiteral(".csr"),
                      QStringLiteral("-out"), d + name + QStringLiteral(".pem"), QStringLiteral("-startdate"),
                      QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"), QStringLiteral("20200201000000Z"),
                      QStringLiteral("-extfile"), ext, QStringLiteral("-notext")}))
                return false;
        } else if (!run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), d + name + QStringLiteral(".csr"),
                         QStringLiteral("-CA"), d + QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), d + QStringLiteral("ca.key"),
                         QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("30"),
                         QStringLiteral("-extfile"), ext, QStringLiteral("-out"), d + name + QStringLiteral(".pem")})) {
            return false;
        }
    }
    ServerIdentity id{QSslCertificate(readAll(d + name + QStringLiteral(".pem"))),
                      QSslKey(readAll(d + name + QStringLiteral(".key")), QSsl::Ec)};
    if (id.certificate.isNull() || id.key.isNull()) {
        m_error = QStringLiteral("cannot read the certificate or key of %1").arg(name);
        return false;
    }
    m_ids[which] = id;
    return true;
}

bool TestCertificates::make()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString d = m_dir.path() + u'/';
    QStringList ca{QStringLiteral("req"), QStringLiteral("-x509")};
    ca << EcKey << QStringLiteral("-keyout") << d + QStringLiteral("ca.key") << QStringLiteral("-out")
       << d + QStringLiteral("ca.pem") << QStringLiteral("-days") << QStringLiteral("30") << QStringLiteral("-subj")
       << QStringLiteral("/CN=Ondrel Test CA") << QStringLiteral("-addext")
       << QStringLiteral("basicConstraints=critical,CA:TRUE") << QStringLiteral("-addext")
       << QStringLiteral("keyUsage=critical,keyCertSign,cRLSign");
    if (!run(ca))
        return false;
    m_ca = QSslCertificate(readAll(d + QStringLiteral("ca.pem")));
    const QString here = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    return leaf(Good, QStringLiteral("good"), here, false, false) && leaf(Good2, QStringLiteral("good2"), here, false, false)
           && leaf(WrongHost, QStringLiteral("elsewhere"), QStringLiteral("DNS:elsewhere.example"), false, false)
           && leaf(Expired, QStringLiteral("expired"), here, false, true)
           && leaf(SelfSigned, QStringLiteral("self"), here, true, false)
           && leaf(SelfSigned2, QStringLiteral("self2"), here, true, false);
}

} // namespace ondrel::test
