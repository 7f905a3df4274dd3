#pragma once
// Where long work (transfers, coders) reports how far it has come.

namespace ondrel {

class Progress {
public:
    virtual ~Progress();
    virtual void begin() = 0;            // the work starts: show the gauge at 0
    virtual void setPercent(int percent) = 0; // 0-100
    virtual void end() = 0;              // the work is over: remove the gauge
};

} // namespace ondrel
