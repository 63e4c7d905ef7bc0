// The chart host window.
#include "scrchart/ChartWrap.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "CvtDataHandler.h"
#include "CvtFormat.h"
#include "IWnd.h"
#include "KVCChart.h"
#include "platform/com/activeobject.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/CodeCtrl.h"
#include "scrchart/StrTok.h"
#include "scrchart/ZBCrtDataLinker.h"
#include "zb_eng/IUXControl.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ComXML.h"
#include "zb_utl/ZBConfig.h"

namespace scrchart {

namespace {

// The shared keyword table and the number of hosts that hold it.
struct KeywordTable {
  // The transparent comparator lets the map be searched with text types other than std::string
  // without building a temporary string.
  std::map<std::string, int, std::less<>> words;
  int users = 0;
};

// A function-local static is built on first use, so a host made during static initialisation of
// another module still finds a constructed table.
KeywordTable& Keywords() {
  static KeywordTable table;
  return table;
}

// The first holder fills the table and later ones only raise the count. The table is flat: words
// of different settings share it and may have the same number, such as TICK, BAR and STOCK with 0,
// so a number means something only next to the attribute it was read from.
void HoldKeywords() {
  KeywordTable& table = Keywords();
  if (table.users++ > 0) return;
  table.words = {{"AUTO", 0},    {"MANUAL", 1}, {"TICK", 0},  {"MINUTE", 1}, {"HOUR", 2},    {"DAY", 3},
                 {"WEEK", 4},    {"MONTH", 5},  {"BAR", 0},   {"LINE", 1},   {"MULTI", 9},   {"PTYPE", 0},
                 {"NEWS", 1},    {"ORDER", 2},  {"ETYPE", 3}, {"CTYPE", 4},  {"POSIT", 5},   {"HISTORY", 0},
                 {"REALTIME", 1}, {"STOCK", 0}, {"NOT", 0},   {"TSE", 1},    {"OSE", 2},     {"NSE", 3},
                 {"SSE", 4},     {"HC", 5},     {"FSE", 6},   {"JQ", 7}};
}

// Each call pairs with one HoldKeywords: the CChartWrap constructor holds, its destructor
// releases. The last release empties the words, and LookupKeyword then finds nothing until another
// host is made. The test for a positive count keeps a surplus call from driving it below zero.
void ReleaseKeywords() {
  KeywordTable& table = Keywords();
  if (table.users > 0 && --table.users == 0) table.words.clear();
}

// LookupKeyword leaves the value alone when a word is unknown, so a missing or misspelt word reads
// as 0, the same as AUTO, TICK or BAR.
int KeywordOf(const CComStr& word) {
  int value = 0;
  LookupKeyword(word.getData(), &value);
  return value;
}

// A null node matches no tag, so callers may pass the result of a lookup unchecked.
bool SameTag(const CComNode* node, const char* tag) {
  return node && platform::SameNameIgnoringCase(node->getTagName().getData(), tag);
}

// The exports a settings text may name: each takes (chart window, number, 0).
constexpr const char* kCallableExports[] = {"SEF_ProcCType"};

}  // namespace

// The return value is the way to tell an unknown word from a known one whose number is 0. A null
// value pointer turns the call into a plain test for the word.
bool LookupKeyword(const std::string& word, int* value) {
  const KeywordTable& table = Keywords();
  const auto found = table.words.find(word);
  if (found == table.words.end()) return false;
  if (value) *value = found->second;
  return true;
}

int KeywordTableUsers() { return Keywords().users; }

}  // namespace scrchart

using namespace scrchart;

