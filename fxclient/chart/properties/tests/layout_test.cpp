// The text lookup, the number test, the cell grid and the tokenizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVPLayout.h"
#include "KVPTokenizer.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

// Accepted is an optional single minus, then digits with at most one dot. After a minus the dot
// may come first, so "-.5" passes while ".5" does not, and a lone "-" counts. Exponents and
// trailing letters give 0, as do empty text and a null pointer.
TEST(KvpLayout, NumberStrings) {
  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {{"", 0},    {".", 0},    {"-", 1},    {"-5", 1},  {"--5", 0},  {"0.25", 1}, {"1.2.3", 0},
                        {"12", 1},  {"-3.5", 1}, {"-.5", 1},  {"5.", 1},  {".5", 0},   {"1-2", 0},  {"1e5", 0},
                        {"12a", 0}, {"007", 1},  {"-0.", 1}};
  for (const Case& c : cases) {
    CString text(c.text);
    EXPECT_EQ(IsNumberString(&text), c.number) << '"' << c.text << '"';
  }
  EXPECT_EQ(IsNumberString(nullptr), 0);
}

TEST(KvpLayout, PositionsOnTheCellGrid) {
  const _ST_POS_INFO p{3, 4, 0, 0};
  struct Case {
    const char* what;
    _ST_POS_INFO got, want;
  };
  // Arguments run row, then column. A column step is 12.5 cells and a row step 2.1, so row 1,
  // column 2 from (3, 4) gives x = 3 + 25 = 28 and y = 4 + 2.1 = 6.1. The GetPosInfoD results fit
  // the same steps with the offset cut to whole cells: 2.1 * 12.5 = 26.25 becomes 26, hence x =
  // 26.5.
  const Case cases[] = {
      {"drop-down kind", GetPosInfo(p, 1, 2, 5), {28, 6.1, 12, 10}},
      {"plot kind", GetPosInfo(p, 1, 2, 6), {28, 6.1, 12, 1.6}},
      {"label", GetPosInfo(p, 0, 0, -1), {3, 4, 12, 1.6}},
      {"whole-cell offsets", GetPosInfoD(p, 1.5, 0.5, -1), {9, 7, 12, 1.6}},
      {"column 2.1", GetPosInfoD({0.5, 0.5, 0, 0}, 0, 2.1, 25), {26.5, 0.5, 12, 1.6}},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.got.x, c.want.x) << c.what;
    EXPECT_DOUBLE_EQ(c.got.y, c.want.y) << c.what;
    EXPECT_DOUBLE_EQ(c.got.cx, c.want.cx) << c.what;
    EXPECT_DOUBLE_EQ(c.got.cy, c.want.cy) << c.what;
  }
}

