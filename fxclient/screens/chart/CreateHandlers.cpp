// The handlers that bring a chart into an engine control and take it away.
#include <cstdint>
#include <memory>

#include "CvtFXHandlers.h"
#include "platform/com/com.h"
#include "scrchart/ChartHosts.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_eng/IUXControl.h"
#include "zb_log/ZBLog.h"

// C linkage keeps the function names unmangled, so they can be looked up by name, and default
// visibility exports them even when the library is built with hidden symbols.
#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace scrchart {

// CreateHost enters a host once its window exists, and OnCrtDestroy removes it before deleting it.
// HostOf relies on this set to recognise its own pointers.
std::set<CChartWrap*>& LiveHosts() {
  static std::set<CChartWrap*> hosts;
  return hosts;
}

CChartWrapWnd* HostOf(IUXControl* control) {
  if (!control) return nullptr;
  void* data = nullptr;
  control->get_UsrData(&data);
  auto* host = static_cast<CChartWrap*>(data);
  // The control's user data may be something else entirely. Only the pointer's value is compared
  // with the live hosts, so it is never followed before it is known.
  if (!data || !LiveHosts().count(host)) return nullptr;
  // The downcast holds because CreateHost enters only objects derived from CChartWrapWnd.
  return static_cast<CChartWrapWnd*>(host);
}

namespace {

template <class Host>
int CreateHost(IUXControl* sender) {
  if (!sender) return 1;
  IUXControl* control = nullptr;
  if (sender->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) != S_OK || !control) return 1;
  // A control that already holds a host keeps it.
  if (HostOf(control)) {
    WriteLog(1, "ChartHandlers", "CreateHost", __LINE__, "the control holds a chart already");
    control->Release();
    return 1;
  }
  BSTR param = nullptr;
  if (control->get_Param(&param) != S_OK) {
    control->Release();
    return 1;
  }
  auto host = std::make_unique<Host>();
  const std::string environment = TextOf(param);
  // The handler is made here and not in a constructor, where the virtual call would not reach the
  // derived class. It must precede the window, whose creation already loads the handler's
  // settings.
  host->CreateDataHandler();
  if (!CreateChartHostWnd(host.get(), control, environment.c_str())) {
    WriteLog(0, "ChartHandlers", "CreateHost", __LINE__, "Fail! chart host for [%s]", environment.c_str());
    host.reset();
    SysFreeString(param);
    control->Release();
    return 1;
  }
  CChartWrapWnd* made = host.release();
  LiveHosts().insert(made);
  // The pointer is stored as CChartWrap*, the same type HostOf casts the void pointer back to.
  control->put_UsrData(static_cast<CChartWrap*>(made));
  RECT place{0, 0, 0, 0};
  control->GetCtrlRect(&place);
  // The control's rectangle is in its window's client coordinates: the
  // host covers it.
  ::SetWindowPos(made->GetSafeHwnd(), nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOOWNERZORDER);
  SysFreeString(param);
  control->Release();
  return 1;
}

}  // namespace

}  // namespace scrchart

using namespace scrchart;

// The special handler is set first; the inherited version then finds the slot filled and keeps it.
// The three variants below work the same way.
int CCW4FX::CreateDataHandler() {
  if (!m_pDataHandler) m_pDataHandler = std::make_unique<CCDH4FX>(this);
  return CChartWrapWnd::CreateDataHandler();
}

int CCW4FXEachTime::CreateDataHandler() {
  if (!m_pDataHandler) m_pDataHandler = std::make_unique<CCDH4FXEachTime>(this);
  return CChartWrapWnd::CreateDataHandler();
}

int CCW4FXBelhav::CreateDataHandler() {
  if (!m_pDataHandler) m_pDataHandler = std::make_unique<CCDH4FXBelhav>(this);
  return CChartWrapWnd::CreateDataHandler();
}

int CCW4FXVmtOtc::CreateDataHandler() {
  if (!m_pDataHandler) m_pDataHandler = std::make_unique<CCDH4FXVmtOtc>(this);
  return CChartWrapWnd::CreateDataHandler();
}

// Notices 4 and 5 go to another control instead of to the sink. Its name is the second ExtraData
// field: "1;0;0;0;0|grid|3" names "grid". Without a name, or when no such control is found, the
// notice is dropped.
LRESULT CCW4FX::OnChartNotice(WPARAM wParam, LPARAM lParam) {
  if (wParam != 4 && wParam != 5) return CChartWrapWnd::OnChartNotice(wParam, lParam);
  std::string fields = m_strExtraData;
  CStrTok tok(fields.data(), "|");
  std::string first, name;
  tok.GetNextToken(first);
  if (!tok.GetNextTrimmed(name) || name.empty() || !m_pControl) return 0;
  IUXControl* receiver = nullptr;
  if (!FindControlUpward(m_pControl, &receiver, name.c_str()) || !receiver) return 0;
  HWND window = nullptr;
  IOleWindow* ole = nullptr;
  if (receiver->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&window);
    ole->Release();
  }
  receiver->Release();
  // Posting returns at once, so the receiver acts after the chart has finished its notice.
  if (window) ::PostMessage(window, kUserMessage, kNoticeRelay, static_cast<LPARAM>(wParam));
  return 0;
}

SCR_EXPORT int OnCrtCreate(IUXControl* sender) { return CreateHost<CCW4FX>(sender); }
SCR_EXPORT int OnEachTimeCrtCreate(IUXControl* sender) { return CreateHost<CCW4FXEachTime>(sender); }
SCR_EXPORT int OnBelhavCrtCreate(IUXControl* sender) { return CreateHost<CCW4FXBelhav>(sender); }
SCR_EXPORT int OnVmtOtcCrtCreate(IUXControl* sender) { return CreateHost<CCW4FXVmtOtc>(sender); }

SCR_EXPORT int OnCrtDestroy(IUXControl* sender) {
  CChartWrapWnd* host = HostOf(sender);
  if (!host) return 1;
  // The host leaves the set and the control forgets it before it is deleted, so a call that
  // arrives during the destruction finds no host.
  LiveHosts().erase(host);
  sender->put_UsrData(nullptr);
  delete host;
  return 1;
}

SCR_EXPORT int OnCrtSize(IUXControl* sender, intptr_t x, intptr_t y, intptr_t width, intptr_t height) {
  CChartWrapWnd* host = HostOf(sender);
  if (!host) return 1;
  // The stored rectangle is for painting; moving the window below triggers OnSize, which fits the
  // chart into the host.
  host->SetSizeRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
  ::SetWindowPos(host->GetSafeHwnd(), nullptr, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                 static_cast<int>(height), SWP_NOOWNERZORDER);
  return 1;
}

SCR_EXPORT int OnCrtPreview(IUXControl* sender, HDC dc, const int* rect) {
  CChartWrapWnd* host = HostOf(sender);
  if (!host || !rect || !::IsWindow(host->GetSafeHwnd())) return 1;
  // DrawPreview takes a writable RECT, so it gets a copy. The caller must supply at least four
  // numbers: left, top, right, bottom.
  RECT copy{rect[0], rect[1], rect[2], rect[3]};
  host->DrawPreview(dc, &copy);
  return 1;
}
