// The common controls (list views, trees, tabs, spinners, sliders,
// progress bars, date pickers, headers, tool tips).
#include "internal.h"

namespace platform::mfc {

void RegisterCommonControls() {}

}  // namespace platform::mfc
