// The OTC rates board 4110 and rates list 4120 as shipped, on the real
// engine without a server: the panel codes' stream "price_panel" in and
// out (unknown, huge and damaged contents), the pages laid out in rows x
// columns with reused, told and hidden panels and the window fitted, drops
// onto the board, the panels' spread, plus mark, snapshot and price
// painting, and the list's display columns, sort controls and tab change.
#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../support/utl/tests/ScreenEnd.h"
#include "CardFrame.h"
#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/storage.h"
#include "scrmarket/OtcBoard.h"
#include "scrorder/ListRates.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/UXGdi.h"
#include "zb_utl/ZBConfig.h"

namespace {

QNTEST_QT_APPLICATION();

namespace fs = std::filesystem;

// The order matters: without saved codes panel k shows kSymbols[k], so the tests compute the
// expected symbol from a cell's row and column. Eight symbols are fewer than the 25 cells of the
// full 5 x 5 layout, which leaves panels that must stay hidden.
const char* const kSymbols[] = {"USD/JPY", "EUR/JPY", "GBP/JPY", "AUD/JPY", "EUR/USD", "GBP/USD", "AUD/USD", "NZD/JPY"};
constexpr size_t kSymbolCount = sizeof kSymbols / sizeof kSymbols[0];

// The getter is passed as a member pointer, so one routine reads text, value or extra data. A null
// control gives "<missing>", which turns a control that is not there into a readable comparison
// failure instead of a crash.
std::string TextOf(IUXControl* control, HRESULT (IUXControl::*get)(BSTR*) = &IUXControl::get_Text) {
  if (!control) return "<missing>";
  BSTR text = nullptr;
  (control->*get)(&text);
  std::string value = SjisFromBSTR(text);
  SysFreeString(text);
  return value;
}
std::string ValueOf(IUXControl* control) { return TextOf(control, &IUXControl::get_Value); }
// The control is dereferenced without a check, so pass one that exists; loops over cells test the
// result of InPanel first.
void PutValue(IUXControl* control, const std::string& value) {
  BSTR text = SysAllocStringSjis(value);
  control->put_Value(text);
  SysFreeString(text);
}

// A stream "price_panel" of `count` and the codes (each 40 bytes, cut or
// NUL-filled; `raw` as it is).
std::string PanelStream(int32_t count, const std::vector<std::string>& codes) {
  // The count is written as given and never compared with the number of codes, which is what lets
  // a case claim 0x7FFFFFFF records and supply one. That stream is 4 + 40 = 44 bytes long.
  std::string bytes(4, '\0');
  std::memcpy(&bytes[0], &count, 4);
  for (const std::string& code : codes) {
    // A code of 40 characters or more fills its record completely and leaves no NUL, which is how
    // the unterminated record is made. Shorter codes are padded, so "USD/JPY" is followed by 33
    // zero bytes.
    std::string record = code.substr(0, 40);
    record.resize(40, '\0');
    bytes += record;
  }
  return bytes;
}

// A compound file in the test's folder, with one stream or none.
class Storage {
 public:
  // The process id in the file name keeps test processes running side by side apart. Within one
  // process two objects alive at the same time need different names, as they would otherwise share
  // a path.
  explicit Storage(const std::string& name) : path_(fs::temp_directory_path() / (name + std::to_string(getpid()))) {
    const std::string narrow = path_.string();
    const std::u16string wide(narrow.begin(), narrow.end());
    StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root_);
  }
  // The storage is released before its file is removed, so the file is no longer held open by it.
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  ~Storage() {
    if (root_) root_->Release();
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  IStorage* get() const { return root_; }
  // The screen handlers take their storage as an integer argument. No reference is added here, so
  // the Storage object has to outlive the call it is passed to.
  intptr_t arg() const { return reinterpret_cast<intptr_t>(root_); }
  void Write(const std::string& bytes) {
    IStream* stream = nullptr;
    // ASSERT_EQ leaves only this function when it fails; the calling test goes on and then fails
    // on the codes it reads back.
    ASSERT_EQ(root_->CreateStream(u"price_panel", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
              S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream->Release();
  }
  // The stream's bytes; "<none>" when it does not exist.
  std::string Read() {
    IStream* stream = nullptr;
    if (root_->OpenStream(u"price_panel", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream) != S_OK ||
        !stream)
      return "<none>";
    std::string bytes;
    char chunk[256];
    // The byte count ends the loop as well as the result, because a stream at its end may report
    // S_OK with zero bytes read. Eight codes take 324 bytes and so need more than one 256-byte
    // chunk.
    ULONG read = 0;
    while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read > 0) bytes.append(chunk, read);
    stream->Release();
    return bytes;
  }

 private:
  fs::path path_;
  IStorage* root_ = nullptr;
};

// The codes of a saved stream joined by "|"; "<bad>" when its count and
// length disagree or a record is not terminated.
std::string SavedCodes(const std::string& bytes) {
  if (bytes.size() < 4) return "<bad>";
  int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  // The length has to match exactly: a count of 2 needs 84 bytes. A negative count turns into a
  // huge size_t product and fails the comparison, so the loop below never cuts records out of a
  // stream that lacks them. A count of 0 with 4 bytes gives an empty string.
  if (bytes.size() != 4 + 40 * static_cast<size_t>(count)) return "<bad>";
  std::string joined;
  for (int32_t i = 0; i < count; ++i) {
    const std::string record = bytes.substr(4 + 40 * static_cast<size_t>(i), 40);
    if (record.find('\0') == std::string::npos) return "<bad>";
    joined += (i ? "|" : "") + record.substr(0, record.find('\0'));
  }
  return joined;
}

// Joined the same way as SavedCodes joins a stream, so both results can be compared directly.
std::string WholeList() {
  std::string joined;
  for (size_t i = 0; i < kSymbolCount; ++i) joined += (i ? "|" : "") + std::string(kSymbols[i]);
  return joined;
}

// The first child control of a cell (the panel it hosts), borrowed.
IUXControl* PanelIn(IUXControl* cell) { return cell ? GetChildCtrl(cell) : nullptr; }

// Fixture for the board's tests. Its lookups go from table to cell, from cell to hosted panel and
// from panel to a named control, and each of them passes null on, so a chain ends in null, false
// or "<missing>" rather than a crash. The control pointers handed out are borrowed and must not be
// released by the caller.
class OtcBoard : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    const fs::path root = uxtest::ControlFolder::Folder().Root();
    std::error_code ignored;
    // The link is made only when it is absent, since the folder can still hold it from an earlier
    // test and creating it twice would throw.
    if (!fs::exists(root / "libscrboard.so", ignored))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrboard.so", root / "libscrboard.so");
    // The call hands out the module's own list, which is edited in place. It is cleared first, so
    // every test starts from the same eight symbols, and it is filled before a screen opens
    // because the first layout already takes its symbols from it.
    std::vector<_ST_FXCODE>* shown = nullptr;
    Get_VxCodePtrEx(&shown);
    shown->clear();
    for (const char* code : kSymbols) {
      // The record starts as all zeros and strncpy copies at most one character less than each
      // field holds, so both strings stay terminated.
      _ST_FXCODE r{};
      r.szMarketDivision[0] = '2';
      std::strncpy(r.szCode, code, sizeof r.szCode - 1);
      std::strncpy(r.szDisplayName, code, sizeof r.szDisplayName - 1);
      r.szDecPoint[0] = '3';
      shown->push_back(r);
    }
  }
  IUXCtlTable* Table(const char* name = "tabPrcBdr") { return Find<IUXCtlTable>(name, IID_IUXCtlTable); }
  // Any failing step gives null. The references from GetCell and QueryInterface are both dropped
  // before returning, so the pointer is valid only as long as the table keeps the cell.
  IUXControl* Cell(LONG row, LONG column, const char* table = "tabPrcBdr") {
    IUnknown* cell = nullptr;
    if (!Table(table) || Table(table)->GetCell(row, column, &cell) != S_OK || !cell) return nullptr;
    IUXControl* control = nullptr;
    cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    cell->Release();
    if (control) control->Release();
    return control;
  }
  IUXControl* Panel(LONG row, LONG column, const char* table = "tabPrcBdr") { return PanelIn(Cell(row, column, table)); }
  static IUXControl* InPanel(IUXControl* panel, const char* name) {
    IUXControl* found = nullptr;
    if (panel) GetControl(panel, name, &found);
    if (found) found->Release();
    return found;
  }
  // A missing control counts as not visible, so a cell that cannot be found and one that is hidden
  // look the same to the callers.
  static bool Visible(IUXControl* control) { return control && control->IsState(NST_VISIBLE) == S_OK; }
  // The load, save, drag and export handlers take this gateway as their sender, and the board's
  // state hangs on its user data. It is reached through the caption because each control can name
  // its gateway.
  IUXControl* Gateway() { return Find("capTitle") ? Gate(Find("capTitle")) : nullptr; }
  static IUXControl* Gate(IUXControl* control) {
    IUXGateWay* gate = nullptr;
    control->GetGateCtrl(&gate);
    IUXControl* c = nullptr;
    if (gate) gate->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&c));
    if (gate) gate->Release();
    if (c) c->Release();
    return c;
  }
  // The codes the board keeps, as it saves them.
  std::string KeptCodes() {
    // The last argument 1 asks for a save that leaves the state in place, while 0 ends it. With 1
    // this check can run after every step of a test without disturbing the codes being tested.
    Storage out("otcboard_kept");
    EXPECT_EQ(MKT(OTC4110_OnSave)(Gateway(), out.arg(), 0, 1), 1);
    return SavedCodes(out.Read());
  }
  // The layout text has to be in "laysave" before the call, because the handler reads it from
  // there and gets only the page number as an argument. Page 0 is the table "tabPrcBdr", page 1
  // the compact "tabPrcBdrS".
  void Layout(const std::string& text, LONG page = 0) {
    PutValue(Find("laysave"), text);
    EXPECT_EQ(MKT(OTC4110_LayChange)(Find("tabBoard"), 0, page), 1) << text;
  }
  HWND Window() {
    IOleWindow* ole = nullptr;
    dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    HWND window = nullptr;
    if (ole) ole->GetWindow(&window);
    if (ole) ole->Release();
    return window;
  }
};

