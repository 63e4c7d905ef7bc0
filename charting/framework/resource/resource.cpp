#include "QNResource.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "QNMainFrame.h"
#include "platform/mfc/app.h"

#include "platform/mfc/rc.h"
#include "platform/resource.h"

extern "C" const unsigned char qnresource_rc[];
extern "C" const std::size_t qnresource_rc_size;
extern "C" const unsigned char qnresource_menu[];
extern "C" const std::size_t qnresource_menu_size;
#define QN_TOOLBAR_BITMAP(id)                                      \
  extern "C" const unsigned char qnresource_toolbar##id[];         \
  extern "C" const std::size_t qnresource_toolbar##id##_size;      \
  QN_REGISTER_RESOURCE("QNResource", "BITMAP", id, qnresource_toolbar##id, qnresource_toolbar##id##_size)

QN_REGISTER_RESOURCE("QNResource", "RC", 1, qnresource_rc, qnresource_rc_size);
QN_REGISTER_RESOURCE("QNResource", "OVMENU", 347, qnresource_menu, qnresource_menu_size);
QN_TOOLBAR_BITMAP(1151);
QN_TOOLBAR_BITMAP(1152);
QN_TOOLBAR_BITMAP(1153);
QN_TOOLBAR_BITMAP(1154);
QN_TOOLBAR_BITMAP(1155);
QN_TOOLBAR_BITMAP(2000);
QN_TOOLBAR_BITMAP(3003);

CProcessLocal<CQNResourceManager> CQNResourceManager::s_ResourceManager;

namespace {

// Makes this library the current resource module for the length of a call
// (and the instance module when there is none yet) and puts the previous
// one back on the way out.
class ResourceSwitch {
 public:
  ResourceSwitch() : scope_(AfxModuleHandle(kQNResourceModule)) {}

 private:
  AfxResourceModule scope_;
};

// Titles of the toolbars in the string table.
constexpr UINT kSettingsTitle = 100;
constexpr UINT kDrawingTitle = 101;
constexpr UINT kBrowserTitle = 102;
constexpr UINT kQuoteTitle = 103;
constexpr UINT kAddTitle = 108;
constexpr UINT kStyleTitle = 109;
constexpr UINT kToolsTitle = 110;

CString Title(UINT id) {
  CString title;
  title.LoadString(id);
  return title;
}

// Docks `bar` right after `reference` in its row (below it in its column
// when the reference sits at a side or pops up). Either may be missing.
void DockBeside(CXTPCommandBars* bars, CXTPToolBar* bar, CXTPToolBar* reference) {
  if (!bar || !reference) return;
  bars->RecalcFrameLayout();
  CRect rect;
  reference->GetWindowRect(&rect);
  const XTPBarPosition position = reference->GetPosition();
  if (position == xtpBarLeft || position == xtpBarRight || position == xtpBarPopup)
    rect.OffsetRect(0, rect.Height());
  else
    rect.OffsetRect(rect.Width(), 0);
  bars->DockCommandBar(bar, &rect, position);
}

// Docks `bar` on a row of its own under every row of the top area, as a
// bar newly docked at the top starts one: the bars loaded after it that
// are docked beside it share that row, so the chart bars are not pushed
// behind the end of the shell's row on a narrow frame.
void DockOnRowOfItsOwn(CXTPCommandBars* bars, CXTPToolBar* bar) {
  if (!bar || bar->GetPosition() != xtpBarTop) return;
  bars->RecalcFrameLayout();
  CRect rect;
  bar->GetWindowRect(&rect);
  LONG lowest = rect.bottom;
  for (int i = 0; i < bars->GetCount(); ++i) {
    CXTPToolBar* other = bars->GetAt(i);
    if (!other || other == bar || other->GetPosition() != xtpBarTop) continue;
    CRect r;
    other->GetWindowRect(&r);
    lowest = std::max(lowest, r.bottom);
  }
  rect.OffsetRect(0, lowest - rect.top);
  bars->DockCommandBar(bar, &rect, xtpBarTop);
}

}  // namespace

CQNResourceManager::~CQNResourceManager() = default;

CXTPToolBar* CQNResourceManager::LoadToolbar(CXTPCommandBars* bars, UINT id, CString title, XTPBarPosition position,
                                             std::vector<UINT>* invisible, BOOL visible) {
  if (!bars) return nullptr;
  auto* bar = DYNAMIC_DOWNCAST(CQNToolBar, bars->Add(std::string_view(title), position, RUNTIME_CLASS(CQNToolBar)));
  if (!bar) return nullptr;
  // The list first: loading makes the buttons and hides the listed ones.
  bar->SetInvisibleItems(invisible);
  if (!bar->LoadToolBar(id, TRUE)) {
    bars->Remove(bar);
    return nullptr;
  }
  bar->SetVisibleEx(visible);
  return bar;
}

BOOL CQNResourceManager::LoadToolbars(CXTPCommandBars* bars, CXTPToolBar* helpBar, CXTPToolBar* viewBar) {
  if (!bars) return FALSE;
  ResourceSwitch inside;
  auto* frame = DYNAMIC_DOWNCAST(CQNMainFrame, AfxGetMainWnd());
  CXTPToolBar* mainBar = frame ? frame->MainToolbar() : nullptr;
  CXTPToolBar* windowBar = frame ? frame->WindowToolbar() : nullptr;
  int loaded = 0;
  auto load = [&](UINT id, UINT title, XTPBarPosition position, std::vector<UINT>* invisible, BOOL visible) {
    CXTPToolBar* bar = LoadToolbar(bars, id, Title(title), position, invisible, visible);
    if (bar) ++loaded;
    return bar;
  };
  std::vector<UINT> invisible;
  CXTPToolBar* settings = load(kSettingsToolbarId, kSettingsTitle, xtpBarTop, nullptr, TRUE);
  DockOnRowOfItsOwn(bars, settings);
  CXTPToolBar* add = load(kAddToolbarId, kAddTitle, xtpBarTop, nullptr, TRUE);
  invisible = {34204, 34205, 34206, 34203, 34207, 34202};
  CXTPToolBar* style = load(kStyleToolbarId, kStyleTitle, xtpBarTop, &invisible, TRUE);
  invisible = {34116, 34117, 34085, 34081, 34093, 34100, 34080, 34096, 34084};
  load(kDrawingToolbarId, kDrawingTitle, xtpBarRight, &invisible, TRUE);
  invisible = {33009, 33164, 33165, 33007, 34124, 34125};
  CXTPToolBar* tools = load(kToolsToolbarId, kToolsTitle, xtpBarTop, &invisible, TRUE);

  DockBeside(bars, style, mainBar);
  DockBeside(bars, viewBar, style);
  DockBeside(bars, tools, viewBar);
  DockBeside(bars, windowBar, tools);
  DockBeside(bars, helpBar, windowBar);
  DockBeside(bars, add, settings);

  invisible = {35008};
  CXTPToolBar* quote = load(kQuoteToolbarId, kQuoteTitle, xtpBarTop, &invisible, TRUE);
  DockBeside(bars, quote, add);
  load(kBrowserToolbarId, kBrowserTitle, xtpBarTop, nullptr, FALSE);
  return loaded == 7 ? TRUE : FALSE;
}

BOOL CQNResourceManager::GetMenuData(CString& text) {
  ResourceSwitch inside;
  platform::ResourceBytes bytes = platform::FindResource(kQNResourceModule, kMenuResourceType, kMenuResourceId);
  if (bytes.empty()) return FALSE;
  text = CString(bytes.view());
  return TRUE;
}

HACCEL CQNResourceManager::LoadAccelators() {
  ResourceSwitch inside;
  return LoadAccelerators(AfxGetResourceHandle(), kBrowserAcceleratorsId);
}

BOOL CQNResourceManager::IsToolsToolbar(UINT id) { return id == kToolsToolbarId ? TRUE : FALSE; }
