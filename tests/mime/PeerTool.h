#pragma once
// Runs an independent tool (no shell) to compare our coders with it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ondrel::test {

struct PeerResult {
    bool ran = false;    // the program was found and finished in time
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The full path of program on PATH, or empty.
QString findPeer(const QString &program);
// Runs program with args in workDir, feeding input on stdin; waits at most 60 s.
PeerResult runPeer(const QString &program, const QStringList &args, const QByteArray &input = {},
                   const QString &workDir = {});
// Runs python3 -c script with args (sys.argv[1:]); ran is false when python3 is missing.
PeerResult runPython(const QString &script, const QStringList &args = {}, const QByteArray &input = {});

} // namespace ondrel::test

// Skips the test when program is not installed.
#define REQUIRE_PEER(program)                                                                            \
    do {                                                                                                 \
        if (::ondrel::test::findPeer(QStringLiteral(program)).isEmpty())                                \
            QSKIP(program " is not installed; this comparison with an independent tool cannot run");     \
    } while (0)
