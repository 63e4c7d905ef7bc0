#pragma once
// The installed font faces as the board's font name box sees them, through
// a seam tests replace with a fixed set.
#include <functional>
#include <string>
#include <vector>

struct QuoteFontFace {
  std::string name;  // Shift-JIS
  int charSet = 0;   // 128 Japanese, 0 Western
  bool raster = false;
  bool trueType = false;
};

using QuoteFontFaceSource = std::function<std::vector<QuoteFontFace>()>;

// Replaces the source (empty: the system's fonts); returns the previous one.
QuoteFontFaceSource SetQuoteFontFaceSource(QuoteFontFaceSource source);
std::vector<QuoteFontFace> QuoteInstalledFaces();
// The character set of the user interface's font, whose faces are listed.
constexpr int kQuoteInterfaceCharSet = 128;
