#pragma once
// A Progress that records what a coder reported.

#include "platform/Progress.h"

#include <QList>

namespace ondrel::test {

class RecordingProgress : public Progress {
public:
    void begin() override { ++begun; }
    void setPercent(int percent) override { percents.append(percent); }
    void end() override { ++ended; }

    int begun = 0;
    int ended = 0;
    QList<int> percents;
};

} // namespace ondrel::test
