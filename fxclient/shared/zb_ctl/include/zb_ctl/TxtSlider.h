#pragma once
// The ticker of a one-line message cell: a child window laid over an
// engine control that slides each new text up from below until it rests in
// view, shows error texts in a box and, on a fatal server error, closes the
// client. Other modules derive their own tickers from it.
#include <cstdint>
#include <mutex>
#include <vector>
#include <string>

#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

struct IUXControl;

#define ZB_CTL_EXPORT __attribute__((visibility("default")))

class ZB_CTL_EXPORT CTxtSlider : public CWnd {
  DECLARE_DYNCREATE(CTxtSlider)

 public:
  // The slide timer and the message that shows the error box.
  static constexpr UINT_PTR kSlideTimer = 100;
  static constexpr UINT kShowMessageBox = 3030;
  // Longest text taken from between the server's tags, in bytes.
  static constexpr size_t kMaxText = 2047;

  CTxtSlider();
  ~CTxtSlider() override;

  // One space and the text, slid in.
  void SetText(const std::string& text);
  // The colours set, then the text as it is, slid in.
  void SetText(const std::string& text, COLORREF background, COLORREF textColour);
  // Keeps the text and code; a text that is not empty gets its box shown
  // (message 3030) once the window handles its messages.
  void PutError(const std::string& text, int code);
  void SetTextColor(COLORREF colour);
  void SetBGColor(COLORREF colour);
  void SetBorderColor(COLORREF colour);
  void SetSpeed(int period) { m_nSpeed = period; }
  void SetMSGType(int type) { m_nMSGType = type; }
  void SetTextFont(CFont* font) { m_pFont = font; }
  void SetParentCtrl(IUXControl* control) { m_pParentCtrl = control; }
  void ModifyStyle(int remove, int add) { m_nStyle = (m_nStyle & ~remove) | add; }

  const std::string& GetText() const { return m_strText; }
  int GetSpeed() const { return m_nSpeed; }
  int GetMSGType() const { return m_nMSGType; }
  int GetErrorCode() const { return m_nErrorCode; }
  bool IsScrolling() const { return m_nScrolling != 0; }
  int GetScrollOffset() const { return m_nOffset; }
  int GetBitmapHeight() const { return m_nBmpHeight; }
  COLORREF GetTextColour() const { return m_crText; }
  COLORREF GetBGColour() const { return m_crBack; }
  CFont* GetTextFont() const { return m_pFont; }

 protected:
  int OnCreate(LPCREATESTRUCT create);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void OnTimer(UINT_PTR id);
  LRESULT OnShowMSGBOX(WPARAM, LPARAM);

  void CreateBitmap();
  void ResetBitmap(int row);
  void UpdateBitmap(bool grow);
  // Prepares the bitmap for drawing a new text; the first row to draw at.
  int MakeScrollBMP(CDC* dc, const CRect& client, bool grow);
  void ResizeBitmap(int width, int height);
  // Draws the text into the rectangle (one line, vertically centred).
  virtual void OnDrawCtrl(CDC* dc, CRect rect);

  COLORREF m_crText = 0xFFFFFFFF;
  COLORREF m_crBorder = 0xFF;
  COLORREF m_crBack = 0;
  std::string m_strText;
  CBitmap* m_pBitmap = nullptr;
  int m_nScrolling = 0;
  int m_nOffset = 0;
  int m_nSpeed = 10;
  int m_nStyle = 1;
  int m_nLastWidth = 0, m_nLastHeight = 0;
  std::recursive_mutex m_lock;
  CFont* m_pFont = nullptr;
  int m_nMSGType = 1;
  int m_nErrorCode = 0;
  IUXControl* m_pParentCtrl = nullptr;
  // The text bitmap's size.
  int m_nBmpWidth = 0, m_nBmpHeight = 0;

 private:
  // A new bitmap of the size, filled with the background colour.
  CBitmap* NewBitmap(int width, int height);
  // The text drawn on the bitmap with its top at `row`.
  void DrawTextAt(int row, const CRect& area);
  // The bitmap made again at the window's size with the current colours
  // and the text at rest.
  void Recolour();

  DECLARE_MESSAGE_MAP()
};

// Creates the ticker's window over the control and keeps the ticker in the
// control's UsrData.
ZB_CTL_EXPORT void CreateTicker(IUXControl* control, CTxtSlider* ticker);
// Colours and font from the control's current style.
ZB_CTL_EXPORT void SetTickerGDI(IUXControl* control, CTxtSlider* ticker);

extern "C" {
ZB_CTL_EXPORT int MSGCtrl_Create(IUXControl* control);
ZB_CTL_EXPORT int MSGCtrl_Update(IUXControl* control);
ZB_CTL_EXPORT int MSGCtrl_ChgRect(IUXControl* control, intptr_t left, intptr_t top, intptr_t width, intptr_t height);
ZB_CTL_EXPORT int MSGCtrl_SysNotic(IUXControl* control, intptr_t code);
ZB_CTL_EXPORT int MSGCtrl_Destroy(IUXControl* control);
}

namespace zb_ctl {

// What a message cell makes of one server text.
struct CellReading {
  bool ignored = false;             // an inquiry confirmation in a cell that drops them
  std::vector<std::string> slides;  // texts slid in, in order
  bool setsText = false;            // the cell's Text becomes the last slide
  std::string errorText;            // the box's text (empty: no box)
  int errorCode = 0;                // 101 after a fatal server error
  bool error = false;               // the cell's Value is cleared
  bool fatal = false;
};

// Reads the server's text `value` for a cell whose Param reads `param`;
// `siteCode` 2 adds the support contact with telephone `phone`.
ZB_CTL_EXPORT CellReading ReadServerText(const std::string& value, int param, int siteCode, const std::string& phone);

// What a box shows of the server's text where a screen has no message
// cell: the error text a message cell would show in its box, otherwise the
// texts it would slide in, one a line (the markers never show).
ZB_CTL_EXPORT std::string ShownServerText(const std::string& value);

}  // namespace zb_ctl
