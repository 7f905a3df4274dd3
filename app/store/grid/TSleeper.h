#pragma once
// Waits while the event loop keeps running: Sleep(ms) returns after ms
// milliseconds, having delivered every event that arrived meanwhile.

#include <QObject>

namespace ondrel {

class TSleeper : public QObject {
    Q_OBJECT
public:
    explicit TSleeper(QObject *owner = nullptr);
    // Runs the event loop for ms milliseconds.
    void Sleep(int ms);
};

} // namespace ondrel
