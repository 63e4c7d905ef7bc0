#pragma once
// Font enumeration over the fonts Qt knows (EnumFontFamiliesEx). Without
// a face name every family is given once (its regular style); with one,
// each style of that family (scalable faces, their own weights) or each
// size (bitmap faces, lfHeight the negative pixel height at 96 pixels per
// inch). Scalable faces count as TrueType (TRUETYPE_FONTTYPE), the others
// as raster fonts; the character set is the Japanese one. The callback
// answers 0 to stop; the last answer is returned.
#include "platform/mfc/dc.h"

constexpr DWORD RASTER_FONTTYPE = 0x0001, DEVICE_FONTTYPE = 0x0002, TRUETYPE_FONTTYPE = 0x0004;

struct ENUMLOGFONTEXA {
  LOGFONT elfLogFont;
  char elfFullName[64];
  char elfStyle[32];
  char elfScript[32];
};
struct NEWTEXTMETRICA {
  LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth,
      tmWeight;
  BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
  UINT ntmSizeEM;
};
struct NEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
};
using FONTENUMPROCA = int (*)(const ENUMLOGFONTEXA* font, const NEWTEXTMETRICEXA* metrics, DWORD fontType,
                              LPARAM param);
int EnumFontFamiliesEx(HDC dc, const LOGFONT* match, FONTENUMPROCA proc, LPARAM param, DWORD flags);
