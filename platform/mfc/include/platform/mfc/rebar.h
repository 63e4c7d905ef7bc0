#pragma once
// A rebar: a control bar whose bands stand one below the other, each band
// holding one child window at the band's child size. The bands are
// reached by the classic band messages (RB_INSERTBAND, RB_GETBANDCOUNT,
// RB_GETBANDINFO, RB_SETBANDINFO); a band's child is moved to the band's
// place whenever the bands or the rebar's width change. With
// RBS_AUTOSIZE the rebar takes the height of its bands (its widget's
// minimum height follows), and RBS_BANDBORDERS puts a 2-pixel etched line
// between bands. A band with RBBS_GRIPPERALWAYS has a gripper of
// kGripperWidth pixels at its left. Other band styles are kept unchanged.
#include <vector>

#include "platform/mfc/styles.h"
#include "platform/mfc/wnd.h"

constexpr UINT RB_INSERTBANDA = WM_USER + 1, RB_DELETEBAND = WM_USER + 2, RB_SETBANDINFOA = WM_USER + 6,
               RB_GETBANDCOUNT = WM_USER + 12, RB_GETBANDINFOA = WM_USER + 29;
constexpr UINT RB_INSERTBAND = RB_INSERTBANDA, RB_SETBANDINFO = RB_SETBANDINFOA, RB_GETBANDINFO = RB_GETBANDINFOA;
constexpr UINT RBBIM_STYLE = 0x0001, RBBIM_COLORS = 0x0002, RBBIM_TEXT = 0x0004, RBBIM_IMAGE = 0x0008,
               RBBIM_CHILD = 0x0010, RBBIM_CHILDSIZE = 0x0020, RBBIM_SIZE = 0x0040, RBBIM_BACKGROUND = 0x0080,
               RBBIM_ID = 0x0100;
constexpr UINT RBBS_BREAK = 0x0001, RBBS_FIXEDSIZE = 0x0002, RBBS_CHILDEDGE = 0x0004, RBBS_HIDDEN = 0x0008,
               RBBS_NOVERT = 0x0010, RBBS_FIXEDBMP = 0x0020, RBBS_VARIABLEHEIGHT = 0x0040,
               RBBS_GRIPPERALWAYS = 0x0080, RBBS_NOGRIPPER = 0x0100;
constexpr DWORD RBS_TOOLTIPS = 0x0100, RBS_VARHEIGHT = 0x0200, RBS_FIXEDORDER = 0x0800;
constexpr DWORD CBRS_TOP = 0x2800;  // CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM

// The band record of the band messages; cbSize is the classic record's
// size (80) or this record's own.
struct REBARBANDINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fStyle;
  COLORREF clrFore;
  COLORREF clrBack;
  char* lpText;
  UINT cch;
  int iImage;
  HWND hwndChild;
  UINT cxMinChild;
  UINT cyMinChild;
  UINT cx;
  void* hbmBack;
  UINT wID;
  UINT cyChild;
  UINT cyMaxChild;
  UINT cyIntegral;
  UINT cxIdeal;
  LPARAM lParam;
  UINT cxHeader;
};
using REBARBANDINFO = REBARBANDINFOA;
constexpr UINT kReBarBandInfoSize = 80;

class CReBar : public CWnd {
  DECLARE_DYNAMIC(CReBar)
 public:
  static constexpr int kGripperWidth = 8;
  static constexpr int kBandBorder = 2;

  // A child window (WS_CHILD in `style`) or a window of its own that the
  // caller places (without WS_CHILD).
  virtual BOOL Create(CWnd* parent, DWORD rebarStyle, DWORD style, UINT id);
  // The rebar's width and the height its bands take.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  // Where band `index`'s child goes, in the rebar's client area.
  CRect BandChildRect(int index) const;
  int GetBandCount() const { return static_cast<int>(bands_.size()); }
  DWORD GetReBarStyle() const { return rebarStyle_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // Moves every band's child to its place and, with RBS_AUTOSIZE, fits the
  // rebar's height.
  void LayoutBands();
  // The grippers and band borders, drawn after the rebar's own painting.
  void PaintBands();

 private:
  struct Band {
    UINT style = 0;
    HWND child = nullptr;
    UINT cxMinChild = 0, cyMinChild = 0, cx = 0, id = 0;
    LPARAM lParam = 0;
  };
  LRESULT InsertBand(int index, const REBARBANDINFOA* info);
  LRESULT GetBandInfo(int index, REBARBANDINFOA* info) const;
  LRESULT SetBandInfo(int index, const REBARBANDINFOA* info);
  int LeftOf(const Band& band) const;
  std::vector<Band> bands_;
  DWORD rebarStyle_ = 0;
  bool laying_ = false;
};