TEST_F(OtcBoard, PanelCodesComeFromTheStreamKeepingOnlyKnownSymbols) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4110.zsx"), nullptr);
  // The record begins with a known symbol and goes on with 33 letters up to its last byte. A
  // reader that compared only the first seven characters would wrongly accept it.
  std::string unterminated = "USD/JPY";
  unterminated.resize(40, 'A');
  // The last case is 4 + 40 + 12 = 56 bytes: one whole record and 12 bytes of the next. Those 12
  // bytes hold "GBP/USD" with its terminator, yet the incomplete record must not be taken. When no
  // known code remains, the whole customer's list is used instead of an empty board.
  struct Case {
    const char* what;
    std::string stream;  // empty: no stream
    std::string kept;
  } cases[] = {
      {"unknown codes dropped, order kept", PanelStream(3, {"USD/JPY", "XXX/YYY", "EUR/JPY"}), "USD/JPY|EUR/JPY"},
      {"no stream: the customer's list", "", WholeList()},
      {"nothing known: the customer's list", PanelStream(2, {"XXX/YYY", "ZZZ/WWW"}), WholeList()},
      {"a count beyond the stream stops at its end", PanelStream(0x7FFFFFFF, {"GBP/JPY"}), "GBP/JPY"},
      {"a negative count reads nothing", PanelStream(-4, {"GBP/JPY"}), WholeList()},
      {"a count smaller than the records", PanelStream(1, {"NZD/JPY", "USD/JPY"}), "NZD/JPY"},
      {"a code without terminator is cut and unknown", PanelStream(2, {unterminated, "AUD/USD"}), "AUD/USD"},
      {"a stream shorter than its count", std::string("\x01\x00", 2), WholeList()},
      {"a record cut short", PanelStream(2, {"EUR/USD", "GBP/USD"}).substr(0, 4 + 40 + 12), "EUR/USD"},
  };
  // All cases load into the same open screen, so each one also shows that a load replaces the
  // codes of the case before it.
  for (const Case& c : cases) {
    Storage in("otcboard_in");
    // Skipping the write leaves the storage without the stream, which is a different case from a
    // stream that exists with no bytes.
    if (!c.stream.empty()) in.Write(c.stream);
    EXPECT_EQ(MKT(OTC4110_OnLoad)(Gateway(), in.arg(), 0, 0), 1) << c.what;
    EXPECT_EQ(KeptCodes(), c.kept) << c.what;
  }
  // Without a storage at all.
  EXPECT_EQ(MKT(OTC4110_OnLoad)(Gateway(), 0, 0, 0), 1);
  EXPECT_EQ(KeptCodes(), WholeList());
}