BEGIN_MESSAGE_MAP(CChartWrap, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(kChartNotice, OnChartNoticeMessage)
END_MESSAGE_MAP()

CChartWrap::CChartWrap() : m_strModuleDir(GetModuleDir()) { HoldKeywords(); }

// A top-level tool window holding one of the chart library's side windows
// (the chart list or the tool-series tree) over its client area; the
// choice made there comes back as a text that the chart host carries out.
// Closing it hides it.
class CChartSideWnd : public CWnd {
 public:
  // The number is handed to the chart library as the message its side window sends back, with a
  // CString pointer in lParam.
  static constexpr UINT kChoice = WM_USER + 301;
  CChartSideWnd(CChartWrap* host, int kind) : host_(host), kind_(kind) {}
  ~CChartSideWnd() override {
    // The window is destroyed here, while this class's WindowProc is still in place, and it takes
    // the library's inner window with it.
    if (m_hWnd) DestroyWindow();
  }
  // The window opens 4 pixels to the right of the given rectangle and level with its top: for a
  // chart ending at x 800 with top 100 it lies at 804,100 and measures 220 by 360. It has no owner
  // window, so the host has to destroy it itself.
  bool Make(const char* title, const RECT& beside) {
    constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, title, kStyle, beside.right + 4, beside.top, 220, 360,
                  nullptr, nullptr))
      return false;
    return m_hWnd != nullptr;
  }
  // The inner window can be made only after this one exists, as it needs it for a parent. The
  // sizes that arrive during creation therefore find no inner window, and the explicit Fit makes
  // up for them.
  void Hold(HWND inner) {
    inner_ = inner;
    Fit();
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kChoice:
        // The text belongs to the sender and is passed on during the message, so nothing here
        // keeps the pointer.
        if (const auto* text = reinterpret_cast<const CString*>(lParam); text && host_)
          host_->ChooseInSideWindow(kind_, text->GetString());
        return 0;
      case WM_SIZE:
        Fit();
        break;
      case WM_CLOSE:
        // Returning without the base handler keeps the window alive. ShowSideWindow then shows the
        // same window again with its contents and position.
        ShowWindow(SW_HIDE);
        return 0;
      default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  void Fit() {
    if (!inner_ || !m_hWnd) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::SetWindowPos(inner_, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER);
  }

  CChartWrap* host_;
  int kind_;
  HWND inner_ = nullptr;
};

// Kind 0 is the chart list and kind 1 the tool-series tree. Each has one slot in m_pSide, filled
// on the first request and reused after that. The result is 1 when the window is on screen and 0
// for another kind, a missing chart or export, or a failed creation.
int CChartWrap::ShowSideWindow(int kind) {
  if (kind < 0 || kind > 1 || !m_hChart) return 0;
  std::unique_ptr<CChartSideWnd>& side = m_pSide[kind];
  // A slot can hold an object whose window has already been destroyed; the handle test sends that
  // case on to a fresh build, which replaces the old object.
  if (side && side->m_hWnd) {
    side->ShowWindow(SW_SHOW);
    ::SetWindowPos(side->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
  }
  using MakeSide = HWND (*)(HWND, const char*, int, int, const char*, int, int, const LOGFONT*);
  auto make = ChartExport<MakeSide>(kind == 0 ? "SEF_GetChartList" : "SEF_GetToolSeries");
  if (!make) return 0;
  RECT beside{};
  ::GetWindowRect(m_hChart, &beside);
  side = std::make_unique<CChartSideWnd>(this, kind);
  if (!side->Make(platform::Utf8ToSjis(kind == 0 ? "チャート一覧" : "指標一覧").c_str(), beside)) {
    side.reset();
    return 0;
  }
  // The list's command texts name their number after a bar, as the chart
  // host's function calls read them; the tree's series texts are the
  // kind, the key and the name, between bars.
  const HWND inner = make(side->m_hWnd, "|", static_cast<int>(CChartSideWnd::kChoice), 0, "", 0, 0, nullptr);
  if (!inner) {
    // Dropping the object also destroys the empty frame, and the next request starts from scratch.
    side.reset();
    return 0;
  }
  side->Hold(inner);
  return 1;
}

// A choice handler set in m_sideChoice takes over completely. Without one, a text from the chart
// list is run as a function call and one from the series tree adds a series; their results are not
// passed back to the side window.
void CChartWrap::ChooseInSideWindow(int kind, const std::string& text) {
  if (m_sideChoice) {
    m_sideChoice(kind, text);
    return;
  }
  if (kind == 0) {
    int number = 0;
    CallChartFunction(text.c_str(), &number);
  } else {
    AddSeries(text.c_str());
  }
}

HWND CChartWrap::SideWindow(int kind) const {
  return kind >= 0 && kind <= 1 && m_pSide[kind] ? m_pSide[kind]->m_hWnd : nullptr;
}

CChartWrap::~CChartWrap() {
  // The side windows hold windows of the chart library: they go first.
  for (auto& side : m_pSide) side.reset();
  // The handler is reset and dropped while the chart window and its library still exist, because
  // CloseChart further down takes both away.
  if (m_pDataHandler) m_pDataHandler->ResetAll();
  m_pDataHandler.reset();
  m_pFormat.reset();
  CloseChart();
  m_pSizeRect.reset();
  ReleaseKeywords();
}

// Both handles are cleared, so a second call does nothing. The IsWindow test covers a chart window
// that was already destroyed along with its parent.
void CChartWrap::CloseChart() {
  // The chart window's code lives in the library: the window goes first.
  if (m_hChart && ::IsWindow(m_hChart)) ::DestroyWindow(m_hChart);
  m_hChart = nullptr;
  if (m_hLibrary) platform::FreeModule(m_hLibrary);
  m_hLibrary = nullptr;
}

BOOL CChartWrap::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  return CWnd::PreCreateWindow(cs);
}

