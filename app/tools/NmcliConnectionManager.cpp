#include "tools/NmcliConnectionManager.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace ondrel {

namespace nmcli {

QStringList splitTerse(const QString &line)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            field += line.at(++i);
        } else if (c == u':') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

QList<Profile> parseProfiles(const QByteArray &out)
{
    QList<Profile> profiles;
    for (const QByteArray &raw : out.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (line.isEmpty())
            continue;
        const QStringList f = splitTerse(line);
        if (f.size() < 3 || f[0].isEmpty() || f[1].isEmpty())
            continue;
        profiles << Profile{f[0], f[1], f[2]};
    }
    return profiles;
}

std::optional<RasState> deviceState(const QString &text)
{
    static const struct {
        const char *text;
        RasState state;
    } table[] = {
        {"connecting (prepare)", RasState::UsingDevice},
        {"connecting (configuring)", RasState::DeviceConnected},
        {"connecting (need authentication)", RasState::Authenticate},
        {"connecting (getting IP configuration)", RasState::Projected},
        {"connecting (checking IP connectivity)", RasState::AllDevicesConnected},
        {"connecting (starting secondary connections)", RasState::AllDevicesConnected},
        {"connected", RasState::Connected},
        {"deactivating", RasState::Disconnected},
        {"disconnected", RasState::Disconnected},
        {"connection failed", RasState::Disconnected},
    };
    const QString t = text.trimmed();
    for (const auto &row : table)
        if (t == QLatin1String(row.text))
            return row.state;
    return std::nullopt;
}

std::optional<MonitorLine> parseMonitorLine(const QString &line)
{
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon <= 0)
        return std::nullopt;
    const QString device = line.left(colon);
    if (device.contains(u' ') || device.contains(u'\''))
        return std::nullopt;
    const std::optional<RasState> state = deviceState(line.mid(colon + 2));
    if (!state)
        return std::nullopt;
    return MonitorLine{device, *state};
}

QString parseAddress(const QByteArray &out)
{
    for (const QByteArray &raw : out.split('\n')) {
        QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("IP4.ADDRESS"))) {
            const qsizetype colon = line.indexOf(u':');
            line = colon < 0 ? QString() : line.mid(colon + 1);
        }
        line = line.section(QStringLiteral(" | "), 0, 0).section(u'/', 0, 0).trimmed();
        if (!line.isEmpty())
            return line;
    }
    return {};
}

namespace {
// The setting that holds the credentials of a profile type.
QString credentialSetting(const QString &type)
{
    if (type == u"gsm" || type == u"cdma" || type == u"pppoe")
        return type;
    return {};
}
} // namespace

QByteArray secretsFor(const QString &type, const QString &password)
{
    if (password.isEmpty() || password.contains(u'\n') || password.contains(u'\r'))
        return {};
    if (type == u"vpn")
        return "vpn.secrets.password:" + password.toUtf8() + '\n';
    const QString setting = credentialSetting(type);
    return setting.isEmpty() ? QByteArray() : setting.toUtf8() + ".password:" + password.toUtf8() + '\n';
}

QStringList storedValuesFor(const QString &type, const QString &user, const QString &number)
{
    QStringList out;
    if (type == u"vpn") {
        if (!user.isEmpty())
            out << QStringLiteral("vpn.user-name") << user;
        return out;
    }
    const QString setting = credentialSetting(type);
    if (setting.isEmpty())
        return out;
    if (!user.isEmpty())
        out << setting + QStringLiteral(".username") << user;
    if (!number.isEmpty() && type != u"pppoe")
        out << setting + QStringLiteral(".number") << number;
    return out;
}

} // namespace nmcli

NmcliConnectionManager::NmcliConnectionManager(const QString &program, QObject *parent)
    : ConnectionManager(parent), m_program(program)
{
}

NmcliConnectionManager::~NmcliConnectionManager() { stopProcesses(); }

std::optional<QByteArray> NmcliConnectionManager::run(const QStringList &args) const
{
    QProcess p;
    p.setProgram(m_program);
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(3000))
        return std::nullopt;
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

bool NmcliConnectionManager::available()
{
    const bool found = m_program.contains(u'/') ? QFileInfo(m_program).isExecutable()
                                                : !QStandardPaths::findExecutable(m_program).isEmpty();
    if (!found)
        return false;
    const std::optional<QByteArray> out = run({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("RUNNING"),
                                               QStringLiteral("general")});
    return out && out->trimmed() == "running";
}

QStringList NmcliConnectionManager::entries()
{
    const std::optional<QByteArray> out = run({QStringLiteral("-t"), QStringLiteral("-f"),
                                               QStringLiteral("NAME,UUID,TYPE"), QStringLiteral("connection"),
                                               QStringLiteral("show")});
    m_profiles = out ? nmcli::parseProfiles(*out) : QList<nmcli::Profile>();
    QStringList names;
    for (const nmcli::Profile &p : m_profiles)
        names << p.name;
    return names;
}

