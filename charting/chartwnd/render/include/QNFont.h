#pragma once
// The chart library's font: a description (face, size in tenths of a point,
// weight, italic, underline, colour) that re-creates its GDI font for the
// DC it draws on, so that a point size maps through that DC's resolution
// (a printer's fonts come out as large on paper as the screen's on screen).
#include <string>

#include "platform/mfc/cstring.h"
#include "platform/mfc/dc.h"

struct QNFontSetting;

class CQNFont : public CFont {
 public:
  // The system's default GUI font at 9 points, weight 400, not italic.
  CQNFont();
  ~CQNFont() override;

  // Each setter changes the description only; CreateFont makes the font.
  CString SetFaceName(const char* face);
  void SetPointSize(int points);
  int SetWeight(int weight);
  BOOL SetBold(BOOL bold);
  BOOL SetItalic(BOOL italic);
  void SetFont(const char* face, int points, COLORREF colour, BOOL bold, BOOL italic, BOOL underline);
  // The face, size, bold and italic of a chart font setting.
  void SetFont(const QNFontSetting& setting);
  // Deletes the font held and creates it for the DC (NULL: the screen); on
  // a printing DC the character set becomes DEFAULT_CHARSET.
  BOOL CreateFont(CDC* dc);

  LOGFONT m_logFont{};  // lfHeight in tenths of a point
  COLORREF m_crColor = 0;
};
