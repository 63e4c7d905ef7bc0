// A page's clipboard texts (symbol rows, link formulas with and without a
// header, cell values), the splitting of a pasted symbol list and pasting
// rows only after the page's own row copy.
#include "BoardFixture.h"
#include "qntest/QtApplication.h"

#include <cstring>

#include "platform/mfc/clipboard.h"

namespace {

QNTEST_QT_APPLICATION();

// Kinds of the value columns. The symbol is grid column 1, so the close is column 2 and the open
// column 3 in the selections below.
enum : int { kClose = 10, kOpen = 11 };

class Clip : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    SymbolsPageTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so this one has to
    // look at `page` before using it.
    if (!page) return;
    SetColumns(page, {kClose, kOpen});
  }
  // Returns "<closed>" when the clipboard cannot be opened, to tell that from an empty text. The
  // data handle still belongs to the clipboard and is therefore unlocked but not freed.
  static std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<closed>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      const char* bytes = static_cast<const char*>(GlobalLock(data));
      // The block may be larger than its text, so the length ends at the first NUL, or at the
      // block's size if there is none.
      text = bytes ? std::string(bytes, strnlen(bytes, GlobalSize(data))) : "";
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  // SetClipboardData needs a movable block and takes ownership of it, so it is unlocked first and
  // not freed here. The extra byte is the NUL that CF_TEXT ends with.
  static void PutClipboardText(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  // The stored codes, which can differ from what the grid shows: NK50F is displayed as NKTVL.
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const QuoteRowInfo& row : page->rows) codes.push_back(row.symbol.str());
    return codes;
  }
  // The item name as the link formulas write it, without spaces.
  std::string Item(int kind) const {
    CString item = FGetEnglishItem(page->Kind(kind));
    item.Remove(' ');
    return item.str();
  }
};

TEST_F(Clip, CopiesMakeTheirTexts) {
  SetSymbols(page, {"USDJPY", "", "Majors", "EURJPY"});
  page->PutValue(3, 1, 1.5);
  ASSERT_FALSE(Item(kClose).empty());
  const std::string close = Item(kClose), open = Item(kOpen);
  struct Case {
    UINT command;
    LONG c1, r1, c2, r2;
    std::string text;
  };
  // A row copy ends each row with a bar, blank rows included. Link formulas skip rows without a
  // valid symbol, so rows 1 to 4 give two lines and rows 2 to 3 give nothing; lines are parted by
  // \n with none at the end. Values carry twelve decimals, end in \r\n and keep an empty line for
  // a blank row.
  const std::vector<Case> cases = {
      {35029, -1, 1, -1, 3, "USDJPY||Majors|"},
      {35037, 2, 1, 3, 4,
       "=KTDDE|'USDJPY'!'" + close + "'\t=KTDDE|'USDJPY'!'" + open + "'\t\n=KTDDE|'EURJPY'!'" + close + "'\t=KTDDE|'EURJPY'!'" +
           open + "'\t"},
      {35038, 2, 1, 2, 2, quotetest::Sjis("現在値") + "\t\n=KTDDE|'USDJPY'!'" + close + "'\t"},
      {35037, 2, 2, 2, 3, ""},
      {35041, 3, 1, 3, 2, "1.500000000000\t\r\n\t\r\n"},
      {35041, 1, 1, 1, 1, "USDJPY\t\r\n"},
  };
  for (const Case& c : cases) {
    page->grid.Grid()->SetSelection(c.c1, c.r1, c.c2, c.r2);
    page->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(ClipboardText(), c.text) << c.command << " " << c.r1;
    // clipMode records the last copy: 0 for whole rows, 1 for link formulas, -1 for values.
    EXPECT_EQ(page->clipMode, c.command == 35029 ? 0 : c.command == 35041 ? -1 : 1) << c.command;
  }
}

TEST_F(Clip, SymbolListsSplitAtTheirBars) {
  struct Case {
    const char* text;
    std::vector<std::string> codes;
  };
  // A bar ends an entry, and the last one may be missing. So "A|B|" and "A|B" both give two
  // entries, "|" gives one blank entry and an empty text none.
  const Case cases[] = {{"A|B|", {"A", "B"}}, {"A|B", {"A", "B"}}, {"", {}}, {"A||B|", {"A", "", "B"}}, {"|", {""}}};
  for (const Case& c : cases) {
    CStringArray codes;
    EXPECT_EQ(CQuoteDlg::SplitClipboardRows(c.text, codes), int(c.codes.size())) << c.text;
    std::vector<std::string> got;
    for (int i = 0; i < codes.GetSize(); ++i) got.push_back(codes[i].str());
    EXPECT_EQ(got, c.codes) << c.text;
  }
}