void CChartWrap::PostNcDestroy() {
  // Hosts made through CreateChartHostWnd have the flag cleared and are deleted by their owner;
  // deleting them here as well would free them twice.
  if (m_bAutoDelete) delete this;
}

// The chart is built inside WM_CREATE through the virtual OnCreateHost. A result of 0 becomes -1,
// which makes the whole window creation fail, so whatever OnCreateHost reads must be set before
// CreateEx is called.
int CChartWrap::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  return OnCreateHost(nullptr) ? 0 : -1;
}

void CChartWrap::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A size can arrive before the chart exists or after it failed to load; m_rcClient then keeps
  // its former value.
  if (!m_hChart) return;
  ::SetWindowPos(m_hChart, nullptr, 0, 0, cx, cy, SWP_NOOWNERZORDER);
  m_rcClient = RECT{0, 0, cx, cy};
}

void CChartWrap::OnPaint() {
  CPaintDC dc(this);
  PaintHost(&dc);
}

void CChartWrap::PaintHost(CDC* dc) {
  // Nothing is painted until SetSizeRect has stored a rectangle.
  if (!m_pSizeRect) return;
  const RECT& r = *m_pSizeRect;
  dc->FillSolidRect(&r, RGB(200, 200, 200));
  CPen pen(PS_SOLID, 1, RGB(200, 200, 200));
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(r.left, r.top);
  dc->LineTo(r.right, r.top);
  dc->LineTo(r.right, r.bottom);
  dc->LineTo(r.left, r.bottom);
  dc->LineTo(r.left, r.top);
  // The former pen goes back before the local one is destroyed, since a GDI object must not be
  // deleted while it is selected into a device context.
  dc->SelectObject(old);
}

// The background is left alone, which avoids a flash of erased area under the chart.
BOOL CChartWrap::OnEraseBkgnd(CDC*) { return FALSE; }

// The message map binds this fixed method; the virtual call inside lets derived hosts handle a
// notice first and pass the rest up.
LRESULT CChartWrap::OnChartNoticeMessage(WPARAM wParam, LPARAM lParam) { return OnChartNotice(wParam, lParam); }

LRESULT CChartWrap::OnChartNotice(WPARAM wParam, LPARAM lParam) {
  if (!m_pSink) return 0;
  return m_pSink->OnChartCommand(m_hLibrary, static_cast<intptr_t>(wParam), static_cast<intptr_t>(lParam));
}

int CChartWrap::SetOptionFlags(int flags) {
  m_nOptionFlags = flags;
  return 1;
}

int CChartWrap::GetOptionFlags() { return m_nOptionFlags; }

// Derived hosts put their own kind of handler into m_pDataHandler and then call up to here, where
// the existing one is kept. The call has to come before the window is created, because
// LoadChartEnv gives 0 without a handler.
int CChartWrap::CreateDataHandler() {
  if (!m_pDataHandler) m_pDataHandler = std::make_unique<CCvtDataHandler>(this);
  return 1;
}

// Reads both display flags from the chart. If the chart cannot be reached, ChartFlag returns
// before touching its argument and the stored flags stay as they were.
int CChartWrap::RefreshShowFlags(int) {
  ChartFlag(1, 0, &m_bShowOrder);
  ChartFlag(2, 0, &m_bShowPosition);
  return 1;
}

int CChartWrap::OnLinkerResponse(int, CZBCrtDataLinker* linker, int) {
  if (m_hWnd && m_hChart && linker && m_pDataHandler) return m_pDataHandler->OnReceive(linker);
  return 0;
}

// The chart and the data handler are pointed at the same window and message. CreateChart sets the
// host itself as receiver, which is how chart notices reach OnChartNotice; a later call with
// another window redirects them.
int CChartWrap::SetCallBackPoint(HWND window, UINT message, int param) {
  if (auto set = ChartExport<decltype(&SEF_SetCallBackPoint)>("SEF_SetCallBackPoint"))
    set(m_hChart, window, message, param);
  if (m_pDataHandler) m_pDataHandler->SetCallBackPoint(window, message, param);
  return 1;
}

