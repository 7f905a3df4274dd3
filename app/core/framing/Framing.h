#pragma once
// What every framer of a server's byte stream answers, and the error state they share.
//
// A framer is fed the bytes received so far. feed(input) takes from the front of
// input only the bytes of the unit being framed and answers Complete (one unit is
// ready; the bytes left in input belong to whatever comes next, so the caller may
// switch to another framer), NeedMore (input was taken whole; the partial bytes are
// kept inside the framer, never more than its cap) or Error (malformed input or a cap
// exceeded; errorText() tells which). After Error the framer answers Error until reset().
// The caller's loop: while (f.feed(buffer) == FrameResult::Complete) handle(f.unit());

#include <QByteArray>
#include <QString>

namespace ondrel {

enum class FrameResult { Complete, NeedMore, Error };

enum class FrameError {
    None,
    TooLarge,     // a unit longer than the framer's cap
    BadReply,     // bytes that do not follow the protocol's grammar
    DeviceFailed, // the device streamed data goes to refused a write
};

char *toString(FrameResult result); // for QCOMPARE

// The error state of a framer: set once, kept until clearError().
class FramerStatus {
public:
    bool hasError() const { return m_error != FrameError::None; }
    FrameError error() const { return m_error; }
    QString errorText() const { return m_errorText; }

protected:
    FrameResult fail(FrameError error, const QString &text)
    {
        m_error = error;
        m_errorText = text;
        return FrameResult::Error;
    }
    // TooLarge with "<unit> longer than <cap> bytes".
    FrameResult failTooLarge(const char *unit, qsizetype cap)
    {
        return fail(FrameError::TooLarge, QStringLiteral("%1 longer than %2 bytes").arg(QLatin1String(unit)).arg(cap));
    }
    void clearError()
    {
        m_error = FrameError::None;
        m_errorText.clear();
    }

private:
    FrameError m_error = FrameError::None;
    QString m_errorText;
};

} // namespace ondrel
