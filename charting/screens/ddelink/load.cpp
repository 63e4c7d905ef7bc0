// Loading the library starts the service and makes its hidden window;
// unloading ends both. The DDE instance ends with the library, since its
// callback is this library's code.
#include "QNDDELink.h"
#include "QNLog.h"
#include "ddelink_imp.h"

namespace {

struct LibraryLifetime {
  LibraryLifetime() {
    FDdeStart();
    // A shared object cannot fail its own load: without its window the
    // library goes on serving pushes without an agent port.
    if (!ddelink::CreateLinkWindow()) FStrLog(0, __FILE__, "QNDDELink: the hidden window cannot be created");
  }
  ~LibraryLifetime() {
    FDdeEnd();
    ddelink::DestroyLinkWindow();
    ddelink::EndInstance();
  }
};

LibraryLifetime g_lifetime;

}  // namespace