TEST_F(OtcBoard, TheFinalSaveWritesAndEndsTheState) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4110.zsx"), nullptr);
  Storage in("otcboard_final_in");
  // The two codes are in the opposite order to the customer's list, so a save that fell back to
  // the default list could not pass.
  in.Write(PanelStream(2, {"EUR/JPY", "USD/JPY"}));
  ASSERT_EQ(MKT(OTC4110_OnLoad)(Gateway(), in.arg(), 0, 0), 1);
  Storage last("otcboard_final");
  EXPECT_EQ(MKT(OTC4110_OnSave)(Gateway(), last.arg(), 0, 0), 1);
  EXPECT_EQ(SavedCodes(last.Read()), "EUR/JPY|USD/JPY");
  // Starts as a non-null value, so finding null afterwards proves that the getter wrote it.
  void* data = reinterpret_cast<void*>(1);
  Gateway()->get_UsrData(&data);
  EXPECT_EQ(data, nullptr) << "the state is gone after the final save";
  Storage after("otcboard_after");
  EXPECT_EQ(MKT(OTC4110_OnSave)(Gateway(), after.arg(), 0, 1), 1);
  EXPECT_EQ(after.Read(), "<none>") << "nothing is saved without a state";
  // A foreign user datum is no state: nothing is read from or written for it.
  int foreign = 7;
  Gateway()->put_UsrData(&foreign);
  EXPECT_EQ(MKT(OTC4110_OnSave)(Gateway(), after.arg(), 0, 0), 1);
  EXPECT_EQ(after.Read(), "<none>");
  // The datum points at a local variable. It is taken off before the test returns, so the screen
  // does not keep the address of a variable that is gone when it is torn down.
  Gateway()->put_UsrData(nullptr);
}

TEST_F(OtcBoard, PagesAreLaidOutInRowsAndColumnsOfTheCustomersSymbols) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4110.zsx"), nullptr);
  // The screen lays out its first page when it is made.
  EXPECT_EQ(ValueOf(Find("tabPrcBdr")), "5,5");
  // Text without an "x" or with a zero count gives 5 x 5, and blanks around the numbers do not
  // matter. "3,4" comes right after "3 x 3", so its 5,5 shows that bad text selects the default
  // rather than keeping the previous layout.
  struct Case {
    const char* layout;
    int rows, columns;
  } cases[] = {{"2 x 3", 2, 3}, {"3 x 3", 3, 3}, {"3,4", 5, 5}, {"0 x 2", 5, 5}, {"", 5, 5}, {"3 x 4", 3, 4},
               {" 1x2 ", 1, 2}};
  // Kept to compare the pointer after each layout: a panel that was built anew would lose its
  // identity even if it showed the same symbol.
  IUXControl* first = Panel(0, 0);
  ASSERT_NE(first, nullptr);
  // The caption's My Menu handle keeps its distance to the window's right
  // edge whatever the layout's width.
  const auto handleGap = [&] {
    // The window's width is in screen pixels and the handle's edge relative to the client area, so
    // the gap includes the window's border. That part stays the same between layouts, which is why
    // the gaps are compared with each other and not with a fixed number.
    RECT window{};
    GetWindowRect(Window(), &window);
    return (window.right - window.left) - Rect(Find("gateMyMenuDrag")).right;
  };
  const LONG designedGap = handleGap();
  EXPECT_GE(designedGap, 0);
  for (const Case& c : cases) {
    // The reload mark is wiped on every panel before the layout, so a "TRUE" found afterwards was
    // set by this layout and not left over from the last one. The 25 steps cover the largest
    // layout, and cells without a panel are skipped.
    for (LONG k = 0; k < 25; ++k)
      if (IUXControl* reload = InPanel(Panel(k / 5, k % 5), "pnlReload")) PutValue(reload, "");
    Layout(c.layout);
    EXPECT_EQ(ValueOf(Find("tabPrcBdr")), std::to_string(c.rows) + "," + std::to_string(c.columns)) << c.layout;
    EXPECT_EQ(Panel(0, 0), first) << c.layout << ": a cell's panel is made once";
    for (LONG i = 0; i < 5; ++i)
      for (LONG j = 0; j < 5; ++j) {
        const bool inside = i < c.rows && j < c.columns;
        EXPECT_EQ(Visible(Cell(i, j)), inside) << c.layout << " cell " << i << "," << j;
        if (!inside) continue;
        // Symbols fill the layout row by row, counting with the layout's own columns: in "3 x 4"
        // row 1, column 2 is 1 * 4 + 2 = 6. In "3 x 3" the last cell is number 8, past the eight
        // symbols, so the cell is visible while its panel is hidden.
        const size_t k = static_cast<size_t>(i * c.columns + j);
        IUXControl* panel = Panel(i, j);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Visible(panel), k < kSymbolCount) << c.layout << " panel " << k;
        if (k >= kSymbolCount) continue;
        EXPECT_EQ(ValueOf(InPanel(panel, "ctlCde")), kSymbols[k]) << c.layout << " panel " << k;
        EXPECT_EQ(ValueOf(InPanel(panel, "pnlIdx")), std::to_string(k));
        EXPECT_EQ(ValueOf(InPanel(panel, "pnlReload")), "TRUE") << c.layout << ": a panel that existed is told";
      }
    // The window is exactly the table with its left margin around it...
    RECT table = Rect(Find("tabPrcBdr")), window{};
    GetWindowRect(Window(), &window);
    POINT corner{table.left, table.top};
    ClientToScreen(Window(), &corner);
    // Measured from the window's outer corner to the table's corner: the first is the left margin
    // with the frame, the second everything above the table. The window's size is then checked
    // with the left margin repeated at the right and at the bottom.
    const LONG border = corner.x - window.left, top = corner.y - window.top;
    // A panel takes 180 x 100 pixels, so "2 x 3" makes a table of 540 x 200.
    EXPECT_EQ(table.right - table.left, 180 * c.columns) << c.layout;
    EXPECT_EQ(table.bottom - table.top, 100 * c.rows) << c.layout;
    // ... but never narrower than the tool row, which stays whole.
    const LONG tools = Rect(Find("brd1")).right + border;
    EXPECT_EQ(window.right - window.left, std::max<LONG>(180 * c.columns + 2 * border, tools)) << c.layout;
    EXPECT_EQ(window.bottom - window.top, 100 * c.rows + top + border) << c.layout;
    EXPECT_EQ(handleGap(), designedGap) << c.layout << ": the caption's My Menu handle";
    // The tab is framed around the panels and shows its whole frame: no
    // panel covers a line of it, nor the window's edge.
    const RECT tab = Rect(Find("tabBoard"));
    // The tab reaches one pixel past the table at the left and top and two at the right and
    // bottom, so a table 540 pixels wide sits in a tab 543 wide.
    EXPECT_EQ(tab.left, table.left - 1) << c.layout;
    EXPECT_EQ(tab.top, table.top - 1) << c.layout;
    EXPECT_EQ(tab.right, table.right + 2) << c.layout;
    EXPECT_EQ(tab.bottom, table.bottom + 2) << c.layout;
    // The window has to be shown and its pending events handled before it is grabbed, so that the
    // picture has the layout just made.
    Widget()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ordertest::CardFramePixelsPaintedOver(Widget()->grab().toImage(), tab), 0) << c.layout;
  }
  // A choice in the layout control lays the page shown out at once.
  PutValue(Find("laysave"), "2 x 2");
  EXPECT_EQ(MKT(OTC4110_LayerCount)(Find("laysave")), 1);
  EXPECT_EQ(ValueOf(Find("tabPrcBdr")), "2,2");
  // Cells are addressed by the table's full grid of 5 columns whatever the layout is, so the
  // layout only decides which of them are visible. In "2 x 2" these are k = 0, 1, 5 and 6.
  for (LONG k = 0; k < 25; ++k) EXPECT_EQ(Visible(Cell(k / 5, k % 5)), k / 5 < 2 && k % 5 < 2) << "2 x 2 cell " << k;
  EXPECT_EQ(handleGap(), designedGap) << "2 x 2: the caption's My Menu handle";
  // The compact page keeps its own panels.
  Layout("2 x 2", 1);
  EXPECT_EQ(ValueOf(Find("tabPrcBdrS")), "2,2");
  EXPECT_EQ(ValueOf(InPanel(Panel(1, 1, "tabPrcBdrS"), "ctlCde")), kSymbols[3]);
}

