#pragma once
// Device contexts and drawing objects over QPainter.
//
// A window's CPaintDC and CClientDC draw on the window's back buffer (a
// QImage at the client size) that its widget shows; a memory DC
// (CreateCompatibleDC + SelectObject of a CBitmap) draws on the bitmap's
// own pixels (platform/gdi). Raster operations R2_XORPEN/R2_NOT and
// PATINVERT/DSTINVERT/SRCINVERT are done as XOR, so rubber bands drawn
// twice vanish. Colours are COLORREF (0x00BBGGRR).
#include <memory>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"

class QImage;
class QPainter;
class QPainterPath;
class QFont;
class CWnd;
class CDC;

// Pen styles, brush hatches, background modes, raster operations, text
// formats and the stock objects.
// Dashed pens of width 1 draw GDI's cosmetic patterns (dash 18/6, dot 3/3,
// dash-dot 9/6/3/6, dash-dot-dot 9/3/3/3/3/3); PS_ALTERNATE sets every
// other pixel.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
              PS_INSIDEFRAME = 6, PS_ALTERNATE = 8;
// Polygon fill modes.
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16, R2_NOTXORPEN = 10;
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                PATCOPY = 0x00F00021, PATINVERT = 0x005A0049, DSTINVERT = 0x00550009, BLACKNESS = 0x00000042,
                WHITENESS = 0x00FF0062, NOTSRCCOPY = 0x00330008;
constexpr UINT DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
               DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
               DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000, DT_PATH_ELLIPSIS = 0x4000;
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
              DEFAULT_GUI_FONT = 17, SYSTEM_FONT = 13, ANSI_VAR_FONT = 12;
constexpr int LOGPIXELSX = 88, LOGPIXELSY = 90, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14,
              NUMCOLORS = 24;
// Text alignment (SetTextAlign): the x given to TextOut is the left end,
// the right end or the middle of the text; the y its top, its bottom or
// its baseline.
constexpr UINT TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
// Device capabilities of printers: the whole paper and where the printable
// area (HORZRES x VERTRES) starts on it, in device pixels.
constexpr int PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113,
              RASTERCAPS = 38, SIZEPALETTE = 104;
constexpr int RC_PALETTE = 0x0100;
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
constexpr UINT BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
               EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9, BF_LEFT = 0x1,
               BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF;
// Frame controls (DrawFrameControl): push buttons.
constexpr UINT DFC_BUTTON = 4, DFCS_BUTTONPUSH = 0x0010, DFCS_PUSHED = 0x0200;
constexpr int FW_NORMAL = 400, FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1, SHIFTJIS_CHARSET = 128, ANSI_CHARSET = 0;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = 0;

// System colours (GetSysColor).
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
              COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
              COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
              COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
              COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
              COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
              COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW, COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
COLORREF GetSysColor(int index);