QString NmcliConnectionManager::ipAddress()
{
    if (m_uuid.isEmpty())
        return {};
    const std::optional<QByteArray> out = run({QStringLiteral("-g"), QStringLiteral("IP4.ADDRESS"),
                                               QStringLiteral("connection"), QStringLiteral("show"),
                                               QStringLiteral("uuid"), m_uuid});
    return out ? nmcli::parseAddress(*out) : QString();
}

void NmcliConnectionManager::startDial(const DialRequest &request)
{
    stopProcesses();
    if (request.entry < 0 || request.entry >= m_profiles.size()) {
        report(RasState::InvalidHandle);
        return;
    }
    const nmcli::Profile profile = m_profiles.at(request.entry);
    m_uuid = profile.uuid;
    m_type = profile.type;
    report(RasState::OpeningPort);
    // A profile bound to one device: the monitor's lines about other devices are not its steps.
    const std::optional<QByteArray> bound = run({QStringLiteral("-g"), QStringLiteral("connection.interface-name"),
                                                 QStringLiteral("connection"), QStringLiteral("show"),
                                                 QStringLiteral("uuid"), m_uuid});
    m_interface = bound ? QString::fromUtf8(*bound).trimmed() : QString();

    QStringList upArgs{QStringLiteral("connection"), QStringLiteral("up"), QStringLiteral("uuid"), m_uuid};
    if (request.useStored) {
        // The stored user and number apply to this activation only; the password goes
        // through a private file, never the command line.
        const QStringList values = nmcli::storedValuesFor(profile.type, request.user, request.phoneNumber);
        if (!values.isEmpty())
            run(QStringList{QStringLiteral("connection"), QStringLiteral("modify"), QStringLiteral("--temporary"),
                            QStringLiteral("uuid"), m_uuid}
                + values);
        const QByteArray secrets = nmcli::secretsFor(profile.type, request.password);
        if (!secrets.isEmpty()) {
            m_secrets = std::make_unique<QTemporaryFile>();   // 0600
            if (m_secrets->open() && m_secrets->write(secrets) == secrets.size() && m_secrets->flush())
                upArgs << QStringLiteral("passwd-file") << m_secrets->fileName();
            else
                m_secrets.reset();
        }
    }
    report(RasState::PortOpened);

    m_monitor = new QProcess(this);
    m_monitor->setProgram(m_program);
    m_monitor->setArguments({QStringLiteral("monitor")});
    connect(m_monitor, &QProcess::readyReadStandardOutput, this, &NmcliConnectionManager::onMonitorOutput);
    m_monitor->start();

    m_up = new QProcess(this);
    m_up->setProgram(m_program);
    m_up->setArguments(upArgs);
    m_up->setStandardInputFile(QProcess::nullDevice());
    connect(m_up, &QProcess::finished, this, &NmcliConnectionManager::onUpFinished);
    connect(m_up, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            stopProcesses();
            report(RasState::Disconnected);
        }
    });
    m_up->start();
}

void NmcliConnectionManager::onMonitorOutput()
{
    if (!m_monitor)
        return;
    m_monitorBuffer += m_monitor->readAllStandardOutput();
    qsizetype nl;
    while ((nl = m_monitorBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_monitorBuffer.left(nl)).trimmed();
        m_monitorBuffer.remove(0, nl + 1);
        const std::optional<nmcli::MonitorLine> m = nmcli::parseMonitorLine(line);
        // Only the steps on the way: whether the connection came up is what "connection up" says.
        if (!m || m->state == RasState::Connected || m->state == RasState::Disconnected)
            continue;
        if (!m_interface.isEmpty() && m->device != m_interface)
            continue;
        report(m->state, m_type, m->device);
    }
}

void NmcliConnectionManager::onUpFinished(int exitCode, QProcess::ExitStatus status)
{
    const bool up = status == QProcess::NormalExit && exitCode == 0;
    stopProcesses();
    report(up ? RasState::Connected : RasState::Disconnected);
}

void NmcliConnectionManager::stopProcesses()
{
    for (QPointer<QProcess> *p : {&m_up, &m_monitor}) {
        if (QProcess *proc = p->data()) {
            proc->disconnect(this);
            if (proc->state() != QProcess::NotRunning) {
                proc->kill();
                proc->waitForFinished(1000);
            }
            proc->deleteLater();
        }
        *p = nullptr;
    }
    m_monitorBuffer.clear();
    m_secrets.reset();
}

void NmcliConnectionManager::endConnection(int entry)
{
    Q_UNUSED(entry);
    stopProcesses();
    if (m_uuid.isEmpty())
        return;
    // Not waited for: the connection goes down in the background.
    QProcess::startDetached(m_program, {QStringLiteral("connection"), QStringLiteral("down"), QStringLiteral("uuid"),
                                        m_uuid});
    m_uuid.clear();
}

} // namespace ondrel
