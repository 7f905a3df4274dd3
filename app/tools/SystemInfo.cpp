#include "tools/SystemInfo.h"
#include "tools/DialUpStrings.h"

#include "platform/Strings.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>
#include <QtGlobal>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace ondrel {

namespace {
QByteArray readSmall(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(1 << 20);   // /proc files report no size; a megabyte is plenty
}

QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.startsWith(u'"') || v.startsWith(u'\'')) && v.endsWith(v.at(0)))
        v = v.mid(1, v.size() - 2);
    v.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    v.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return v;
}

// "\040" and the other octal escapes of a mounts field.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = false;
            const int c = oct.toInt(&ok, 8);
            if (ok && oct.size() == 3) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

struct utsname uname_()
{
    struct utsname u {};
    ::uname(&u);
    return u;
}
} // namespace

QString parseOsRelease(const QByteArray &text)
{
    QString name, pretty;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("PRETTY_NAME=")))
            pretty = unquote(line.mid(12));
        else if (line.startsWith(QLatin1String("NAME=")))
            name = unquote(line.mid(5));
    }
    return pretty.isEmpty() ? name : pretty;
}

QString osName(const QStringList &osReleasePaths)
{
    for (const QString &p : osReleasePaths)
        if (const QString n = parseOsRelease(readSmall(p)); !n.isEmpty())
            return n;
    return kernelName();
}

KernelVersion parseKernelRelease(const QString &release)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = re.match(release.trimmed());
    KernelVersion v;
    if (!m.hasMatch())
        return v;
    v.major = m.captured(1).toInt();
    v.minor = m.captured(2).toInt();
    v.build = int(m.captured(3).toLongLong() & 0xFFFF);
    return v;
}

QString kernelRelease() { return QString::fromUtf8(uname_().release); }
QString kernelName() { return QString::fromUtf8(uname_().sysname); }

QString versionText(const KernelVersion &v)
{
    return Strings::text(Str::AboutVersionFormat).arg(v.major).arg(v.minor).arg(v.build);
}

CpuInfo parseCpuInfo(const QByteArray &text)
{
    CpuInfo cpu;
    QString fallback;
    for (const QByteArray &raw : text.split('\n')) {
        const qsizetype colon = raw.indexOf(':');
        if (colon < 0)
            continue;
        const QString key = QString::fromUtf8(raw.left(colon)).trimmed();
        const QString value = QString::fromUtf8(raw.mid(colon + 1)).trimmed();
        if (key == u"processor")
            ++cpu.count;
        else if (key == u"model name" && cpu.model.isEmpty())
            cpu.model = value;
        else if ((key == u"cpu model" || key == u"cpu" || key == u"Hardware" || key == u"uarch")
                 && fallback.isEmpty())
            fallback = value;
    }
    if (cpu.model.isEmpty())
        cpu.model = fallback;
    return cpu;
}

CpuInfo readCpuInfo(const QString &path) { return parseCpuInfo(readSmall(path)); }

QString processorText(const CpuInfo &cpu)
{
    if (cpu.count == 0 && cpu.model.isEmpty())
        return {};   // nothing read: the label stays as it is
    return QStringLiteral("%1 %2").arg(qMax(cpu.count, 1)).arg(cpu.model);
}

QString memoryText(quint64 totalBytes, quint64 availableBytes)
{
    return Strings::text(Str::AboutMemoryFormat).arg(totalBytes / 1024).arg(availableBytes / 1024);
}

std::optional<std::pair<quint64, quint64>> physicalMemory()
{
    struct sysinfo si {};
    if (::sysinfo(&si) != 0)
        return std::nullopt;
    const quint64 unit = si.mem_unit ? si.mem_unit : 1;
    return std::make_pair(quint64(si.totalram) * unit, quint64(si.freeram) * unit);
}

QList<Mount> parseMounts(const QByteArray &text)
{
    QList<Mount> mounts;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 3)
            continue;
        mounts << Mount{unescapeMountField(f[0]), unescapeMountField(f[1]), QString::fromUtf8(f[2])};
    }
    return mounts;
}

QList<Mount> localMounts(const QList<Mount> &mounts)
{
    static const QSet<QString> skipped{
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"), QStringLiteral("devpts"),
        QStringLiteral("tmpfs"), QStringLiteral("ramfs"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"), QStringLiteral("debugfs"), QStringLiteral("tracefs"),
        QStringLiteral("configfs"), QStringLiteral("fusectl"), QStringLiteral("mqueue"), QStringLiteral("hugetlbfs"),
        QStringLiteral("bpf"), QStringLiteral("autofs"), QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"), QStringLiteral("selinuxfs"), QStringLiteral("squashfs"),
        QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("ncpfs"), QStringLiteral("afs"), QStringLiteral("9p"),
        QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"), QStringLiteral("iso9660"),
    };
    QList<Mount> out;
    QSet<QString> devices;
    for (const Mount &m : mounts) {
        if (skipped.contains(m.type) || !m.mountPoint.startsWith(u'/') || devices.contains(m.device))
            continue;
        devices.insert(m.device);
        out << m;
    }
    return out;
}

std::optional<quint64> freeSpace(const QString &path)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return quint64(st.f_bavail) * quint64(st.f_frsize ? st.f_frsize : st.f_bsize);
}

QString diskFreeText(const QString &mountsPath, const FreeSpace &free)
{
    QString out;
    for (const Mount &m : localMounts(parseMounts(readSmall(mountsPath))))
        if (const std::optional<quint64> bytes = free(m.mountPoint))
            out += Strings::text(Str::AboutDiskFormat).arg(m.mountPoint).arg(*bytes / 1024 / 1024);
    return out;
}

SocketInfo readSocketInfo()
{
    SocketInfo info;
    QHostAddress local;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            local = a;
            break;
        }
    if (local.isNull())
        local = QHostAddress(QHostAddress::LocalHost);
    info.localAddress = local.toString();
    info.description = Strings::text(Str::SocketsDescription).arg(kernelName(), kernelRelease());
    // The socket API in use is Qt Network's: the version built against and the one running.
    info.expected = QStringLiteral("%1.%2").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR);
    const KernelVersion running = parseKernelRelease(QString::fromLatin1(qVersion()));
    info.high = QStringLiteral("%1.%2").arg(running.major).arg(running.minor);
    info.status = Strings::text(Str::SocketsRunning);
    struct rlimit rl {};
    if (::getrlimit(RLIMIT_NOFILE, &rl) == 0)
        info.maxSockets = QString::number(quint64(rl.rlim_cur));
    info.largestUdp = QString::number(65507);
    return info;
}

} // namespace ondrel