// The sink is stored even when the result is 0, so a caller without a unit can still use this to
// set or clear it. The host does not delete the sink.
int CChartWrap::SetNotifySink(ICodeCtrl* sink, _ST_CRT_UNIT* unit) {
  m_pSink = sink;
  if (!unit || !m_pDataHandler) return 0;
  return m_pDataHandler->PrepareRequests(this, unit);
}

// Only the sink knows the code; without a sink or a condition the result is 0.
int CChartWrap::TrCodeOf(int, int request, _ST_CRT_CF* condition) {
  return m_pSink && condition ? m_pSink->GetTrCode(0, request, condition) : 0;
}

// Null entries are skipped, and an empty list still counts as success. The -1 is the same last
// argument LoadScreenHandlerEnv passes.
int CChartWrap::AddScreenHandlers(const std::vector<const _ST_CRT_CF*>* list) {
  if (!list || !m_pDataHandler) return 0;
  for (const _ST_CRT_CF* condition : *list)
    if (condition) m_pDataHandler->AddScrHandler(*condition, this, -1);
  return 1;
}

// The result is written only when the export exists. The return value is 1 in either case, so a
// caller should preset *result to notice a missing export.
int CChartWrap::SActForce(const CString* a, int b, int c, void** result) {
  if (auto act = ChartExport<decltype(&SEF_SActForce)>("SEF_SActForce"))
    if (result) *result = act(m_hChart, a, b, c);
  return 1;
}

// FromHandlePermanent returns an object only if one is already attached to the handle, and the
// cast yields null for a window of another class. Callers therefore have to treat null as a normal
// answer, also after the chart window has gone.
CIWnd* CChartWrap::ChartInterface() const {
  if (!m_hChart || !::IsWindow(m_hChart)) return nullptr;
  return dynamic_cast<CIWnd*>(CWnd::FromHandlePermanent(m_hChart));
}

int CChartWrap::DrawPreview(HDC dc, RECT* rect) {
  CIWnd* chart = ChartInterface();
  return chart ? chart->PrintTo(dc, rect) : 0;
}

// The text is "number|number|name": "2|15|RSI" calls the export with 2, 15 and "RSI". If one of
// the three fields cannot be read, nothing is added. Because atoi is used, a field that is not a
// number counts as 0.
int CChartWrap::AddSeries(const char* text) {
  if (!text) return 0;
  // Tokens are taken from a private copy, which leaves the caller's text unchanged.
  std::string copy = text;
  CStrTok tok(copy.data(), "|");
  std::string a, b, name;
  if (!tok.GetNextToken(a) || !tok.GetNextToken(b) || !tok.GetNextTrimmed(name)) return 0;
  auto add = ChartExport<decltype(&SEF_AddSeries)>("SEF_AddSeries");
  if (!m_hChart || !add) return 0;
  add(m_hChart, std::atoi(a.c_str()), std::atoi(b.c_str()), name.c_str());
  WriteLog(1, "ChartWrap", "CChartWrap::AddSeries", __LINE__, "series added:%s|%s|%s", a.c_str(), b.c_str(),
           name.c_str());
  return 1;
}

// The text is "export|number": "SEF_ProcCType|3" ends in SEF_ProcCType(chart, 3, 0). The result
// tells whether the call was made, not what the export returned.
int CChartWrap::CallChartFunction(const char* text, int* number) {
  if (!text) return 0;
  std::string copy = text;
  CStrTok tok(copy.data(), "|");
  std::string function, count;
  if (!tok.GetNextTrimmed(function) || !tok.GetNextToken(count) || function.empty()) return 0;
  const int value = std::atoi(count.c_str());
  // The number is handed out before the name is checked, so the caller receives it even when the
  // function is refused or absent.
  if (number) *number = value;
  bool allowed = false;
  // The name comes from a text, while the cast below fixes one signature. Only listed exports are
  // known to have it; calling another one through this pointer type would be undefined behaviour.
  // A new entry in the list must take the same three arguments.
  for (const char* name : kCallableExports) allowed = allowed || function == name;
  if (!allowed) {
    WriteLog(0, "ChartWrap", "CChartWrap::CallChartFunction", __LINE__, "Fail! [%s] is no chart function to call",
             function.c_str());
    return 0;
  }
  auto call = ChartExport<int (*)(HWND, int, int)>(function.c_str());
  if (!m_hChart || !call) return 0;
  call(m_hChart, value, 0);
  return 1;
}

