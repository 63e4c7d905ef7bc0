// The extension libraries registered with the process.
#include "platform/mfc/extension.h"

#include <cstring>
#include <mutex>

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

namespace {

std::mutex g_libraryMutex;
CDynLinkLibrary* g_firstLibrary = nullptr;  // under g_libraryMutex

// An HMODULE here points to text, so two handles with equal characters name the same module even
// at different addresses. A null handle matches nothing.
bool SameModule(HMODULE a, HMODULE b) { return a && b && (a == b || std::strcmp(a, b) == 0); }

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
  if (state.bInitialized) return TRUE;
  if (!module || !*module) return FALSE;
  state.hModule = module;
  state.hResource = module;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  if (!state.bInitialized) return;
  for (;;) {
    CDynLinkLibrary* gone = nullptr;
    {
      // The lock covers only the search. The destructor takes this same non-recursive mutex, so
      // deleting while it is held would deadlock. Each pass starts again at the head until no
      // library of the module is left.
      std::lock_guard lock(g_libraryMutex);
      for (CDynLinkLibrary* l = g_firstLibrary; l && !gone; l = l->m_pNextDLL)
        if (SameModule(l->m_hModule, state.hModule)) gone = l;
    }
    if (!gone) break;
    delete gone;
  }
  state = AFX_EXTENSION_MODULE{};
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system) : m_bSystem(system) {
  // Without an initialized state the object stays out of the list.
  if (!state.bInitialized) return;
  m_hModule = state.hModule;
  m_hResource = state.hResource;
  std::lock_guard lock(g_libraryMutex);
  m_pNextDLL = g_firstLibrary;
  g_firstLibrary = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
  std::lock_guard lock(g_libraryMutex);
  // Walking the links' addresses lets the head be unlinked like any other entry.
  for (CDynLinkLibrary** at = &g_firstLibrary; *at; at = &(*at)->m_pNextDLL)
    if (*at == this) {
      *at = m_pNextDLL;
      break;
    }
}

CDynLinkLibrary* AfxGetFirstDynLinkLibrary() {
  std::lock_guard lock(g_libraryMutex);
  return g_firstLibrary;
}
