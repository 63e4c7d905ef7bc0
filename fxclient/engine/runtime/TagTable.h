#pragma once
// The element tags of screen files and the engine classes they make.
#include "platform/com/com.h"

namespace ux {

// The class of a screen element's tag (any letter case); the null CLSID
// for a tag that is none of the engine's (an "import", "embed" or a
// control's own child element).
CLSID ClassOfTag(const char* tag);

}  // namespace ux
