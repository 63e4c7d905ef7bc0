// The report library's dialog and texts, registered under its module name.
#include "SysReportManager.h"
#include "platform/resource.h"

extern "C" const unsigned char q2systemrpt_rc[];
extern "C" const size_t q2systemrpt_rc_size;
QN_REGISTER_RESOURCE("Q2SystemRpt", "RC", 1, q2systemrpt_rc, q2systemrpt_rc_size);

// The tool bar's faces (six 16 x 16 images, light grey see-through).
extern "C" const unsigned char q2systemrpt_toolbar1018[];
extern "C" const size_t q2systemrpt_toolbar1018_size;
QN_REGISTER_RESOURCE("Q2SystemRpt", "BITMAP", 1018, q2systemrpt_toolbar1018, q2systemrpt_toolbar1018_size);

// The tabs' images: sheet pages, graphs, settings (three 16 x 16 images on
// the see-through magenta).
extern "C" const unsigned char q2systemrpt_tabs1007[];
extern "C" const size_t q2systemrpt_tabs1007_size;
QN_REGISTER_RESOURCE("Q2SystemRpt", "BITMAP", 1007, q2systemrpt_tabs1007, q2systemrpt_tabs1007_size);

namespace {
// Made after the registrations above, so it goes before them when the
// library is unloaded: the report ends while its resources are there.
struct ModuleDetach {
  ~ModuleDetach() { ReportModuleDetach(); }
} g_moduleDetach;
}  // namespace