TEST_F(OtcBoard, ALayoutChangeNeedsItsControls) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4110.zsx"), nullptr);
  IUXControl* tab = Find("tabBoard");
  // Set before the cases run, so any layout that slipped through would change the table from "5,5"
  // to "2,2" and be seen.
  PutValue(Find("laysave"), "2 x 2");
  // The tab's extra data names tab, table and layout control, separated by "|". A missing tab or
  // layout control gives 0, while a second name that is unknown or is not a table gives 1; in both
  // cases the table stays as it was.
  struct Case {
    const char* extra;
    int result;
  } cases[] = {{"", 0}, {"nope|tabPrcBdr|laysave", 0}, {"tabBoard|tabPrcBdr|nope", 0}, {"tabBoard", 0},
               {"tabBoard|nope|laysave", 1}, {"tabBoard|capTitle|laysave", 1}};
  for (const Case& c : cases) {
    BSTR extra = SysAllocStringSjis(c.extra);
    tab->put_ExtraData(extra);
    SysFreeString(extra);
    EXPECT_EQ(MKT(OTC4110_LayChange)(tab, 0, 0), c.result) << c.extra;
    EXPECT_EQ(ValueOf(Find("tabPrcBdr")), "5,5") << c.extra << ": nothing is laid out";
  }
  BSTR extra = SysAllocStringSjis("tabBoard|tabPrcBdr|laysave");
  tab->put_ExtraData(extra);
  SysFreeString(extra);
  EXPECT_EQ(MKT(OTC4110_LayChange)(tab, 0, 7), 1) << "a page that does not exist";
  // The first argument takes state flags away and the second adds them. The flag is put back
  // below, and the same call then does lay the page out, which proves that the flag alone held it
  // back.
  tab->Modify_State(NST_CREATED, 0);
  EXPECT_EQ(MKT(OTC4110_LayChange)(tab, 0, 0), 1);
  EXPECT_EQ(ValueOf(Find("tabPrcBdr")), "5,5") << "before the tab is made nothing is laid out";
  tab->Modify_State(0, NST_CREATED);
  EXPECT_EQ(MKT(OTC4110_LayChange)(tab, 0, 0), 1);
  EXPECT_EQ(ValueOf(Find("tabPrcBdr")), "2,2");
  // The radio buttons show the pages, which lay themselves out.
  EXPECT_EQ(MKT(OnChangeTab)(Find("brd1")), 1);
  // No layout call was made for the compact page here: changing the tab was enough to give it the
  // size still standing in "laysave".
  EXPECT_EQ(ValueOf(Find("tabPrcBdrS")), "2,2");
}

TEST_F(OtcBoard, DropsAndPanelReportsChangeOnePanelsCode) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4110.zsx"), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(MKT(OTC4110_OnLoad)(Gateway(), 0, 0, 0), 1);
  // Twelve cells for eight codes leave cells 8 to 11 without a code, which is needed for the drop
  // beyond the end of the list.
  Layout("3 x 4");
  // A drop over a cell stores the code at row x columns + column.
  auto dropAt = [&](POINT client, const char* code) {
    ClientToScreen(Window(), &client);
    // The drag handler is given no coordinates, so it finds the target cell from the cursor. The
    // position must therefore be set, in screen coordinates, before the handler is called.
    SetCursorPos(client.x, client.y);
    ExportMsg drag;
    drag.key = "scode";
    // Names are matched without regard to case and the last match wins, so the code of the second
    // pair is stored and "ignored" is not.
    drag.pairs = {{"scode", "ignored"}, {"SCODE", code}};
    return MKT(OTC4110_OnDragData)(Gateway(), reinterpret_cast<intptr_t>(&drag), 0, 0, 0);
  };
  auto centre = [&](LONG row, LONG column) {
    const RECT r = Rect(Cell(row, column));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // Mirrors the codes the board should hold and is carried through the drops and reports below, so
  // each check also shows that earlier changes were kept.
  std::vector<std::string> expected(kSymbols, kSymbols + kSymbolCount);
  auto joined = [&] {
    std::string s;
    for (size_t i = 0; i < expected.size(); ++i) s += (i ? "|" : "") + expected[i];
    return s;
  };
  // The symbol is not in the customer's list and is stored all the same: a drop does not filter,
  // only loading a stream does.
  EXPECT_EQ(dropAt(centre(1, 2), "CHF/JPY"), 1);
  expected[6] = "CHF/JPY";
  EXPECT_EQ(KeptCodes(), joined()) << "row 1, column 2 of 4 columns is element 6";
  EXPECT_EQ(dropAt(centre(0, 1), "CAD/JPY"), 1);
  expected[1] = "CAD/JPY";
  EXPECT_EQ(KeptCodes(), joined());
  EXPECT_EQ(dropAt(centre(2, 3), "ZAR/JPY"), 1);
  EXPECT_EQ(KeptCodes(), joined()) << "element 11 is beyond the codes";
  EXPECT_EQ(dropAt(POINT{-50, -50}, "TRY/JPY"), 1);
  EXPECT_EQ(KeptCodes(), joined()) << "outside the board";
  EXPECT_EQ(dropAt(centre(0, 0), ""), 1);
  EXPECT_EQ(KeptCodes(), joined()) << "an empty code";

  // A panel's report: the message's value at each "pnl-idx".
  struct Report {
    const char* value;
    std::vector<std::pair<std::string, std::string>> pairs;
    int index;  // the element changed, or -1
  } reports[] = {{"MXN/JPY", {{"pnl-idx", "3"}}, 3},
                 {"HKD/JPY", {{"PNL-IDX", "0"}, {"pnl-idx", "5"}}, 0},
                 {"SGD/JPY", {{"pnl-idx", ""}}, -1},
                 {"SEK/JPY", {{"pnl-idx", "8"}}, -1},
                 {"NOK/JPY", {{"pnl-idx", "-1"}}, -1},
                 {"", {{"pnl-idx", "2"}}, -1},
                 {"DKK/JPY", {{"other", "2"}}, -1}};
  for (const Report& r : reports) {
    ExportMsg message;
    message.key = "scode";
    message.value = r.value;
    message.pairs = r.pairs;
    EXPECT_EQ(MKT(OTC4110_OnExpData)(Gateway(), 0, reinterpret_cast<intptr_t>(&message), 0), 1);
    if (r.index >= 0) expected[static_cast<size_t>(r.index)] = r.value;
    // This report has two index pairs, and the index field of the case holds only the first, so
    // the second changed element is entered here.
    if (std::string(r.value) == "HKD/JPY") expected[5] = "HKD/JPY";
    EXPECT_EQ(KeptCodes(), joined()) << r.value;
  }
  // The layout control resets the codes to the customer's list.
  PutValue(Find("laysave"), "2 x 4");
  EXPECT_EQ(MKT(OTC4110_LayerCount)(Find("laysave")), 1);
  EXPECT_EQ(KeptCodes(), WholeList());
  EXPECT_EQ(dropAt(centre(1, 0), "CHF/JPY"), 1);
  expected.assign(kSymbols, kSymbols + kSymbolCount);
  expected[4] = "CHF/JPY";
  EXPECT_EQ(KeptCodes(), joined()) << "the layout's 4 columns: row 1, column 0 is element 4";
}