int CChartWrap::ProcDType(int a, int b) {
  auto proc = ChartExport<decltype(&SEF_ProcDType)>("SEF_ProcDType");
  if (!proc) return 0;
  proc(m_hChart, a, b);
  return 1;
}

// State 3 asks for the overlays to be drawn anew. Bit 1 stands for orders and bit 2 for positions,
// so with both shown the mask is 3 and with positions alone it is 2. Other states are accepted
// without action.
int CChartWrap::OnChartState(int kind, int) {
  if (kind == 3 && m_pDataHandler)
    return m_pDataHandler->RefreshOverlays((m_bShowOrder ? 1 : 0) | (m_bShowPosition ? 2 : 0), 1);
  return 1;
}

int CChartWrap::GetChartWnd(HWND* out) {
  if (out) *out = m_hChart;
  return 1;
}

// The message is sent, not posted, so data behind lParam has to live only until this returns.
int CChartWrap::NotifyChart(LPARAM lParam) {
  if (m_hChart) ::SendMessage(m_hChart, kChartNotice, kChartOperation, lParam);
  return 1;
}

int CChartWrap::ExCallLSEx(int number, const CString* text) {
  auto call = ChartExport<decltype(&SEF_ExCallLSEx)>("SEF_ExCallLSEx");
  if (!call) return 0;
  call(m_hChart, number, text);
  return 1;
}

int CChartWrap::SendChartMessage(const MSG* message) {
  if (message && m_hChart) ::SendMessage(m_hChart, message->message, message->wParam, message->lParam);
  return 1;
}

// The result is 1 with or without a handler. The unit may be null: ReloadCondition passes none,
// while UpdateCondition passes the unit it is about to request, and that is the one difference
// between the two.
int CChartWrap::ResetData(_ST_CRT_UNIT* unit) {
  if (!m_pDataHandler) return 1;
  m_pDataHandler->ReactivateSeries(unit);
  m_pDataHandler->ResetAll();
  return 1;
}

int CChartWrap::PassSymbolList(const std::vector<const _ST_CRT_CF*>* list) {
  if (m_pDataHandler) m_pDataHandler->ApplySymbolList(list);
  return 1;
}

int CChartWrap::RequestAll() {
  if (m_pDataHandler) m_pDataHandler->ResetAutoHandlers();
  return 1;
}

int CChartWrap::ReloadCondition(_ST_CRT_UNIT* unit) {
  ResetData(nullptr);
  // The reset has already happened at this point, so a call with a null unit empties the data and
  // requests nothing new.
  if (!m_pDataHandler || !unit) return 0;
  return m_pDataHandler->RequestData(this, unit);
}

int CChartWrap::UpdateCondition(_ST_CRT_UNIT* unit) {
  ResetData(unit);
  if (!m_pDataHandler || !unit) return 0;
  return m_pDataHandler->RequestData(this, unit);
}

// Works only in request mode 1, the number of the word MANUAL in the environment's request
// attribute.
int CChartWrap::LoadData(int a, const char* file, const char* attribute, const char* value) {
  if (!m_pDataHandler || m_pDataHandler->RequestMode() != 1) return 0;
  return m_pDataHandler->LoadData(a, file, attribute, value);
}

int CChartWrap::SaveUserDataEx(CString* out, const char* folder, const char* file, const char* key, const char* head,
                               int indent, int flags) {
  auto save = ChartExport<decltype(&SEF_SaveUserDataEx)>("SEF_SaveUserDataEx");
  if (!save) return 0;
  // A null key becomes an empty text before it reaches the library; the other pointers are passed
  // on as they come.
  const std::string ownKey = key ? key : "";
  save(m_hChart, out, folder, file, ownKey.c_str(), head, indent, flags);
  return 1;
}

// Every value of which other than 1 selects the second flag, positions. With set 0, as the calls
// in this class use it, the current state is read into value. A result of 0 without a chart leaves
// value untouched.
int CChartWrap::ChartFlag(int which, int set, int* value) {
  CIWnd* chart = ChartInterface();
  if (!chart) return 0;
  return chart->ShowTradeData(which == 1 ? 1 : 2, set, value);
}

int CChartWrap::ChartCommand(int command, void* data) {
  CIWnd* chart = ChartInterface();
  if (!chart) return 0;
  return chart->OrderCmd(command, data);
}

