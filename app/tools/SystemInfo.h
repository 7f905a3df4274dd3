#pragma once
// The system information of the about box and the socket information window:
// the operating system's name and version, the processors, the memory, the
// free space of the mounted local file systems, and the socket layer. The
// readers take the paths of the files they read so that tests can give fixtures.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ondrel {

// NAME-like value of an os-release file: PRETTY_NAME, else NAME; empty when neither.
QString parseOsRelease(const QByteArray &text);
// The operating system's name: the first os-release file that names it, else the kernel's name.
QString osName(const QStringList &osReleasePaths = {QStringLiteral("/etc/os-release"),
                                                   QStringLiteral("/usr/lib/os-release")});

struct KernelVersion {
    int major = 0;
    int minor = 0;
    int build = 0;   // the third number, low 16 bits
};
// "6.1.0-18-amd64" -> 6, 1, 0; missing numbers are 0.
KernelVersion parseKernelRelease(const QString &release);
QString kernelRelease();   // uname's release
QString kernelName();      // uname's system name ("Linux")
// "%1.%2   Build : %3"
QString versionText(const KernelVersion &v);

struct CpuInfo {
    int count = 0;
    QString model;
};
// The processors listed and the model name of the first that has one.
CpuInfo parseCpuInfo(const QByteArray &text);
CpuInfo readCpuInfo(const QString &path = QStringLiteral("/proc/cpuinfo"));
// "%d %s": the count (at least 1) and the model name; empty when nothing was read.
QString processorText(const CpuInfo &cpu);

// "Tot: %1 KB     Avl: %2 KB" from bytes (64-bit, divided by 1024, truncated).
QString memoryText(quint64 totalBytes, quint64 availableBytes);
// Total and free physical memory in bytes (sysinfo); nothing when it fails.
std::optional<std::pair<quint64, quint64>> physicalMemory();

struct Mount {
    QString device;
    QString mountPoint;
    QString type;
};
// The lines of a mounts file (/proc/self/mounts), octal escapes undone.
QList<Mount> parseMounts(const QByteArray &text);
// The mounts that are local file systems holding files: no kernel, memory or
// network file systems; each device once (its first mount point).
QList<Mount> localMounts(const QList<Mount> &mounts);
// Free bytes for the caller on the file system at a path (statvfs); nothing when it fails.
std::optional<quint64> freeSpace(const QString &path);
using FreeSpace = std::function<std::optional<quint64>(const QString &path)>;
// "%1: %2 MB  " for each local mount of mountsPath that reports its free space, one after another.
QString diskFreeText(const QString &mountsPath = QStringLiteral("/proc/self/mounts"),
                     const FreeSpace &free = &freeSpace);

// The socket information window's fields.
struct SocketInfo {
    QString localAddress;
    QString description;
    QString expected;
    QString high;
    QString status;
    QString maxSockets;
    QString largestUdp;
};
SocketInfo readSocketInfo();

} // namespace ondrel