// The panel a symbol is dropped on shows it (told as at its layout), the
// others keep theirs; laying the page out again, and the next run from
// the saved codes, show the dropped symbol there; a symbol the customer's
// list does not have leaves the panel as it was.
TEST_F(OtcBoard, ADroppedSymbolShowsOnThePanelUnderItAndThroughTheNextLayouts) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4110.zsx"), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(MKT(OTC4110_OnLoad)(Gateway(), 0, 0, 0), 1);
  Layout("2 x 3");
  // The reload mark is wiped first, so "TRUE" afterwards comes from this drop. The message carries
  // no key here, and the drop works from its pairs alone.
  auto dropOn = [&](LONG row, LONG column, const char* code) {
    const RECT r = Rect(Cell(row, column));
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(Window(), &at);
    SetCursorPos(at.x, at.y);
    ExportMsg drag;
    drag.pairs = {{"scode", code}};
    PutValue(InPanel(Panel(row, column), "pnlReload"), "");
    return MKT(OTC4110_OnDragData)(Gateway(), reinterpret_cast<intptr_t>(&drag), 0, 0, 0);
  };
  auto shown = [&](LONG row, LONG column) { return ValueOf(InPanel(Panel(row, column), "ctlCde")); };
  // In "2 x 3" row 1, column 1 is 1 * 3 + 1 = 4. The symbol also stays at element 7, so the same
  // code may stand on two panels.
  EXPECT_EQ(dropOn(1, 1, "NZD/JPY"), 1);
  EXPECT_EQ(shown(1, 1), "NZD/JPY");
  EXPECT_EQ(ValueOf(InPanel(Panel(1, 1), "pnlIdx")), "4");
  EXPECT_EQ(ValueOf(InPanel(Panel(1, 1), "pnlReload")), "TRUE") << "told as a reused panel is";
  EXPECT_EQ(shown(1, 0), kSymbols[3]);
  EXPECT_EQ(shown(1, 2), kSymbols[5]);
  EXPECT_EQ(dropOn(0, 0, "TRY/JPY"), 1);
  EXPECT_EQ(shown(0, 0), kSymbols[0]) << "a symbol the customer does not have";
  EXPECT_EQ(ValueOf(InPanel(Panel(0, 0), "pnlReload")), "");
  EXPECT_EQ(MKT(OTC4110_LayChange)(Find("tabBoard"), 0, 0), 1);
  EXPECT_EQ(shown(1, 1), "NZD/JPY") << "laid out again";
  // Saved with 0 as the last argument, which ends the state as at the end of a run; the load that
  // follows has to build it again from the stream alone.
  Storage saved("otcboard_dropped");
  EXPECT_EQ(MKT(OTC4110_OnSave)(Gateway(), saved.arg(), 0, 0), 1);
  // The next run loads the saved codes (TRY/JPY is dropped as unknown, so
  // the codes after it move up one place).
  ASSERT_EQ(MKT(OTC4110_OnLoad)(Gateway(), saved.arg(), 0, 0), 1);
  Layout("2 x 3");
  // Saved were TRY/JPY, EUR/JPY, GBP/JPY, AUD/JPY, NZD/JPY and three more. Without the first,
  // EUR/JPY moves to element 0 and NZD/JPY from element 4 to 3, which is row 1, column 0 of three
  // columns.
  EXPECT_EQ(shown(0, 0), kSymbols[1]);
  EXPECT_EQ(shown(1, 0), "NZD/JPY");
}