// Settings are gathered from all children first, since ChartConfig and the others may stand in any
// order and the chart needs them together. Only then is the chart created, and the data handlers
// start last because they work on it. If an element occurs twice, the later one replaces the
// values of the earlier.
int CChartWrap::LoadChartEnv(CComNode* root) {
  if (!root) return 0;
  m_strLibrary = root->getParam("module").getData();
  m_strEntry = root->getParam("method").getData();
  if (!root->getChildNode()) return 0;
  for (CComNode* child = root->getChildNode(); child; child = child->getNextNode()) {
    if (SameTag(child, "ChartDataHandler")) {
      LoadDataHandlerEnv(child);
    } else if (SameTag(child, "ChartReceiveCode")) {
      std::string text = child->getParam("value").getData();
      CStrTok tok(text.data(), "|");
      // The codes are joined with OR: "1|4|8" gives the mask 13. The mask starts at 0 for each
      // element, so a second ChartReceiveCode replaces the first.
      int mask = 0, bit = 0;
      while (tok.GetNextInt(bit)) mask |= bit;
      m_nReceiveMask = mask;
    } else if (SameTag(child, "ChartFormatHandler")) {
      // A format element that is empty or cannot be read stops the loading before any chart is
      // made, and the window creation fails with it.
      if (!child->getChildNode()) return 0;
      m_pFormat = std::make_unique<CCvtFormat>();
      if (!m_pFormat->Read(child->getChildNode())) return 0;
    } else if (SameTag(child, "ChartConfig")) {
      m_strSymbolDir = child->getParam("symbol-dir").getData();
      m_strStylePath = child->getParam("style-path").getData();
    }
  }
  if (!CreateChart()) return 0;
  // Without a data handler the result is 0 even though the chart has been created; the failed
  // window creation then leads to its removal.
  return m_pDataHandler && m_pDataHandler->StartHandlers(this) ? 1 : 0;
}

void CChartWrap::LoadDataHandlerEnv(CComNode* element) {
  if (!m_pDataHandler) return;
  // A missing or unknown request word gives mode 0, the same as AUTO.
  m_pDataHandler->SetRequestMode(KeywordOf(element->getParam("request")));
  m_pDataHandler->SetMultiOnce(std::atoi(element->getParam("multionce").getData()));
  CComNode* requestSet = nullptr;
  CComNode* trCodes = nullptr;
  CComNode* spec = nullptr;
  CComNode* multiOnce = nullptr;
  CComNode* screenHandler = nullptr;
  // The children are only collected here and loaded below, which fixes the loading order whatever
  // their order in the file. Of repeated elements the last one wins, and a missing one is passed
  // on as null.
  for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) {
    if (SameTag(child, "ChartRequestSet")) requestSet = child;
    else if (SameTag(child, "ChartTRCodeInfo")) trCodes = child;
    else if (SameTag(child, "ChartSHSpec")) spec = child;
    else if (SameTag(child, "ChartSHMultiOnce")) multiOnce = child;
    else if (SameTag(child, "ChartScreenHandler")) screenHandler = child;
  }
  m_pDataHandler->LoadRequestSet(requestSet);
  m_pDataHandler->LoadTrCodeInfo(trCodes);
  m_pDataHandler->LoadSHSpec(spec);
  m_pDataHandler->LoadSHMultiOnce(multiOnce);
  // The screen handler is read after the request set, codes and specs are in place, and only in
  // mode 0; in other modes the element is ignored.
  if (m_pDataHandler->RequestMode() == 0 && screenHandler) LoadScreenHandlerEnv(screenHandler);
}

// Builds one condition from the element's attributes. Words go through the keyword table, so
// time-type "HOUR" gives 2 and draw "LINE" gives 1, while unknown words and non-numeric texts read
// by atoi give 0. The caller has already made sure that a data handler exists.
void CChartWrap::LoadScreenHandlerEnv(CComNode* element) {
  _ST_CRT_CF condition;
  ParseIntText(element->getParam("key").getData(), &condition.requestPack);
  condition.exchange = KeywordOf(element->getParam("exchange"));
  condition.market = KeywordOf(element->getParam("market"));
  condition.pricePoint = std::atoi(element->getParam("point").getData());
  condition.timeType = KeywordOf(element->getParam("time-type"));
  // The gaps come from the attributes time-interval0 to time-interval6.
  for (int i = 0; i < 7; ++i) {
    const std::string name = "time-interval" + std::to_string(i);
    condition.timeGap[i] = std::atoi(element->getParam(name.c_str()).getData());
  }
  condition.chartShape = KeywordOf(element->getParam("draw"));
  condition.useSymbol = std::atoi(element->getParam("use-symbol").getData());
  m_pDataHandler->AddScrHandler(condition, this, -1);
}

