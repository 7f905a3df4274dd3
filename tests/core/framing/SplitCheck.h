#pragma once
// The check every framer test makes: the transcript of a run over the input in one
// piece is the expected one, and stays the same with the input cut at every offset,
// at every pair of offsets (short inputs), and delivered one byte at a time.

#include "FramerRuns.h"

#include <QTest>

namespace ondrel::test {

template <class Run>
void compareEverySplit(const QByteArray &input, const QByteArray &expected, Run run)
{
    QCOMPARE(run(QList<QByteArray>{input}), expected);
    const auto same = [&](const QList<qsizetype> &cuts) {
        const QByteArray got = run(piecesAt(input, cuts));
        if (got == expected)
            return true;
        QString where;
        for (const qsizetype c : cuts)
            where += QStringLiteral(" %1").arg(c);
        QTest::qFail(qPrintable(QStringLiteral("cut at%1 gives:\n%2").arg(where, QString::fromUtf8(got))), __FILE__,
                     __LINE__);
        return false;
    };
    for (qsizetype i = 1; i < input.size(); ++i) {
        if (!same({i}))
            return;
        if (input.size() <= 64)
            for (qsizetype j = i + 1; j < input.size(); ++j)
                if (!same({i, j}))
                    return;
    }
    QCOMPARE(run(bytewise(input)), expected);
}

// Feeds copies of chunk, as a server sending without end would, until the framer
// answers other than NeedMore or limit bytes went in; returns the bytes it took.
template <class Framer>
qint64 feedEndlessly(Framer &framer, const QByteArray &chunk, FrameResult *last, qint64 limit = qint64(1) << 30)
{
    qint64 fed = 0;
    *last = FrameResult::NeedMore;
    while (*last == FrameResult::NeedMore && fed < limit) {
        QByteArray in = chunk;
        *last = framer.feed(in);
        fed += chunk.size() - in.size();
    }
    return fed;
}

} // namespace ondrel::test