TEST_F(OtcBoard, PanelSpreadPlusMarkAndSnapshot) {
  Open("otcpanel", R"(<dialog frame-size="0" name="otcpanel" width="200" height="100">
      <cell name="ctlBuyVal"/><cell name="ctlSellVal"/><cell name="ctlSpd"/><cell name="ctlCde" value="EUR/JPY"/>
      <cell name="ctl_issuecode"/><cell name="chg"/></dialog>)");
  // Prices come as whole numbers without a decimal point, and the spread is a tenth of their
  // difference with one decimal: 110125 - 110120 = 5 gives "0.5". A zero or empty price on one
  // side clears the field, since there is no spread to show.
  struct Spread {
    const char *buy, *sell, *spread;
  } spreads[] = {{"110125", "110120", "0.5"}, {"110120", "110125", "-0.5"}, {"110125", "0", ""},
                 {"0", "110120", ""},         {"", "110120", ""},           {"15000", "14000", "100.0"}};
  for (const Spread& s : spreads) {
    PutValue(Find("ctlBuyVal"), s.buy);
    PutValue(Find("ctlSellVal"), s.sell);
    // A leftover value is planted first, so an empty result proves that the field was cleared and
    // not just never written.
    PutValue(Find("ctlSpd"), "stale");
    EXPECT_EQ(MKT(OnCalcSpread_OTC)(Find("ctlBuyVal")), 1);
    EXPECT_EQ(ValueOf(Find("ctlSpd")), s.spread) << s.buy << " - " << s.sell;
  }
  // Zero also gets a plus sign. It stands last on purpose for the check after the loop, which
  // expects its "+0" to survive an empty value.
  struct Plus {
    const char *value, *shown;
  } pluses[] = {{"0.25", "+0.25"}, {"-0.25", "-0.25"}, {"0", "+0"}};
  for (const Plus& p : pluses) {
    BSTR value = SysAllocStringSjis(p.value);
    EXPECT_EQ(MKT(SetPlusMark)(Find("chg"), &value), 1);
    SysFreeString(value);
    EXPECT_EQ(TextOf(Find("chg")), p.shown) << p.value;
  }
  BSTR empty = SysAllocStringSjis("");
  EXPECT_EQ(MKT(SetPlusMark)(Find("chg"), &empty), 1);
  SysFreeString(empty);
  EXPECT_EQ(TextOf(Find("chg")), "+0") << "an empty value leaves the text";
  // The snapshot copies the code into the issue code, only for 2809.
  unsigned char header[32] = {};
  // The handler reads the message's code as a 32-bit number at byte 8 of the header and the
  // reply's length from its last argument. The two refused calls come first, while the issue code
  // is still empty; after the accepted one they could no longer be told apart.
  int32_t code = 2704;
  std::memcpy(header + 8, &code, 4);
  EXPECT_EQ(MKT(OTC4110_OnRecv2809)(Find("ctlCde"), reinterpret_cast<intptr_t>(header), 0, 20), 1);
  EXPECT_EQ(ValueOf(Find("ctl_issuecode")), "");
  code = 2809;
  std::memcpy(header + 8, &code, 4);
  EXPECT_EQ(MKT(OTC4110_OnRecv2809)(Find("ctlCde"), reinterpret_cast<intptr_t>(header), 0, 0), 1);
  EXPECT_EQ(ValueOf(Find("ctl_issuecode")), "") << "an empty reply";
  EXPECT_EQ(MKT(OTC4110_OnRecv2809)(Find("ctlCde"), reinterpret_cast<intptr_t>(header), 0, 20), 1);
  EXPECT_EQ(ValueOf(Find("ctl_issuecode")), "EUR/JPY");
}

// The ink of a picture: its bounding box over columns [from, to).
struct Ink {
  // The start values are outside any picture, so the first dark pixel replaces all four and a
  // negative right edge means that none was found. Edges are inclusive, hence the + 1 in the
  // height: ink in a single row has height 1.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  int Height() const { return Empty() ? 0 : bottom - top + 1; }
};
// Only pixels darker than middle grey count, which keeps the faint rims of smoothed glyphs out.
// The column range is clipped to the picture, and the edges returned are picture coordinates, not
// relative to `from`.
Ink InkOf(const QImage& image, int from = 0, int to = 1 << 20) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