// Success is judged by m_hChart, which the library's entry fills in, not by a return value. A
// failure gives 0 and travels through LoadChartEnv to OnCreate; a library loaded by then is freed
// when the host is destroyed.
int CChartWrap::CreateChart() {
  // The engine control's window must be known already; CreateChartHostWnd stores it before
  // creating the host.
  if (!m_hControl || !CWnd::FromHandle(m_hControl)) return 0;
  // Without a user's folder the chart gets none (a bare "\\" would put the
  // user's files at the top of the file system).
  char user[256] = {};
  // The buffer starts zeroed and one byte is held back from the limit, so the text stays
  // terminated.
  m_strUserDir = Get_UserDir(user, 255) && user[0] ? std::string(user) + "\\" : std::string();
  const std::string style = m_strModuleDir + m_strStylePath;
  const std::string configured = static_cast<const char*>(GetCfgValue("FILE", "Chart", ""));
  // The configured path and the default are both taken relative to the module's folder.
  m_strConfigFile = m_strModuleDir + (configured.empty() ? std::string("Sys/crtsys.ini") : configured);
  m_hLibrary = platform::LoadModule(m_strLibrary);
  if (m_strEntry.empty()) m_strEntry = "SEF_CreateChartEx";
  // The entry's name may come from the environment file, but it is called with the signature of
  // SEF_CreateChartEx, so a replacement must take exactly the same arguments.
  auto create = ChartExport<decltype(&SEF_CreateChartEx)>(m_strEntry.c_str());
  if (m_hLibrary && create) {
    const CString userFolder(m_strUserDir.c_str());
    // The chart lies in the host window, so that it moves with the host.
    create(&m_hChart, m_hWnd, 1, m_strModuleDir.c_str(), m_strConfigFile.c_str(), style.c_str(), "", "",
           m_strUserDir.empty() ? nullptr : &userFolder);
  } else {
    WriteLog(0, "ChartWrap", "CChartWrap::CreateChart", __LINE__, "Fail! chart library [%s] entry [%s]",
             m_strLibrary.c_str(), m_strEntry.c_str());
  }
  if (!m_hChart) return 0;
  // From here on the chart's notices arrive at this host. The two flags are read next so that the
  // first notice 8 is compared with the chart's real state instead of with defaults.
  SetCallBackPoint(m_hWnd, kChartNotice, 0);
  ChartFlag(1, 0, &m_bShowOrder);
  ChartFlag(2, 0, &m_bShowPosition);
  return 1;
}

int CChartWrap::GetSaveLoadVersion() {
  CIWnd* chart = ChartInterface();
  return chart ? chart->GetSaveLoadVersion(0) : 0;
}

int CChartWrap::LookupHostValue(int item) {
  // No value table is attached to the hosts of this module.
  (void)item;
  return 0;
}

int CChartWrap::AskSinkValue(const char* text) { return m_pSink ? m_pSink->ToInt(text) : 0; }

IUXControl* CChartWrap::GetHostControl() { return nullptr; }

int CChartWrap::OnCreateHost(void*) { return 1; }

void CChartWrap::SetSizeRect(int x, int y, int width, int height) {
  // Allocated on the first size; the null pointer before that is what tells PaintHost to draw
  // nothing.
  if (!m_pSizeRect) m_pSizeRect = std::make_unique<RECT>();
  *m_pSizeRect = RECT{x, y, width, height};
}

// ---- CChartWrapWnd

CChartWrapWnd::CChartWrapWnd() : m_pLinker(new CZBCrtDataLinker) {}

CChartWrapWnd::~CChartWrapWnd() {
  // The linker leaves the data manager before the host goes.
  m_pLinker->Detach();
  // The linker is reference counted, so the host gives up its own reference and does not delete
  // the object.
  m_pLinker->Release();
  m_pLinker = nullptr;
}

// Runs within WM_CREATE, so a missing or unusable environment file makes CreateEx fail.
int CChartWrapWnd::OnCreateHost(void*) { return LoadEnvFile(); }

int CChartWrapWnd::LoadEnvFile() {
  CComXML xml;
  const std::string path = m_strModuleDir + m_strEnvPath;
  // The empty name is tested separately, because the joined path would then be just the module
  // folder.
  if (m_strEnvPath.empty() || !xml.loadXML(path.c_str())) {
    WriteLog(0, "ChartWrap", "CChartWrapWnd::LoadEnvFile", __LINE__, "Fail! chart environment [%s]", path.c_str());
    return 0;
  }
  CComNode* root = xml.getRoot();
  if (!SameTag(root, "ChartEnv")) return 0;
  return LoadChartEnv(root);
}