TEST_F(Clip, PastedRowsGrowThePageAndKeepTheRowsBelow) {
  while (page->rows.size() > 6) page->DeleteRows(7, int(page->rows.size()) - 6);
  page->settings.autoBlankRow = 1;
  SetSymbols(page, {"USDJPY", "EURJPY", "", "", "", "Below"});
  // Column -1 selects whole rows. This copy exists to allow the paste; its text is then replaced
  // by a longer list.
  page->grid.Grid()->SetSelection(-1, 1, -1, 1);
  page->SendMessage(WM_COMMAND, 35029, 0);
  PutClipboardText("nktvl|eurjpy|Hello|");
  page->grid.Grid()->SetSelection(-1, 5, -1, 5);
  page->SendMessage(WM_COMMAND, 35031, 0);
  // Three entries go in at row 5, where one blank row stands before "Below". The page grows by two
  // rows, from 6 to 8, and "Below" moves from row 6 to row 8. Lower-case and shown forms are
  // stored as their codes.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"USDJPY", "EURJPY", "", "", "NK50F", "EURJPY", "Hello", "Below"}));
  EXPECT_EQ(page->grid.GetMaxRows(), 8);
  EXPECT_EQ(page->CellText(1, 5), CString("NKTVL"));
  EXPECT_EQ(page->rows[6].invalidSymbol, 1);
  EXPECT_GE(page->rows[5].interestKey, 0) << "pasted symbols are bound";
}

TEST_F(Clip, RowsPasteOnlyAfterThisPagesRowCopy) {
  SetSymbols(page, {"USDJPY"});
  const std::vector<std::string> before = Codes();
  page->grid.Grid()->SetSelection(-1, 1, -1, 1);
  page->SendMessage(WM_COMMAND, 35029, 0);
  page->SendMessage(WM_COMMAND, 35041, 0);  // any other copy ends it
  page->grid.Grid()->SetSelection(-1, 3, -1, 3);
  PutClipboardText("EURJPY|");
  page->SendMessage(WM_COMMAND, 35031, 0);
  EXPECT_EQ(Codes(), before);

  // Copying again allows pasting once more; the two refused attempts that follow do not use that
  // up, as the last paste shows.
  page->SendMessage(WM_COMMAND, 35029, 0);
  PutClipboardText("EURJPY|");
  page->grid.Grid()->SetSelection(2, 3, 2, 3);
  page->SendMessage(WM_COMMAND, 35031, 0);
  EXPECT_EQ(Codes(), before) << "not whole rows";
  board->AddNewPage();
  quotetest::Pump();
  ASSERT_EQ(board->pages.size(), 2u);
  // The copy mode belongs to the page: the second page sees the same clipboard text but made no
  // row copy itself.
  CQuoteDlg* other = board->pages[1];
  other->grid.Grid()->SetSelection(-1, 1, -1, 1);
  other->SendMessage(WM_COMMAND, 35031, 0);
  EXPECT_EQ(other->rows[0].symbol, CString("")) << "the other page copied no rows";
  page->grid.Grid()->SetSelection(-1, 3, -1, 3);
  page->SendMessage(WM_COMMAND, 35031, 0);
  EXPECT_EQ(page->rows[2].symbol, CString("EURJPY"));
}

TEST_F(Clip, GridCutAndPasteReachThePageAsTypedEntries) {
  SetSymbols(page, {"USDJPY", "EURJPY", "", ""});
  struct Case {
    const char* what;
    UINT command;
    LONG c1, r1, c2, r2;
    std::string clipboard;  // put before the command ("" for a cut)
    std::vector<std::string> codes;
    std::vector<int> textRows;  // invalidSymbol of rows 1..4
  };
  // The cases build on each other, each starting from the codes the one before left. A paste on a
  // single cell runs on downwards: two lines at row 2 fill rows 2 and 3. A blank row counts as
  // having no valid symbol, hence its 1.
  const std::vector<Case> cases = {
      {"cut a symbol cell empties the row", 35039, 1, 2, 1, 2, "", {"USDJPY", "", "", ""}, {0, 1, 1, 1}},
      {"paste codes and a text", 35040, 1, 2, 1, 2, "eurjpy\r\nHello\r\n", {"USDJPY", "EURJPY", "Hello", ""}, {0, 0, 1, 1}},
      {"paste a shown form", 35040, 1, 4, 1, 4, "NKTVL", {"USDJPY", "EURJPY", "Hello", "NK50F"}, {0, 0, 1, 0}},
      {"paste into a value column leaves the symbols", 35040, 2, 1, 2, 1, "123", {"USDJPY", "EURJPY", "Hello", "NK50F"},
       {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    if (!c.clipboard.empty()) PutClipboardText(c.clipboard);
    // Set to the row-copy mode beforehand, so that the -1 checked below must come from the cut or
    // paste itself.
    page->clipMode = 0;
    page->grid.Grid()->SetSelection(c.c1, c.r1, c.c2, c.r2);
    page->SendMessage(WM_COMMAND, c.command, 0);
    std::vector<std::string> codes = Codes();
    // The page has further blank rows below; the first four are compared.
    codes.resize(4);
    EXPECT_EQ(codes, c.codes) << c.what;
    std::vector<int> textRows;
    for (size_t i = 0; i < 4; ++i) textRows.push_back(page->rows[i].invalidSymbol ? 1 : 0);
    EXPECT_EQ(textRows, c.textRows) << c.what;
    EXPECT_EQ(page->clipMode, -1) << c.what;
  }
  EXPECT_EQ(page->CellText(1, 4), CString("NKTVL"));
  EXPECT_EQ(ClipboardText(), "123") << "a paste leaves the clipboard as it was";
}

}  // namespace