struct LOGFONT {
  LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  char lfFaceName[32];
};
using LOGFONTA = LOGFONT;
struct TEXTMETRIC {
  LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth,
      tmWeight;
};

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  ~CGdiObject() override;
  void* m_hObject = nullptr;  // the object itself (HGDIOBJ) for GDI objects, an HBITMAP for bitmaps
  void* GetSafeHandle() const { return QnSafeMember(this, &CGdiObject::m_hObject); }
  operator HGDIOBJ() const { return m_hObject; }
  virtual BOOL DeleteObject();
  static CGdiObject* FromHandle(HGDIOBJ handle);

 protected:
  CGdiObject() = default;
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  int m_style = PS_SOLID, m_width = 1;
  COLORREF m_color = 0;
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int hatch, COLORREF color);
  BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
  static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
  operator HBRUSH() const { return m_hObject; }
  COLORREF m_color = 0;
  int m_hatch = -1;  // -1 solid
  bool m_null = false;
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  CFont();
  ~CFont() override;
  BOOL CreateFontIndirect(const LOGFONT* font);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, const char* faceName);
  // Size in tenths of a point.
  BOOL CreatePointFont(int pointSize10, const char* faceName, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* font) const;
  const QFont& Font() const;
  LOGFONT m_log{};

 private:
  std::unique_ptr<QFont> font_;
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  CBitmap() = default;
  // From the current resource module's BITMAP resource; FALSE when missing.
  BOOL LoadBitmap(UINT id);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL Attach(HBITMAP bitmap);
  HBITMAP Detach();
  int GetBitmap(BITMAP* info) const;
  CSize GetBitmapDimension() const;
  // The pixels as 32-bit values 0x00RRGGBB, rows top first: at most
  // `bytes` bytes; the number of bytes copied (0 for no bitmap).
  DWORD GetBitmapBits(DWORD bytes, void* bits) const;
  // Writes pixels in the same form back; the number of bytes taken.
  DWORD SetBitmapBits(DWORD bytes, const void* bits);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  BOOL DeleteObject() override;
};

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
// A palette of two entries, as a container hands its colours to an object
// it hosts (IOleObject::SetColorScheme): its background, then its text.
struct BackgroundAndTextScheme {
  BackgroundAndTextScheme(COLORREF background, COLORREF textColour)
      : head{0x300, 2, {Entry(background)}}, text(Entry(textColour)) {}
  LOGPALETTE* Palette() { return &head; }
  static PALETTEENTRY Entry(COLORREF c) {
    return PALETTEENTRY{static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                        static_cast<BYTE>((c >> 16) & 0xFF), 0};
  }
  LOGPALETTE head;
  PALETTEENTRY text;  // the palette's second entry, right after the first
};
using HPALETTE = void*;

