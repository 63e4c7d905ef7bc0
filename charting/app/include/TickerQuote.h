#pragma once
// The quote strip of one ticker row: a window that draws the row's symbols
// one after another in a line that scrolls without end (one step per
// 40 ms tick), with its own data-agent port, the symbols' interest, the
// drag and flick of the line, and the operations behind the row's context
// menu. CQNTickerStatic is the scrolling window with port, timer and mouse;
// CQNTickerQuote adds the format, the symbol list and the drawing.
#include "QnPort.h"
// The engine's headers come before the window layer's Qt.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "TickerModel.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

constexpr UINT WM_QN_TICKER_NOTICE = 0x8ADE;
constexpr UINT_PTR kTickerScrollTimer = 2048;
constexpr UINT kTickerScrollMs = 40;

// The registered window messages of the ticker, by name.
UINT TickerMessage(const char* name);

// What the strip takes from the system, replaceable by tests: the tick
// count of the flick and the scroll timer (set and kill).
struct TickerHooks {
  std::function<DWORD()> tickCount;
  std::function<void(HWND, UINT_PTR, UINT)> setTimer;
  std::function<void(HWND, UINT_PTR)> killTimer;
  // The cursor in screen coordinates; false when it is nowhere.
  std::function<bool(POINT&)> cursor;
};
// Null restores the system's.
void SetTickerHooks(const TickerHooks* hooks);

class CQNTickerStatic : public CStatic {
 public:
  CQNTickerStatic();
  ~CQNTickerStatic() override;

  // The strip's window (child `id` of parent) and its agent port on the
  // default agent, registered with the main frame's notice relay.
  BOOL AttachPort(RECT rect, CWnd* parent, UINT id);
  void StartScroll();
  void PauseScroll();
  void ResumeScroll();

  virtual int OnMouse(int event, UINT flags, int x, int y);
  virtual void Draw(CDC*, BOOL) {}
  virtual void LoadFormat(CArchive&) {}
  virtual void SaveFormat(CArchive&) {}
  virtual void LoadSymbols(CArchive&) {}
  virtual void SaveSymbols(CArchive&) {}
  virtual void OnTradeNotice(int) {}
  virtual void OnQuoteNotice(int) {}
  virtual void OnSnapshotNotice(int) {}
  virtual int GetRequiredHeight() = 0;
  virtual int GetContentWidth() = 0;
  virtual void SetScrollLeftward(BOOL leftward) = 0;
  virtual BOOL IsScrollLeftward() = 0;
  virtual void EditDisplayFields() {}
  virtual void EditFormat() {}
  virtual void EnableInterests(BOOL) {}

  LRESULT OnNotice(WPARAM code, LPARAM data);
  QN2::QnPortWin* Port() const { return port_.get(); }
  int ScrollOffset() const { return scrollOffset_; }
  int DragOffset() const { return dragOffset_; }
  void SetScrollOffset(int offset) { scrollOffset_ = offset; }
  BOOL IsConnected() const { return connected_; }
  BOOL IsDragging() const { return dragging_; }
  BOOL DestroyWindow() override;

  DECLARE_MESSAGE_MAP()
  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return FALSE; }
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnInitializeSymbols(WPARAM, LPARAM);
  void OnDestroy();
  virtual BOOL RegisterInterests() { return FALSE; }
  // The agent forgets every interest when the connection is lost: what
  // the strip held is registered anew after the next connection.
  virtual void ForgetInterests() {}
  // The mouse handling without the client-rectangle test.
  void MouseEvent(int event, UINT flags, int x, int y);
  void SetScrollTimer();
  void KillScrollTimer();
  // The cursor in client coordinates; false when there is none.
  bool CursorInClient(CPoint& point) const;

  int dragOffset_ = 0;
  int scrollOffset_ = 0;
  BOOL dragging_ = FALSE;
  int dragOrigin_ = 0;
  CPoint press_;
  CPoint release_;
  DWORD pressTick_ = 0;
  DWORD releaseTick_ = 0;
  std::unique_ptr<QN2::QnPortWin> port_;
  BOOL connected_ = FALSE;
  BOOL relayed_ = FALSE;
};

class CQNTickerQuote : public CQNTickerStatic {
 public:
  CQNTickerQuote();
  ~CQNTickerQuote() override;

  void Draw(CDC* dc, BOOL live) override;
  void LoadFormat(CArchive& archive) override;
  void SaveFormat(CArchive& archive) override;
  void LoadSymbols(CArchive& archive) override;
  void SaveSymbols(CArchive& archive) override;
  void OnTradeNotice(int handle) override;
  void OnSnapshotNotice(int handle) override;
  int GetRequiredHeight() override;
  int GetContentWidth() override { return contentWidth_; }
  void SetScrollLeftward(BOOL leftward) override { format_.leftward = leftward ? 1 : 0; }
  BOOL IsScrollLeftward() override { return format_.leftward != 0; }
  void EditDisplayFields() override;
  void EditFormat() override;
  void EnableInterests(BOOL on) override;

  // The list read from TickerData.SDT (valid symbols only) and the one
  // from Default.Dat (every pair).
  void LoadSymbolPairs(const TickerPairs& pairs);
  void SetSymbols(const TickerPairs& pairs);
  BOOL AddSymbol(const CString& code, const CString& name);
  BOOL RemoveSymbol(const CString& code);
  CString GetSymbolAtPoint(POINT screenPoint) const;
  CString GetHotSymbolLabel(POINT screenPoint) const;
  CString GetSymbolLabel(const CString& code) const;
  CString GetValueText(const TickerSymbol& symbol, int field) const;
  COLORREF GetValueColor(const TickerSymbol& symbol, int field);
  void RequestInterests();
  BOOL ReleaseInterests();
  void MeasureContent(CDC* dc);

  TickerFormat& Format() { return format_; }
  const std::vector<TickerSymbol>& Symbols() const { return list_.Symbols(); }
  const TickerSymbolList& List() const { return list_; }
  const CString& HotCode() const { return hotCode_; }
  BOOL WidthDirty() const { return widthDirty_; }
  void MarkWidthDirty() { widthDirty_ = TRUE; }
  // The codes that hold interest at the agent port.
  const std::set<std::string>& Interests() const { return interests_; }

 protected:
  BOOL RegisterInterests() override;
  void ForgetInterests() override { interests_.clear(); }

 private:
  struct Fonts;
  // Replaces the list; the interests of the symbols that left it go.
  void ReplaceList(const std::function<void()>& replace);
  void ReleaseInterest(const std::string& code);
  COLORREF SignColor(double value);
  CString ValuesText(const TickerSymbol& symbol) const;
  int ItemExtent(CDC* dc, Fonts& fonts, const TickerSymbol& symbol) const;
  void DrawLabel(CDC* dc, Fonts& fonts, const TickerSymbol& s, int& x, bool forward);
  void DrawArrow(CDC* dc, const TickerSymbol& s, int& x, bool forward, int width);
  void DrawValues(CDC* dc, Fonts& fonts, const TickerSymbol& s, int& x, bool forward);
  void HoverTest(CDC* dc, Fonts& fonts, const TickerSymbol& s, int x, bool forward, int cursorX, int height);

  TickerFormat format_;
  TickerSymbolList list_;
  CString hotCode_, hotName_;
  BOOL widthDirty_ = TRUE;
  int contentWidth_ = 0;
  CString bidText_, askText_, midText_;
  std::set<std::string> interests_;
};
