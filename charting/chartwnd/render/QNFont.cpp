/*
 * Holds a font description in a LOGFONT and turns it into a GDI font on request. The setters
 * change the description alone, so CreateFont must run afterwards for a change to show. Heights
 * are stored in tenths of a point and become pixels in CreateFont, from the resolution of the DC
 * it is given.
 */
#include "QNFont.h"

#include <cstdio>
#include <cstring>

#include "QNMainProp.h"

CQNFont::CQNFont() {
  const std::string face = GetDefaultGuiFontName();
  std::snprintf(m_logFont.lfFaceName, sizeof m_logFont.lfFaceName, "%s", face.c_str());
  m_logFont.lfCharSet = SHIFTJIS_CHARSET;
  // Tenths of a point, so 9 points.
  m_logFont.lfHeight = 90;
  m_logFont.lfWeight = FW_NORMAL;
  m_logFont.lfQuality = 2;          // proof quality
  m_logFont.lfPitchAndFamily = 18;  // variable pitch, roman family
  CreateFont(nullptr);
}

CQNFont::~CQNFont() = default;

CString CQNFont::SetFaceName(const char* face) {
  CString previous(m_logFont.lfFaceName);
  std::snprintf(m_logFont.lfFaceName, sizeof m_logFont.lfFaceName, "%s", face ? face : "");
  return previous;
}

void CQNFont::SetPointSize(int points) { m_logFont.lfHeight = points * 10; }

int CQNFont::SetWeight(int weight) {
  const int previous = m_logFont.lfWeight;
  m_logFont.lfWeight = weight;
  return previous;
}

// Returns whether the font was bold before, judged by the previous weight: 400 is not, 700 is.
BOOL CQNFont::SetBold(BOOL bold) { return SetWeight(bold ? FW_BOLD : FW_NORMAL) >= 500; }

BOOL CQNFont::SetItalic(BOOL italic) {
  const BOOL previous = m_logFont.lfItalic != 0;
  m_logFont.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
  return previous;
}

void CQNFont::SetFont(const char* face, int points, COLORREF colour, BOOL bold, BOOL italic, BOOL underline) {
  SetFaceName(face);
  SetPointSize(points);
  m_crColor = colour;
  SetBold(bold);
  SetItalic(italic);
  m_logFont.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
}

// Colour and underline keep their present values.
void CQNFont::SetFont(const QNFontSetting& setting) {
  SetFaceName(setting.m_strFaceName.c_str());
  SetPointSize(setting.m_nPointSize);
  SetBold(setting.m_bBold);
  SetItalic(setting.m_bItalic);
}

BOOL CQNFont::CreateFont(CDC* dc) {
  DeleteObject();
  if (dc && dc->IsPrinting()) m_logFont.lfCharSet = DEFAULT_CHARSET;
  LOGFONT lf = m_logFont;
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // Rounds to the nearest pixel: 90 at 96 dpi gives (8640 + 360) / 720 = 12. The minus sign asks
  // for character height, not cell height.
  lf.lfHeight = -((m_logFont.lfHeight * dpi + 360) / 720);
  return CreateFontIndirect(&lf);
}
