#pragma once
// Extension modules: a plug-in built on this library registers with the
// host process when it comes in. Its start-up entry (DllMain, called by the
// module loader with DLL_PROCESS_ATTACH) initialises the module's state
// with AfxInitExtensionModule and makes a CDynLinkLibrary of it; a start-up
// that returns FALSE fails the load. The registered libraries are listed
// for the host (AfxGetFirstDynLinkLibrary), each with its module and
// resource module; the run-time classes a plug-in makes with
// IMPLEMENT_DYNCREATE or IMPLEMENT_SERIAL are in the process's class table
// while it is loaded (CRuntimeClass::FromName). At DLL_PROCESS_DETACH
// AfxTermExtensionModule takes the module's libraries out again.
#include "platform/mfc/types.h"
#include "platform/mfc/wnd.h"

constexpr DWORD DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1, DLL_THREAD_ATTACH = 2, DLL_THREAD_DETACH = 3;

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

// Initialises the state for the module: FALSE for no module; TRUE (and
// nothing changed) when the state was initialised before.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Deletes the libraries made of the state's module and resets the state.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

class CDynLinkLibrary : public CCmdTarget {
  DECLARE_DYNAMIC(CDynLinkLibrary)
 public:
  // Registers the initialised module; a state never initialised registers
  // nothing (m_hModule stays null).
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule = nullptr;
  HMODULE m_hResource = nullptr;
  BOOL m_bSystem = FALSE;
  CDynLinkLibrary* m_pNextDLL = nullptr;  // the library registered before this one
};

// The registered libraries, the newest first (then m_pNextDLL).
CDynLinkLibrary* AfxGetFirstDynLinkLibrary();
