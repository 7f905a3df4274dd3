#pragma once
// Shows the busy cursor for the lifetime of the object; every ending path restores it.

namespace ondrel {

class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
    // Restores the cursor before the end of the scope (idempotent).
    void release();
    // Number of hourglasses currently shown (for tests).
    static int depth();

private:
    bool m_active = false;
};

} // namespace ondrel