void CChartWrapWnd::PaintHost(CDC* dc) { dc->Rectangle(10, 10, 100, 100); }

LRESULT CChartWrapWnd::OnChartNotice(WPARAM wParam, LPARAM lParam) {
  // On notice 8 both flags are compared with the chart's. A chart that cannot be reached leaves
  // now equal to stored, which counts as no change. If orders go from 1 to 0, RefreshOverlays(1,
  // 0) is followed by command 99 with kind 1; switching them on only refreshes.
  if (wParam == 8 && m_pDataHandler) {
    for (int which = 1; which <= 2; ++which) {
      int& stored = which == 1 ? m_bShowOrder : m_bShowPosition;
      int now = stored;
      ChartFlag(which, 0, &now);
      if (now == stored) continue;
      stored = now;
      if (now) {
        m_pDataHandler->RefreshOverlays(which, 1);
      } else {
        m_pDataHandler->RefreshOverlays(which, 0);
        // The command receives a pointer to this local copy, so the loop counter cannot be altered
        // through it.
        int kind = which;
        ChartCommand(99, &kind);
      }
    }
  }
  if (wParam == 9 && m_pLinker) m_pLinker->SendBareRequest();
  // Notices handled above are passed on as well, so the sink sees each one that reaches this
  // method.
  return CChartWrap::OnChartNotice(wParam, lParam);
}

namespace {

// The host's rectangle from the first ExtraData field
// "switch;left;top;right;bottom"; negative numbers become 0.
RECT RectOfExtraData(const std::string& field) {
  RECT rect{0, 0, 0, 0};
  std::string copy = field;
  CStrTok tok(copy.data(), ";");
  std::string part;
  // A switch of 0, or a missing one, gives the empty rectangle whatever follows it.
  if (!tok.GetNextTrimmed(part) || std::atoi(part.c_str()) == 0) return rect;
  int values[4] = {0, 0, 0, 0};
  // "1;10;20;310;220" gives 10, 20, 310, 220. Fields that are missing stay 0, so "1;-5;20" gives
  // 0, 20, 0, 0.
  for (int& value : values) {
    if (!tok.GetNextTrimmed(part)) break;
    ParseIntText(part.c_str(), &value);
    if (value < 0) value = 0;
  }
  return RECT{values[0], values[1], values[2], values[3]};
}

}  // namespace

// Everything the host needs is stored before CreateEx, because the environment file is read and
// the chart built inside that call. From "1;10;20;310;220|grid|3" the host gets a window at 10,20
// of 300 by 200 and the option flags 3. The result is 0 if the control has no window or the
// creation fails.
int CreateChartHostWnd(CChartWrapWnd* host, IUXControl* control, const char* environment) {
  if (!host || !control) return 0;
  BSTR extra = nullptr, param = nullptr;
  control->get_ExtraData(&extra);
  control->get_Param(&param);
  host->m_strExtraData = TextOf(extra);
  host->m_strParam = TextOf(param);
  // The texts returned by the control belong to the caller; SysFreeString accepts null.
  SysFreeString(extra);
  SysFreeString(param);
  std::string fields = host->m_strExtraData;
  CStrTok tok(fields.data(), "|");
  std::string rect, unused, options;
  tok.GetNextTrimmed(rect);
  // The second field is read only to reach the third; CCW4FX::OnChartNotice takes it from
  // m_strExtraData as the name of the receiving control.
  tok.GetNextTrimmed(unused);
  tok.GetNextTrimmed(options);
  host->m_rcPlaced = RectOfExtraData(rect);
  int flags = 0;
  ParseIntText(options.c_str(), &flags);
  host->m_nOptionFlags = flags;
  host->m_pControl = control;
  // Must be cleared before CreateEx: a failed creation ends in PostNcDestroy, which would
  // otherwise delete a host the caller still owns.
  host->m_bAutoDelete = 0;
  host->m_strEnvPath = environment ? environment : "";
  IOleWindow* ole = nullptr;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&host->m_hControl);
    ole->Release();
  }
  if (!host->m_hControl) return 0;
  const RECT& r = host->m_rcPlaced;
  return host->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        host->m_hControl, reinterpret_cast<HMENU>(static_cast<intptr_t>(kHostChildId)));
}
