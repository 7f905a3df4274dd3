#include "core/framing/Framing.h"

namespace ondrel {

char *toString(FrameResult result)
{
    switch (result) {
    case FrameResult::Complete:
        return qstrdup("Complete");
    case FrameResult::NeedMore:
        return qstrdup("NeedMore");
    case FrameResult::Error:
        break;
    }
    return qstrdup("Error");
}

} // namespace ondrel
