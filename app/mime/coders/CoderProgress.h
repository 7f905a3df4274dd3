#pragma once
// How the file coders report progress: the gauge shows consumed * 100 / size,
// looked at whenever the consumed count reaches or passes a multiple of 2000
// bytes, and redrawn only when the percentage changed.

#include <QString>
#include <QtGlobal>

namespace ondrel {

class Progress;

// Caption of the progress window while a coder decodes: "Decoding message ...".
QString DecodingMessageCaption();
// Caption of the progress window while a coder encodes: "Coding message ...".
QString CodingMessageCaption();

class ProgressMeter {
public:
    // Starts the gauge at 0 (progress may be null: nothing is shown).
    ProgressMeter(Progress *progress, qint64 total);
    // Ends the gauge.
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter &) = delete;
    ProgressMeter &operator=(const ProgressMeter &) = delete;

    // Counts n more bytes consumed.
    void advance(qint64 n)
    {
        m_consumed += n;
        if (m_progress && m_consumed >= m_next)
            refresh();
    }

private:
    void refresh();

    Progress *m_progress;
    qint64 m_total;
    qint64 m_consumed = 0;
    qint64 m_next = 2000;
    int m_shown = 0;
};

} // namespace ondrel
