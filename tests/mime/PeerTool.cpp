#include "PeerTool.h"

#include <QProcess>
#include <QStandardPaths>

namespace ondrel::test {

QString findPeer(const QString &program) { return QStandardPaths::findExecutable(program); }

PeerResult runPeer(const QString &program, const QStringList &args, const QByteArray &input, const QString &workDir)
{
    PeerResult r;
    const QString path = findPeer(program);
    if (path.isEmpty())
        return r;
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(path, args);
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.ran = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

PeerResult runPython(const QString &script, const QStringList &args, const QByteArray &input)
{
    return runPeer(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + args, input);
}

} // namespace ondrel::test
