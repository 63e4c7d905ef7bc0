#pragma once
// The style records that property objects hold and draw functions read.
// Every record is owned by the property object that holds it; its accessor
// hands out a pointer into that object. Colours are DWORDs in the GDI
// layout 0x00BBGGRR; "valid" words say whether the value next to them
// applies.
#include <string>

#include "platform/mfc/coll.h"
#include "platform/wintypes.h"

class CFont;
struct LOGFONT;

// A pen: GDI pen style, width in pixels, colour.
struct _ST_PENSTYLE {
  int style = 0;
  int weight = 1;
  DWORD clr = 0;
};

struct _ST_FILLSTYLE {
  int valid = 0;
  int fill = 0;
  DWORD clr = 0;
  double alpha = 0;  // opacity of the alpha-blended shapes
};

// Bars of up and down periods.
struct _ST_BARSTYLE {
  DWORD clrUL = 0;   // up line
  DWORD clrUBG = 0;  // up background
  DWORD clrDL = 0;   // down line
  DWORD clrDBG = 0;  // down background
  int useUBG = 0;    // 1 fills up bars
  int useDBG = 0;    // 1 fills down bars
  int pstyle = 0;
  int pweight = 1;
  double extra = 0;  // given by the price properties; no group writes it
};

// One plotted line or mark of a plot or series.
struct _ST_SINGLESTYLE {
  std::string tag;  // kept and copied only
  int draw = 0;     // drawing kind, read from a decode word such as "_SOLID"
  int style = 0;
  int weight = 1;
  DWORD clr = 0;
  int useSB = 0;  // separate up and down colours
  DWORD clrSBUp = 0;
  DWORD clrSBDn = 0;
  double alpha = 0;
};

// A numbered sequence drawn by a line study.
struct _ST_SEQ_STYLE {
  std::string name;
  std::string exp;
  std::string note;
  int interval = 0;
  int showValid = 0;
  int show = 0;
  CArray<double, double> values;
  CArray<double, double> defaults;
};

// Text: the font object is owned by the record.
struct _ST_FONTSTYLE {
  _ST_FONTSTYLE() = default;
  _ST_FONTSTYLE(const _ST_FONTSTYLE& other);
  _ST_FONTSTYLE& operator=(const _ST_FONTSTYLE& other);
  virtual ~_ST_FONTSTYLE();
  // Replaces the font by one made from `font`, or from the default GUI
  // font (default character set) when null; no font when it cannot be made.
  void SetFont(const LOGFONT* font);

  CFont* font = nullptr;
  DWORD clr = 255;
};

// Line extension.
struct _ST_EXTEND_STYLE {
  int lextValid = 0;
  int rextValid = 0;
  int lext = 0;
  int rext = 0;
  int snapValid = 0;
  int snap = 0;
};

// Flags of a line study or plot. Drawn unless ignore is set or show is 0
// while show valid is set.
struct _ST_FLAGSTYLE {
  int globalValid = 0;
  int global = 0;
  int anchorValid = 0;
  int anchor = 0;
  int showValid = 0;
  int show = 0;
  int ignore = 0;
  int uptextValid = 0;
  int uptext = 0;
  int percentValid = 0;
  int percent = 0;
  int imageValid = 0;  // the pattern object's; no group saves the image
  int image = 0;
};

// The user scale.
struct _ST_MINMAX_VAL {
  int userType = 0;
  double userMax = 0;
  double userMin = 0;
};
static_assert(sizeof(_ST_MINMAX_VAL) == 24);

// Three values kept for the indicator plug-in.
struct _ST_AXIS_INFO {
  double value[3] = {0, 0, 0};
};