// A logical palette: the entries it was made with. Drawing is true colour,
// so selecting and realising a palette changes no pixel.
class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  CPalette() = default;
  BOOL CreatePalette(const LOGPALETTE* palette);
  // The 256 colours of a halftone palette (a 6 x 6 x 6 cube and greys).
  BOOL CreateHalftonePalette(CDC* dc);
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  operator HPALETTE() const { return m_hObject; }
  BOOL DeleteObject() override;
  std::vector<PALETTEENTRY> m_entries;
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  CRgn();
  ~CRgn() override;
  BOOL CreateRectRgn(int l, int t, int r, int b);
  BOOL CreateRectRgnIndirect(const RECT* rect) { return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b);
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
  // The pixels inside the polygon (ALTERNATE or WINDING fill); a polygon is
  // closed on its first point.
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  BOOL PtInRegion(POINT p) const;
  int GetRgnBox(RECT* rect) const;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC();
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;      // this object, for code that passes HDCs
  HDC m_hAttribDC = nullptr;
  // Set on a DC that prints (a printer or its preview); painters scale pens
  // and fonts on it.
  BOOL m_bPrinting = FALSE;
  BOOL IsPrinting() const { return m_bPrinting; }
  HDC GetSafeHdc() const { return QnSafeMember(this, &CDC::m_hDC); }
  operator HDC() const { return m_hDC; }
  static CDC* FromHandle(HDC hdc) { return static_cast<CDC*>(hdc); }

  // Draws on the image (not owned); a DC without one measures only.
  void AttachImage(QImage* image);
  QImage* Image() const { return image_; }
  // Null when there is nothing to draw on. Code that draws with the painter
  // itself may change its clip: the DC reads it again afterwards.
  QPainter* Painter();
  // One-pixel solid lines and solid fills are written straight into a
  // 32-bit image's pixels where QPainter would give the same pixels (no
  // opacity, antialiasing or transform beyond a whole-pixel shift, a clip of
  // at most one rectangle). On by default; off, everything is drawn through
  // QPainter (tests compare the two pictures).
  void SetDirectPixels(BOOL on) {
    directPixels_ = on != FALSE;
    directKnown_ = false;
  }
  BOOL GetDirectPixels() const { return directPixels_; }

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int saved);

  CGdiObject* SelectObject(CGdiObject* object);
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
  CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush))); }
  CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font))); }
  CBitmap* SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap))); }
  CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const { return pen_; }
  CBrush* GetCurrentBrush() const { return brush_; }
  CFont* GetCurrentFont() const { return font_; }

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return textColor_; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return bkColor_; }
  int SetBkMode(int mode);
  int GetBkMode() const { return bkMode_; }
  int SetROP2(int mode);
  int GetROP2() const { return rop2_; }
  UINT SetTextAlign(UINT flags);
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const { return origin_; }
  CPoint OffsetViewportOrg(int dx, int dy) { return SetViewportOrg(origin_.x + dx, origin_.y + dy); }
  CPoint SetWindowOrg(int x, int y);
  void DPtoLP(POINT* points, int count = 1) const;
  void LPtoDP(POINT* points, int count = 1) const;
  void DPtoLP(RECT* rect) const { DPtoLP(reinterpret_cast<POINT*>(rect), 2); }
  void LPtoDP(RECT* rect) const { LPtoDP(reinterpret_cast<POINT*>(rect), 2); }
  int GetDeviceCaps(int index) const;
  // Makes GetDeviceCaps answer `value` for `index`, as the device behind a
  // printer DC does (a 1-bit printer, 600 pixels per inch...).
  void SetDeviceCaps(int index, int value);

  // Stretch modes are remembered; stretching always interpolates smoothly
  // when the picture shrinks.
  int SetStretchBltMode(int mode) { return std::exchange(stretchMode_, mode); }
  int GetStretchBltMode() const { return stretchMode_; }
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();

  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(const RECT* rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(const RECT* rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int SelectClipRgn(CRgn* region);
  // The clip combined with the region (device units, as SelectClipRgn
  // takes it) by RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF; RGN_COPY selects it.
  int ExtSelectClipRgn(CRgn* region, int mode);
  int GetClipBox(RECT* rect) const;

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h);
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Ellipse(const RECT* rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  void FillRect(const RECT* rect, CBrush* brush);
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(const RECT* rect, CBrush* brush);
  void InvertRect(const RECT* rect);
  void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
  // A push button's face and its two-pixel raised border, or sunken with
  // DFCS_PUSHED; FALSE for other kinds.
  BOOL DrawFrameControl(RECT* rect, UINT type, UINT state);
  void DrawFocusRect(const RECT* rect);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  BOOL BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h);
  // Fills the region with the selected brush.
  BOOL PaintRgn(CRgn* region);
  // Paths: from BeginPath to EndPath the line and shape calls (MoveTo,
  // LineTo, Polyline, Polygon, Rectangle, Ellipse) outline a path instead
  // of drawing. FillPath fills the closed path's inside with the brush,
  // alternate rule, no outline, and discards the path. FALSE without a
  // path (FillPath before EndPath included).
  BOOL BeginPath();
  BOOL EndPath();
  BOOL FillPath();
  // Whether a point or any part of a rectangle lies inside the clipping
  // area (the surface itself when nothing clips).
  BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
  BOOL RectVisible(const RECT* rect) const;

  // Texts are Shift-JIS.
  BOOL TextOut(int x, int y, const char* text, int count);
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count, int* widths);
  int DrawText(const char* text, int count, RECT* rect, UINT format);
  // Text whose tabs move on to the next tab stop: none given, every eight
  // average character widths; one, a stop every that many pixels; more,
  // those positions. Stops count from tabOrigin. The width and height of
  // the text drawn.
  CSize TabbedTextOut(int x, int y, const char* text, int count, int tabCount, const int* tabStops, int tabOrigin);
  CSize TabbedTextOut(int x, int y, const CString& text, int tabCount, const int* tabStops, int tabOrigin) {
    return TabbedTextOut(x, y, text, text.GetLength(), tabCount, tabStops, tabOrigin);
  }
  int DrawText(const CString& text, RECT* rect, UINT format) { return DrawText(text, text.GetLength(), rect, format); }
  CSize GetTextExtent(const char* text, int count) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
  // What BitBlt copies from this DC: its image; a window's DC gives what
  // the window shows, its child controls included.
  virtual QImage SourceImage();

 protected:
  void ApplyPen(QPainter& p) const;
  void ApplyRop(QPainter& p) const;
  void ApplyBrush(QPainter& p) const;
  template <typename Draw>
  BOOL FilledShape(Draw draw);
  void Begin();
  void End();
  // The painter for drawing done here (leaves the known clip alone).
  QPainter* Active();
  // Where the pixels can be written directly (see SetDirectPixels): the
  // painter's whole-pixel shift and the device rectangle drawing is clipped to.
  struct DirectTarget {
    unsigned char* bits;
    long long stride;
    int dx, dy;
    int left, top, right, bottom;  // device pixels, right and bottom excluded
  };
  bool Direct(DirectTarget& target);
  // QPainter::fillRect(x, y, w, h) of an opaque colour; false when it has to
  // go through the painter.
  bool FillDirect(int x, int y, int w, int h, COLORREF color);
  QImage* image_ = nullptr;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QImage> own_;  // a memory DC's 1x1 image before a bitmap is selected
  CPen* pen_ = nullptr;
  CBrush* brush_ = nullptr;
  CFont* font_ = nullptr;
  CBitmap* bitmap_ = nullptr;
  std::unique_ptr<QImage> bitmapSurface_;
  COLORREF textColor_ = 0;
  COLORREF bkColor_ = 0xFFFFFF;
  int bkMode_ = OPAQUE;
  std::vector<std::pair<int, int>> deviceCaps_;
  int rop2_ = R2_COPYPEN;
  int stretchMode_ = BLACKONWHITE;
  CPalette* palette_ = nullptr;
  UINT textAlign_ = 0;
  CPoint origin_;
  CPoint pos_;
  struct Saved;
  std::vector<Saved> saved_;
  std::unique_ptr<CRgn> clip_;
  // The path being outlined (open) or ended and waiting for FillPath.
  std::unique_ptr<QPainterPath> path_;
  bool pathOpen_ = false;
  QPainterPath* OpenPath() const { return pathOpen_ ? path_.get() : nullptr; }
  bool directPixels_ = true;
  // What Direct found, read when first needed after a change of the
  // painter's transform or clip; unusable when the clip is not one
  // rectangle or the painter does more than shift whole pixels.
  bool directKnown_ = false, directUsable_ = false;
  DirectTarget direct_{};
};

