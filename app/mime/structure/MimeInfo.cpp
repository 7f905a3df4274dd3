#include "mime/structure/MimeInfo.h"

namespace ondrel {

void ClearMimeInfo(tmime &info) { info = tmime(); }

} // namespace ondrel