TEST(KvpLayout, CellsBecomePixelsTruncated) {
  struct Case {
    CSize cell;
    _ST_POS_INFO pos;
    CRect want;  // left, top, width, height
  };
  // Cell units times cell size, with the fraction dropped: 2.1 * 13 = 27.3 gives 27 and 1.6 * 13 =
  // 20.8 gives 20, where rounding would give 21.
  const Case cases[] = {
      {{7, 13}, {2, 2.1, 12, 1.6}, {14, 27, 84, 20}},
      {{7, 13}, {1, 2, 10, 1.6}, {7, 26, 70, 20}},
      {{6, 11}, {0.5, 0.5, 0.5, 0.5}, {3, 5, 3, 5}},
      {{0, 0}, {5, 5, 5, 5}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const CRect r = GetFontRect(c.cell, c.pos);
    EXPECT_EQ(r, c.want) << "cell " << c.cell.cx << "x" << c.cell.cy << " at " << c.pos.x << "," << c.pos.y;
  }
  // Unlike GetFontRect, these results hold real right and bottom edges: column 2 starts at 10 + 2
  // * 90 = 190 and ends at 280. The height varies with the last argument, here 18, 200 and 21
  // pixels.
  EXPECT_EQ(GetRect(CPoint(10, 20), 1, 2, -1), CRect(190, 49, 280, 67));
  EXPECT_EQ(GetRect(CPoint(0, 0), 0, 0, 1), CRect(0, 0, 90, 200));
  EXPECT_EQ(GetRect(CPoint(0, 0), 2, 0, 13), CRect(0, 52, 90, 73));
}

TEST(KvpLayout, TheCellIsTheLetterH) {
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = 12;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  const CSize h = GetFontSize(static_cast<CWnd*>(nullptr), &font);
  EXPECT_GT(h.cx, 3);
  EXPECT_GE(h.cy, 12);
  const CSize hh = GetFontSize(static_cast<HWND>(nullptr), &font, "HH");
  EXPECT_EQ(hh.cx, 2 * h.cx);
  EXPECT_EQ(hh.cy, h.cy);
}

// The tokenizer works inside the caller's buffer, so the text is taken by value and passed as
// writable memory. A terminator left behind would show up as an embedded NUL, which std::string
// keeps.
std::vector<std::string> Tokens(std::string text, const char* delimiters) {
  CTokenizer t(text.data(), delimiters);
  std::vector<std::string> out;
  CString token;
  while (t.NextToken(token)) out.emplace_back(token.GetString());
  EXPECT_EQ(text.find('\0'), std::string::npos) << "the text is restored";
  return out;
}

TEST(KvpTokenizer, KeepsEmptyTokens) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> want;
  };
  // Each delimiter character ends a token, so n delimiters give n + 1 tokens: the line with a
  // space, a comma, CR and LF yields five, the last two empty. Empty text still yields one empty
  // token.
  const Case cases[] = {
      {"a,b", ",", {"a", "b"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a,", ",", {"a", ""}},
      {"", ",", {""}},
      {"1250101 0,150.5\r\n", ", \r\n", {"1250101", "0", "150.5", "", ""}},
      {"abc", "", {"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text, c.delimiters), c.want) << '"' << c.text << '"';
}

TEST(KvpTokenizer, Numbers) {
  std::string text = "12x,1.5e2,oops";
  CTokenizer t(text.data(), ",");
  int n = -1;
  double d = -1;
  // The return value tells whether a token was left, not whether it was numeric: "oops" still
  // returns true and stores 0. Conversion reads the leading number, so "12x" gives 12.
  ASSERT_TRUE(t.NextInt(&n));
  EXPECT_EQ(n, 12);
  ASSERT_TRUE(t.NextDouble(&d));
  EXPECT_DOUBLE_EQ(d, 150);
  ASSERT_TRUE(t.NextInt(&n));
  EXPECT_EQ(n, 0) << "a token that is no number";
  n = 7;
  EXPECT_FALSE(t.NextInt(&n));
  EXPECT_EQ(n, 7) << "used up: the out value is left";
}

// A chart window that answers the text lookup as the chart library does.
class TextWnd : public CWnd {
 public:
  std::vector<std::string> asked;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kvp::kTextLookupMsg && wParam == kvp::kTextLookupCode) {
      // One string is used both ways: the key comes in and the answer overwrites it. An unknown
      // key stays as it was and still gets 1, so the return value doesn't reveal a miss.
      auto* key = reinterpret_cast<std::string*>(lParam);
      asked.push_back(*key);
      if (*key == "D-20003") *key = "Teilen";
      else if (*key == "P-10006") key->clear();
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(KvpLayout, GlobalStringsComeFromTheChartWindow) {
  TextWnd chart;
  ASSERT_TRUE(chart.CreateEx(0, nullptr, "chart", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  struct Case {
    const char* what;
    HWND window;
    const char* key;
    const char* want;
  };
  const Case cases[] = {
      {"known key", chart.m_hWnd, "D-20003", "Teilen"},
      {"empty answer", chart.m_hWnd, "P-10006", "default"},
      {"unknown key", chart.m_hWnd, "X-99999", "default"},
      {"no window at all", nullptr, "D-20003", "default"},
  };
  for (const Case& c : cases) {
    CString key(c.key), text("default");
    GetGlobalStr(c.window, key, text);
    EXPECT_EQ(std::string(text.GetString()), c.want) << c.what;
  }
  {
    kvp::ChartScope scope(chart.m_hWnd);
    EXPECT_EQ(std::string(kvp::Text("D-20003", "Select Share").GetString()), "Teilen")
        << "without a handle the running entry point's chart answers";
    {
      // A null scope hides the outer window instead of falling back to it.
      kvp::ChartScope inner(nullptr);
      EXPECT_EQ(kvp::ChartHandle(), nullptr);
    }
    EXPECT_EQ(kvp::ChartHandle(), chart.m_hWnd) << "an inner scope puts the outer window back";
  }
  EXPECT_EQ(kvp::ChartHandle(), nullptr);
  chart.DestroyWindow();
}

}  // namespace
