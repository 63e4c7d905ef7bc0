#pragma once
// Module-wide state of the strategy property library and the ways its
// dialogs find their resources.
//
// The library's templates, strings and pictures are registered under the
// module name "QnStgProp". A dialog of the library makes that module current
// while its window is built from a template (StgPropDialog). A dialog that
// opens a child dialog first saves the current module and installs the
// library's (OpenChildDialog); the child's initialisation installs the saved
// one again (RestoreSavedResources), so the host's resources are current
// while the child runs.
#include "platform/mfc/cstring.h"
#include "platform/mfc/rc.h"

#define STGPROP_LOCAL __attribute__((visibility("hidden")))

class CDialog;
class CQuorvChartCtrl;
class CStrategySettingDlg;
class CSignalNameDlg;

namespace stgprop {

inline constexpr const char* kModuleName = "QnStgProp";
inline constexpr int kTextBufferSize = 512;

struct STGPROP_LOCAL ModuleState {
  HINSTANCE instance = nullptr;
  HINSTANCE savedResource = nullptr;
  CQuorvChartCtrl* chart = nullptr;  // not owned
  CStrategySettingDlg* settingsDialog = nullptr;
  CSignalNameDlg* nameDialog = nullptr;
  char text[kTextBufferSize] = {};
};

STGPROP_LOCAL ModuleState& State();
STGPROP_LOCAL HINSTANCE LibraryInstance();

// Saves the current resource module, installs the library's and runs the
// child modally; the module current before is current again afterwards.
STGPROP_LOCAL INT_PTR OpenChildDialog(CDialog& child);
// The child's side: installs the saved module when one was saved.
STGPROP_LOCAL void RestoreSavedResources();

// Copies `text` into the module's buffer: an empty text zeroes all of it; a
// text longer than 511 bytes is cut before the character that would not
// fit whole (a Shift-JIS lead byte never ends the copy).
STGPROP_LOCAL const char* CopyToTextBuffer(const CString& text);
// Where a Shift-JIS text of `length` bytes is cut to fit `room` bytes.
STGPROP_LOCAL int CutAtCharacter(const char* text, int length, int room);

// The unload steps: deletes the dialogs of both slots and clears them.
STGPROP_LOCAL void DeleteSlotDialogs();

// Text of a message key of the message database.
STGPROP_LOCAL CString Msg(const char* key);
// A string resource of the library.
STGPROP_LOCAL CString LibraryString(UINT id);

}  // namespace stgprop
