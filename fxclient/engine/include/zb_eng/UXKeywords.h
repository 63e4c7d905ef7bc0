#pragma once
// The keywords screen files, style sheets and data specifications write
// flag sets and enumerated values with ("NCS_LEFT | NCS_VCENTER", "string").
// Each list gives both the constant code uses and the table the parser
// reads; a table keeps the order shown, which is the order of lookup.
#include <cstdint>

#define UX_BORDER_KEYWORDS(M) \
  M(BD_LEFT, 1) M(BD_TOP, 2) M(BD_BOTTOM, 8) M(BD_RIGHT, 4) M(BD_ALL, 15) M(BD_RNDLT, 16) M(BD_RNDRT, 32) \
  M(BD_RNDLB, 64) M(BD_RNDRB, 128) M(BD_RNDALL, 240)

#define UX_STYLE_KEYWORDS(M)                                                                               \
  M(NCS_POSLEFT, 0x1) M(NCS_POSTOP, 0x2) M(NCS_POSRIGHT, 0x4) M(NCS_POSBOTTOM, 0x8) M(NCS_POSVCENTER, 0x10) \
  M(NCS_POSHCENTER, 0x20) M(NCS_EXTRIGHT, 0x40) M(NCS_EXTBOTTOM, 0x80) M(NCS_LEFT, 0x1000) M(NCS_TOP, 0x2000) \
  M(NCS_RIGHT, 0x4000) M(NCS_BOTTOM, 0x8000) M(NCS_VCENTER, 0x10000) M(NCS_HCENTER, 0x20000)                 \
  M(NCS_VSCROLL, 0x100) M(NCS_HSCROLL, 0x200) M(NCS_AUTOVSCROLL, 0x400) M(NCS_AUTOHSCROLL, 0x800)             \
  M(NCS_RESZHORI, 0x40000) M(NCS_RESZVERT, 0x80000) M(NCS_RESTORE, 0x100000) M(NCS_MULTILINE, 0x200000)       \
  M(NCS_SHOWPREFIX, 0x400000) M(NCS_WORDELLIPSIS, 0x800000) M(NCS_WORDBREAK, 0x1000000)

#define UX_STYLE_EX_KEYWORDS(M)                                                                              \
  M(NCE_PUSHLIKE, 0x1) M(NCE_TOGGLEBTN, 0x2) M(NCE_DEFBTN, 0x4) M(NCE_SORT, 0x8) M(NCE_DLGALIVE, 0x10)        \
  M(NCE_PASSWORD, 0x20) M(NCE_NUMBER, 0x40) M(NCE_READONLY, 0x80) M(NCE_MULTILINE, 0x100)                      \
  M(NCE_IMGLEFT, 0x200) M(NCE_IMGRIGHT, 0x400) M(NCE_IMGCENTER, 0x800) M(NCE_IMGEXTEND, 0x1000)                \
  M(NCE_IMGCOPY, 0x2000) M(NCE_IMGICON, 0x4000) M(NCE_IMGOVERLAP, 0x8000) M(NCE_ANIMATE, 0x40000)              \
  M(NCE_SIGNTEXT, 0x80000) M(NCE_SIGNMARK, 0x100000) M(NCE_LIKECARD, 0x10000) M(NCE_COMPOSITE, 0x20000)        \
  M(NCE_OWNERDRAW, 0x200000) M(NCE_NOTSAVESIZE, 0x400000)

#define UX_STATE_KEYWORDS(M)                                                                                 \
  M(NST_DISABLE, 0x1) M(NST_VISIBLE, 0x2) M(NST_CHECKED, 0x4) M(NST_MUSOVER, 0x8) M(NST_MUSDOWN, 0x10)        \
  M(NST_TABSTOP, 0x20) M(NST_SGNUPPER, 0x40) M(NST_SGNUP, 0x80) M(NST_SGNEVEN, 0x100) M(NST_SGNDOWN, 0x200)   \
  M(NST_SGNLOWER, 0x400) M(NST_EXPORT, 0x800) M(NST_LOCKEVENT, 0x1000) M(NST_ANIMATE, 0x4000)                 \
  M(NST_CREATED, 0x8000) M(NST_NCCTRL, 0x10000) M(NST_NODRAW, 0x20000) M(NST_SORTDESC, 0x40000)               \
  M(NST_SORTASC, 0x80000)

#define UX_EXPORT_KEYWORDS(M) M(EXP_INPUT, 1) M(EXP_OUTPUT, 2) M(EXP_DRAGIN, 4) M(EXP_DRAGOUT, 8)

// Dialog results of a button's "command-id", the Windows values (the
// constants themselves are the window layer's).
#define UX_DIALOG_RESULT_KEYWORDS(M) \
  M(IDOK, 1) M(IDCANCEL, 2) M(IDABORT, 3) M(IDRETRY, 4) M(IDIGNORE, 5) M(IDYES, 6) M(IDNO, 7)

#define UX_DEFINE_KEYWORD(name, value) inline constexpr int32_t name = value;
UX_BORDER_KEYWORDS(UX_DEFINE_KEYWORD)
UX_STYLE_KEYWORDS(UX_DEFINE_KEYWORD)
UX_STYLE_EX_KEYWORDS(UX_DEFINE_KEYWORD)
UX_STATE_KEYWORDS(UX_DEFINE_KEYWORD)
UX_EXPORT_KEYWORDS(UX_DEFINE_KEYWORD)
#undef UX_DEFINE_KEYWORD

namespace ux {

// One keyword of a table; a table ends with {-1, "END_"}.
struct Keyword {
  int32_t value;
  const char* name;
};

extern const Keyword kBorderKeywords[];
extern const Keyword kStyleKeywords[];
extern const Keyword kStyleExKeywords[];
extern const Keyword kStateKeywords[];
extern const Keyword kExportKeywords[];
extern const Keyword kDialogResultKeywords[];
// "char" 101 ... "user10" 117, the data types of a field format.
extern const Keyword kDataTypeKeywords[];
// "TRUE" 1, "FALSE" 0.
extern const Keyword kTruthKeywords[];

// The value of the first name equal to `name` ignoring case; 0 for a null,
// empty or unknown name.
int32_t LookupKeyword(const char* name, const Keyword* table);
// ORs the keywords of "A | B | ..." (blanks anywhere) into *flags; bits
// already set stay. Nothing happens for a null flags pointer.
void ParseFlagNames(const char* text, int32_t* flags, const Keyword* table);

}  // namespace ux
