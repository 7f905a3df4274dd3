#include "mime/coders/CoderProgress.h"

#include "platform/Progress.h"

namespace ondrel {

QString DecodingMessageCaption() { return QStringLiteral("Decoding message ..."); }
QString CodingMessageCaption() { return QStringLiteral("Coding message ..."); }

ProgressMeter::ProgressMeter(Progress *progress, qint64 total) : m_progress(progress), m_total(total)
{
    if (m_progress)
        m_progress->begin();
}

ProgressMeter::~ProgressMeter()
{
    if (m_progress)
        m_progress->end();
}

void ProgressMeter::refresh()
{
    // The next multiple of 2000 above the count: large reads may pass several at once.
    m_next = (m_consumed / 2000 + 1) * 2000;
    const int percent = m_total > 0 ? int(qBound(qint64(0), m_consumed * 100 / m_total, qint64(100))) : 100;
    if (percent != m_shown) {
        m_shown = percent;
        m_progress->setPercent(percent);
    }
}

} // namespace ondrel