// Runs the two price painters directly on a picture, without a screen or a control, so the result
// depends only on text, cell and style.
class OtcPrices : public ::testing::Test {
 protected:
  using Drawer = decltype(&OnWritePrice_OTC);
  void SetUp() override {
    ASSERT_NE(markettest::MarketModule(), nullptr) << platform::LastLoadError();
    // The style owns its content and the content its font.
    auto* font = new CFont;
    // A negative height asks for the character height rather than the height of the whole line
    // cell.
    font->CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Noto Sans CJK JP");
    style_.content = new st_gdi_content;
    style_.content->font = font;
    style_.content->color = RGB(0, 0, 0);
  }
  int Draw(Drawer draw, const char* text, QImage* out) {
    QImage image(120, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    // The device context paints straight into the picture, so the picture is declared first and
    // outlives it. The context object's address is what the painter receives as its HDC.
    dc.AttachImage(&image);
    RECT cell{0, 0, 120, 48};
    BSTR wide = SysAllocStringSjis(text);
    const int result = draw(nullptr, reinterpret_cast<HDC>(&dc), &cell, &style_, &wide);
    SysFreeString(wide);
    *out = image;
    return result;
  }
  st_gdi_state style_;
};

TEST_F(OtcPrices, HeadPipsAndTailArePaintedApart) {
  const auto big = MKT(OnWritePrice_OTC), small = MKT(OnWritePrice2_OTC);
  // The text is trimmed before it is measured: blank text is accepted with nothing painted, one of
  // two characters is refused with 0, and three characters are the shortest that is painted.
  struct Case {
    const char* text;
    int result;
    bool ink;
  } cases[] = {{"", 1, false}, {"   ", 1, false}, {"12", 0, false}, {" 12 ", 0, false}, {"123", 1, true},
               {"110.123", 1, true}};
  for (Drawer draw : {big, small})
    for (const Case& c : cases) {
      QImage image;
      EXPECT_EQ(Draw(draw, c.text, &image), c.result) << "'" << c.text << "'";
      EXPECT_EQ(!InkOf(image).Empty(), c.ink) << "'" << c.text << "'";
    }
  QImage enlarged, bold;
  Draw(big, "110.123", &enlarged);
  Draw(small, "110.123", &bold);
  const Ink all = InkOf(enlarged);
  // The last digit is in the style's font: lower than the enlarged pips
  // before it, its bottom above theirs.
  const int tailFrom = all.right - 6;
  const Ink tail = InkOf(enlarged, tailFrom), pips = InkOf(enlarged, all.left, tailFrom - 2);
  EXPECT_LT(tail.Height(), pips.Height());
  EXPECT_LT(tail.bottom, pips.bottom + 1);
  EXPECT_GT(all.Height(), InkOf(bold).Height()) << "enlarged pips stand above the style's";
  // Centred in the cell.
  EXPECT_NEAR((all.left + all.right) / 2, 60, 4);
  // The enlarged pictures are kept for viewing only, and whether they were saved does not affect
  // the result.
  const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
  std::filesystem::create_directories(folder);
  enlarged.scaled(360, 144).save(QString::fromStdString((folder / "otc4110_price_big.png").string()));
  bold.scaled(360, 144).save(QString::fromStdString((folder / "otc4110_price_small.png").string()));
}

// Inherits the board's fixture for its symbol list and reads the records of "rs_grid" as raw
// bytes, at offsets asked of the recordset itself.
class OtcRateList : public OtcBoard {
 protected:
  IUXDataRecordset* Rows() { return Find<IUXDataRecordset>("rs_grid", IID_IUXDataRecordset); }
  // Where each column of rs_grid lies in a record.
  std::vector<std::pair<LONG, LONG>> Columns() {
    // An all-zero record is added just to measure: a field's offset is its address minus the
    // record's. Tests can thus fill records by column number without knowing the layout. The
    // recordset is emptied before and after, so calling this discards any rows in it.
    IUXDataRecordset* rows = Rows();
    std::vector<unsigned char> zero(Size(), 0);
    rows->RemoveAll();
    rows->AddRecord(zero.data(), static_cast<LONG>(zero.size()));
    unsigned char* record = nullptr;
    LONG length = 0;
    rows->GetRecord(0, &record, &length);
    LONG count = 0;
    rows->get_ColumnCount(&count);
    std::vector<std::pair<LONG, LONG>> at;
    for (LONG c = 0; c < count; ++c) {
      unsigned char* field = nullptr;
      LONG width = 0;
      rows->GetData(0, c, &field, &width);
      at.emplace_back(static_cast<LONG>(field - record), width);
    }
    rows->RemoveAll();
    return at;
  }
  LONG Size() {
    LONG size = 0;
    Rows()->GetRecordSize(&size);
    return size;
  }
  std::string Text(LONG row, LONG column) {
    unsigned char* field = nullptr;
    LONG width = 0;
    if (Rows()->GetData(row, column, &field, &width) != S_OK || !field) return "<none>";
    // A field that is filled to its full width has no terminator, so the search for one stops at
    // the width.
    return std::string(reinterpret_cast<char*>(field), strnlen(reinterpret_cast<char*>(field), width));
  }
  double Number(LONG row, LONG column) {
    unsigned char* field = nullptr;
    LONG width = 0;
    // A value no case expects, so a field that is missing or too narrow for a double fails the
    // comparison instead of passing as zero.
    double value = -12345;
    if (Rows()->GetData(row, column, &field, &width) == S_OK && field && width >= 8) std::memcpy(&value, field, 8);
    return value;
  }
};

TEST_F(OtcRateList, EveryRecordDerivesItsDisplayColumns) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4120.zsx"), nullptr);
  const auto at = Columns();
  ASSERT_EQ(at.size(), 41u);
  struct Source {
    LONG column;
    int64_t value;
  };
  // Sources are raw whole numbers, scaled by the record's decimals digit: 110123 with '3' becomes
  // 110.123 and 112345 with '5' becomes 1.12345, while 'x' scales nothing. A zero price or change
  // shows "--", but column 31 shows "0.000" and the swap points "0". Swap points lose trailing
  // zeros, so 1500 shows as "1.5".
  struct Case {
    const char* what;
    char decimals;
    std::vector<Source> sources;
    std::vector<std::pair<LONG, std::string>> texts;
    std::vector<std::pair<LONG, double>> numbers;
  } cases[] = {
      {"prices with 3 decimals", '3', {{9, 110123}, {11, 110128}, {6, 110000}, {7, 110500}, {8, 109900}, {29, 110098}},
       {{25, "110.123"}, {26, "110.128"}, {22, "110.000"}, {23, "110.500"}, {24, "109.900"}, {31, "110.098"}},
       {{19, 110.123}, {20, 110.128}, {16, 110.0}, {30, 110.098}}},
      {"zero prices", '3', {{9, 0}, {29, 0}, {4, 0}, {35, 0}},
       {{25, "--"}, {26, "--"}, {31, "0.000"}, {21, "--"}, {39, "0"}, {40, "0"}}, {{19, 0.0}, {15, 0.0}}},
      {"signed change", '3', {{4, 25}}, {{21, "+0.025"}}, {{15, 0.025}}},
      {"negative change", '3', {{4, -25}}, {{21, "-0.025"}}, {{15, -0.025}}},
      {"five decimals", '5', {{9, 112345}, {4, -100}}, {{25, "1.12345"}, {21, "-0.00100"}}, {{19, 1.12345}}},
      {"swap points", '3', {{35, 1500}, {36, -1750}}, {{39, "1.5"}, {40, "-1.75"}}, {{37, 1.5}, {38, -1.75}}},
      {"whole swap points", '3', {{35, 2000}, {36, 1}}, {{39, "2"}, {40, "0.001"}}, {}},
      {"no decimals digit", 'x', {{9, 150}}, {{25, "150"}}, {{19, 150.0}}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> record(static_cast<size_t>(Size()), 0);
    record[static_cast<size_t>(at[0].first)] = '2';
    std::memcpy(record.data() + at[1].first, "USD/JPY", 7);
    record[static_cast<size_t>(at[2].first)] = static_cast<unsigned char>(c.decimals);
    // Copied bytewise because a field's offset need not be aligned for a 64-bit number.
    for (const Source& s : c.sources) std::memcpy(record.data() + at[static_cast<size_t>(s.column)].first, &s.value, 8);
    Rows()->RemoveAll();
    // Adding the record is all that is done: the display columns were zero in the bytes handed
    // over, so what is read below was derived while the record went in.
    Rows()->AddRecord(record.data(), static_cast<LONG>(record.size()));
    for (const auto& [column, text] : c.texts) EXPECT_EQ(Text(0, column), text) << c.what << " column " << column;
    for (const auto& [column, number] : c.numbers)
      EXPECT_DOUBLE_EQ(Number(0, column), number) << c.what << " column " << column;
    EXPECT_EQ(Text(0, 34), "USD/JPY") << "the symbol's name";
  }
  // A symbol the master does not know shows its code as its name.
  std::vector<unsigned char> record(static_cast<size_t>(Size()), 0);
  record[static_cast<size_t>(at[0].first)] = '2';
  std::memcpy(record.data() + at[1].first, "ZZZ/QQQ", 7);
  Rows()->RemoveAll();
  Rows()->AddRecord(record.data(), static_cast<LONG>(record.size()));
  EXPECT_EQ(Text(0, 34), "ZZZ/QQQ");
  // A record cut short: what it lacks reads as zero.
  std::vector<unsigned char> cut(static_cast<size_t>(at[9].first + 4), 0);
  cut[static_cast<size_t>(at[0].first)] = '2';
  std::memcpy(cut.data() + at[1].first, "EUR/JPY", 7);
  cut[static_cast<size_t>(at[2].first)] = '3';
  Rows()->RemoveAll();
  Rows()->AddRecord(cut.data(), static_cast<LONG>(cut.size()));
  EXPECT_EQ(Text(0, 25), "--");
  EXPECT_EQ(Text(0, 26), "--");
  EXPECT_EQ(Text(0, 39), "0");
  EXPECT_EQ(Text(0, 34), "EUR/JPY");
  EXPECT_EQ(MKT(OTC4120_RecalcPrice)(Find("cell_MSG")), 1) << "a sender that is no record";
  EXPECT_EQ(MKT(OTC4120_RecalcPrice)(nullptr), 1);
}

TEST_F(OtcRateList, TheSortRequestSetsKeyAndDirection) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4120.zsx"), nullptr);
  // Exactly one direction flag has to be set. With none or both, key and direction are cleared
  // together, and the planted "stale" shows that they were really written.
  struct Case {
    intptr_t flag;
    const char *direction, *key;
  } cases[] = {{NST_SORTDESC, "DESC", "rs_grid[25]"}, {NST_SORTASC, "ASC", "rs_grid[25]"}, {0, "", ""},
               {NST_SORTASC | NST_SORTDESC, "", ""}};
  for (const Case& c : cases) {
    PutValue(Find("sortKey"), "stale");
    PutValue(Find("sortDir"), "stale");
    BSTR text = SysAllocStringSjis("rs_grid[25]");
    EXPECT_EQ(MKT(OnGridColumnSort)(Find("grid01"), 0, reinterpret_cast<intptr_t>(text), c.flag), 1);
    SysFreeString(text);
    EXPECT_EQ(ValueOf(Find("sortDir")), c.direction) << c.flag;
    EXPECT_EQ(ValueOf(Find("sortKey")), c.key) << c.flag;
  }
  // Missing controls change nothing.
  BSTR param = SysAllocStringSjis("sortKey;nope");
  Find("grid01")->put_Param(param);
  SysFreeString(param);
  PutValue(Find("sortKey"), "kept");
  EXPECT_EQ(MKT(OnGridColumnSort)(Find("grid01"), 0, 0, NST_SORTASC), 1);
  EXPECT_EQ(ValueOf(Find("sortKey")), "kept");
}

