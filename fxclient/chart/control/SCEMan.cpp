#include "SCEMan.h"

#include <cstdlib>

#include "SFService.h"

namespace {

struct DecodeWord {
  const char* word;
  int value;
};

constexpr DecodeWord kDecodeWords[] = {
    // series kinds
    {"_INDICATOR", 0}, {"_CANDLE", 1}, {"_SIGNAL", 2}, {"_STRATEGY", 3}, {"_NONTIME", 4}, {"_ACCUMVOL", 6},
    // unit keys
    {"_FIX", 1}, {"_SPE", 2},
    // plot kinds
    {"_PLOTLINE", 0}, {"_SIMPLEBAR", 1}, {"_CANDLEBAR", 2}, {"_NEWS", 3}, {"_ORDER", 4}, {"_KAGI", 5},
    {"_RENKO", 6}, {"_PNF", 7}, {"_TLB", 8}, {"_REVC", 9}, {"_SIDEBAR", 10},
    // line-plot, simple-bar and accumulated-volume styles
    {"_PL_LINE", 0}, {"_PL_STICK", 1}, {"_PL_POINT", 2}, {"_SB_STICK", 0}, {"_SB_BAR", 1}, {"_SB_FILL", 2},
    {"_AV_BAR", 0}, {"_AV_FILLBAR", 1}, {"_AV_LINE", 2},
    // non-time kinds
    {"_NT_REVC", 0}, {"_NT_TLB", 0}, {"_NT_KAGI", 0}, {"_NT_PNF", 0},
    // value types
    {"_SINT", 0}, {"_UINT", 1}, {"_SDBL", 2}, {"_UDBL", 3}, {"_S64I", 4}, {"_U64I", 5}, {"_CHAR", 6},
    {"_STR", 7}, {"_BOOL", 8}, {"_SSYM", 9}, {"_KEYVAL", 10},
    // placement
    {"_BASE_POS", 0}, {"_LEFT_SHARE", 1}, {"_RIGHT_SHARE", 2}, {"_LEFT_ADD", 3}, {"_RIGHT_ADD", 4},
    {"_BASE_SHARE", 5}, {"_NEW_PANEL", 6},
    // pen styles
    {"_SOLID", 0}, {"_DASH", 1}, {"_DOT", 2}, {"_DASHDOT", 3}, {"_DASHDOTDOT", 4}, {"_NULL", 5},
    // insert direction
    {"_INSDIR_DN", 0}, {"_INSDIR_UP", 1},
};

CSCEMan* g_pMan = nullptr;
int g_nManRefs = 0;

}  // namespace

CSCEMan::CSCEMan() : m_mapDecode(10) {
  m_mapDecode.InitHashTable(17);
  for (const DecodeWord& d : kDecodeWords) m_mapDecode.SetAt(d.word, d.value);
}

CSCEMan::~CSCEMan() = default;

int CSCEMan::GetDecodeInfo(const char* word, int& value) const {
  int found = 0;
  if (!word || !m_mapDecode.Lookup(word, found)) return 0;
  value = found;
  return 1;
}

CSCEMan* GetSCEMan() {
  if (!g_pMan) g_pMan = new CSCEMan;
  ++g_nManRefs;
  return g_pMan;
}

void ReleaseSCEMan() {
  if (g_nManRefs-- > 1) return;
  delete g_pMan;
  g_pMan = nullptr;
  g_nManRefs = 0;
}

namespace {
// The library's own reference, taken on the first lookup.
CSCEMan* g_pDecodeMan = nullptr;
}  // namespace

int SF_GetDecodeInfo(const char* word, int& value) {
  if (!word) return 0;
  if (word[0] == '_' && word[1] != '\0') {
    if (!g_pDecodeMan) g_pDecodeMan = GetSCEMan();
    return g_pDecodeMan->GetDecodeInfo(word, value);
  }
  value = std::atoi(word);
  return 1;
}