// Gradient fills of rectangles: each mesh entry names the vertex at the
// upper left and the one at the lower right; colours are 16-bit components
// (byte x 256). Always present.
struct TRIVERTEX {
  LONG x, y;
  USHORT Red, Green, Blue, Alpha;
};
struct GRADIENT_RECT {
  ULONG UpperLeft, LowerRight;
};
constexpr ULONG GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1;
BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode);
// Draws a packed DIB (platform::DibImage) stretched onto the DC's
// rectangle; the number of source rows drawn, 0 on failure. Only the
// source copy raster operation is done.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Reads `lines` rows from `start` (counted from the bottom for a bottom-up
// header) of the bitmap into bits in the header's format: 24 or 32 bits
// per pixel, rows padded to 4 bytes. With null bits only the header's
// size fields are filled. The number of rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

// The window's back buffer for one WM_PAINT (clipped to the invalid area).
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};
  HWND m_hWnd;
  // The rectangles the invalid area is made of (within m_ps.rcPaint, their
  // bounding rectangle): a window may paint each alone instead of all
  // that lies between them.
  std::vector<RECT> m_parts;
};

// The window's back buffer outside WM_PAINT; shown when the DC goes.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
  QImage SourceImage() override;
  HWND m_hWnd;
};

// The whole window, its frame included, as a source. Drawing goes to the
// client area, or for a window that draws its own non-client area to the
// whole window (origin at its top-left corner).
class CWindowDC : public CClientDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;
  QImage SourceImage() override;

 private:
  bool whole_ = false;
};
