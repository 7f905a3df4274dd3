#include "platform/Progress.h"

namespace ondrel {

Progress::~Progress() = default;

} // namespace ondrel