// A click on a row opens the new order screen of the session's broker for
// the row's symbol: the list is shared by the OTC and VMOTC brokers, so its
// screen number goes through the edition lookup every menu item uses. A
// file name in the grid's ExtraData is opened as it is.
TEST_F(OtcRateList, ARowClickOpensTheBrokersNewOrderScreen) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4120.zsx"), nullptr);
  const auto at = Columns();
  ASSERT_GE(at.size(), 2u);
  std::vector<unsigned char> record(static_cast<size_t>(Size()), 0);
  record[static_cast<size_t>(at[0].first)] = '2';
  // A pair other than the screens' first one, so that the opened screen
  // shows it only when it takes over the code the row sends.
  std::memcpy(record.data() + at[1].first, "AUD/JPY", 7);
  Rows()->RemoveAll();
  Rows()->AddRecord(record.data(), static_cast<LONG>(record.size()));
  IUXControl* grid = Find("grid01");
  ASSERT_NE(grid, nullptr);
  // Position 1 is the single record added above, which is row 0 of the recordset.
  Find<IUXCtlGrid>("grid01", IID_IUXCtlGrid)->SetSelectPos(1);
  // Read before the loop overwrites the extra data, and held in a string that outlives the cases,
  // since they keep only pointers to its characters.
  const std::string shipped = TextOf(grid, &IUXControl::get_ExtraData);
  struct Case {
    const char *site, *extra, *screen;
  } cases[] = {
      {"7", shipped.c_str(), "FXVMT02F2110"},
      {"", shipped.c_str(), "FXOTCF2110"},
      {"5", shipped.c_str(), "FXOTCF2110"},
      {"7", "scr\\FXOTCF2110.zsx", "FXOTCF2110"},
  };
  // These settings outlive the screen, so they are set again after the loop to keep this test's
  // broker out of the tests that follow.
  SetCfgValue("PRODUCT", "MARKET", "2");
  for (const Case& c : cases) {
    SetCfgValue("PRODUCT", "Site-Code", c.site);
    BSTR extra = SysAllocStringSjis(c.extra);
    grid->put_ExtraData(extra);
    SysFreeString(extra);
    // The screens already open are listed first, and whatever is not in this list after the click
    // was opened by it. The list carries a reference for each entry, released after the
    // comparison.
    std::vector<IUnknown*> before = utltest::OpenScreens();
    std::vector<std::string> opened, codes;
    // A screen opened modally is seen in its loop and answered.
    const platform::mfc::ModalHook previous =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
    EXPECT_EQ(MKT(Grid_SendCodeToFrm)(grid), 1) << c.site << " " << c.extra;
    // The previous hook goes back straight after the click, so modal loops started later are not
    // cancelled by this test.
    platform::mfc::SetModalHook(previous);
    for (IUnknown* base : utltest::OpenScreens()) {
      if (std::find(before.begin(), before.end(), base) == before.end()) {
        opened.push_back(utltest::ScreenFileName(base));
        IUXControl* screen = nullptr;
        base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
        IUnknown* bar = nullptr;
        BSTR name = SysAllocStringSjis("ctlCde");
        if (screen) screen->GetCtrl(name, &bar);
        SysFreeString(name);
        IUXControl* symbols = nullptr;
        if (bar) bar->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&symbols));
        codes.push_back(symbols ? ValueOf(symbols) : "<no symbol bar>");
        if (symbols) symbols->Release();
        if (bar) bar->Release();
        if (screen) screen->Release();
        // The screen is ended while the list's reference still holds it; that reference is
        // released just below.
        utltest::EndScreen(base, IDCANCEL);
      }
      base->Release();
    }
    for (IUnknown* base : before) base->Release();
    // Lets what the closing left pending finish before the next case lists the open screens.
    QCoreApplication::processEvents();
    // Comparing whole lists also demands that exactly one screen was opened.
    EXPECT_EQ(opened, std::vector<std::string>{c.screen}) << "site " << c.site << ", " << c.extra;
    EXPECT_EQ(codes, std::vector<std::string>{"AUD/JPY"}) << "the pair of the row clicked, site " << c.site;
  }
  SetCfgValue("PRODUCT", "MARKET", "3");
  SetCfgValue("PRODUCT", "Site-Code", "");
}

TEST_F(OtcBoard, TheTabFollowsAControlsValue) {
  ASSERT_NE(OpenShipped("scr\\FXOTCF4110.zsx"), nullptr);
  IUXCtlTab* tab = Find<IUXCtlTab>("tabBoard", IID_IUXCtlTab);
  ASSERT_NE(tab, nullptr);
  IUXControl* sender = Find("brd1");
  // The value is read as a page number, and text that is no number or a page that does not exist
  // selects page 0. "abc" follows "1", so its 0 is a real change back and not the page that was
  // already shown.
  struct Case {
    const char* value;
    LONG selected;
  } cases[] = {{"1", 1}, {"0", 0}, {"1", 1}, {"abc", 0}, {"2", 0}};
  for (const Case& c : cases) {
    PutValue(sender, c.value);
    EXPECT_EQ(MKT(OnChangeTab)(sender), 1);
    LONG selected = -1;
    tab->get_Selected(&selected);
    EXPECT_EQ(selected, c.selected) << c.value;
  }
  // The sender's parameter names the tab to switch; when no such control exists the handler
  // returns 0 instead of 1.
  BSTR param = SysAllocStringSjis("nope");
  sender->put_Param(param);
  SysFreeString(param);
  EXPECT_EQ(MKT(OnChangeTab)(sender), 0);
}

}  // namespace
