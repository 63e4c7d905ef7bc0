// The rate list 4120: its derived columns over a table of rows, and the
// screen against tradepeer behind the real session: the list fills the
// grid, every pair is registered for its three real-time codes with the
// 20-byte record in list order, pushed rates move the rows, the drag data
// and closing releases every registration.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "OrderSession.h"
#include "platform/com/activeobject.h"
#include "platform/sjis.h"
#include "platform/mfc/wnd.h"
#include "scrboard/RateList.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/UXExport.h"
#include "qntest/QtApplication.h"
#include "zb_utl/ZBNumber.h"

namespace {

// Tests the rate list at two levels. Row feeds RecalcRateRow from plain memory, so the derived
// columns are checked without a screen, while RateListScreen opens the real screen and reads its
// record set back. Replies and pushes arrive asynchronously, so the screen tests first wait for
// rows and then poll with PumpUntil. The peer's report lines are consumed as they are read, so
// tests that count requests gather them across polls.
QNTEST_QT_APPLICATION();
// The variable exists so that the registration runs during static initialization, before the tests
// start; GoogleTest owns the environment and deletes it.
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}), QN_FX_HOME));

using ordersession::In;
using sessiontest::PumpUntil;

// The grid record of the rate list, as the screen file declares it.
constexpr LONG kWidths[34] = {1, 10, 1, 8, 8, 1, 8, 8, 8, 8, 1, 8, 1, 1, 1, 8, 8, 8, 8, 8, 8, 40, 16, 16, 16, 16, 16,
                              4, 4, 8, 8, 16, 8, 8};

// One record in memory, each column a separate zeroed buffer of its declared width. The buffers
// are not resized after construction, so the pointers Recalc hands out stay valid.
struct Row {
  std::vector<std::vector<unsigned char>> columns;
  Row() {
    for (LONG w : kWidths) columns.emplace_back(static_cast<size_t>(w), 0);
  }
  // Copies eight bytes without checking the width, so the column must be an 8-byte one, such as 3,
  // 4, 9 or 29.
  Row& Int(LONG column, int64_t value) {
    std::memcpy(columns[static_cast<size_t>(column)].data(), &value, sizeof value);
    return *this;
  }
  // For the 4-byte columns 27 and 28; using Int on them would write past their buffers.
  Row& Counter(LONG column, int32_t value) {
    std::memcpy(columns[static_cast<size_t>(column)].data(), &value, sizeof value);
    return *this;
  }
  Row& Decimals(char d) {
    columns[2][0] = static_cast<unsigned char>(d);
    return *this;
  }
  // The length is bounded by the column because a text that fills it has no terminating zero.
  std::string Text(LONG column) const {
    const auto& c = columns[static_cast<size_t>(column)];
    return std::string(reinterpret_cast<const char*>(c.data()), strnlen(reinterpret_cast<const char*>(c.data()), c.size()));
  }
  // Reads the column's bytes as a binary double, not as text.
  double Number(LONG column) const {
    double v = 0;
    std::memcpy(&v, columns[static_cast<size_t>(column)].data(), sizeof v);
    return v;
  }
  void Recalc() {
    scrboard::RecalcRateRow([this](LONG column, unsigned char** data, LONG* length) {
      // False is how a FieldOf reports a missing column, so an index outside the 34 never reaches
      // the vector.
      if (column < 0 || column >= 34) return false;
      *data = columns[static_cast<size_t>(column)].data();
      *length = kWidths[column];
      return true;
    });
  }
};

// The cases fill this by position, so a field moved or inserted here changes the meaning of every
// row in the table.
struct RecalcCase {
  const char* name;
  char decimals;
  int64_t last, change, bid, previous;
  int32_t deals;
  const char* lastText;
  double lastNumber;
  const char* bidText;
  const char* previousText;
  const char* dealsText;
};

TEST(RateList, DerivedColumnsAreMadeFromTheIntegers) {
  // In "rise", 11025 with two decimals gives 110.25 and the change 35 gives +0.35. A zero bid or
  // last shows "--", yet a zero previous price shows "0.00", and the decimals 'x' count as none.
  const RecalcCase cases[] = {
      {"rise", '2', 11025, 35, 11020, 10990, 12, "110.25 ( +0.35 )", 110.25, "110.20", "109.90", "12"},
      {"fall", '3', 110250, -200, 110250, 110450, 1, "110.250 ( -0.200 )", 110.25, "110.250", "110.450", "1"},
      {"no change", '2', 11025, 0, 11025, 11025, 0, "110.25 ( +0.00 )", 110.25, "110.25", "110.25", "--"},
      {"whole numbers", '0', 110, 3, 110, 107, 5, "110 ( +3 )", 110.0, "110", "107", "5"},
      {"no price yet", '2', 0, 0, 0, 0, 0, "--", 0.0, "--", "0.00", "--"},
      {"decimals not a digit", 'x', 110, -1, 110, 0, 0, "110 ( -1 )", 110.0, "110", "0", "--"},
      {"negative prices", '2', -150, -5, -150, -145, 0, "-1.50 ( -0.05 )", -1.5, "-1.50", "-1.45", "--"},
  };
  for (const RecalcCase& c : cases) {
    Row row;
    // Columns not set here stay zero, which is why 26 and 33 must read "--" in each case.
    row.Decimals(c.decimals).Int(3, c.last).Int(4, c.change).Int(9, c.bid).Int(29, c.previous).Counter(27, c.deals);
    row.Recalc();
    EXPECT_EQ(row.Text(21), c.lastText) << c.name;
    EXPECT_DOUBLE_EQ(row.Number(15), c.lastNumber) << c.name;
    EXPECT_EQ(row.Text(25), c.bidText) << c.name;
    EXPECT_EQ(row.Text(31), c.previousText) << c.name;
    EXPECT_EQ(row.Text(32), c.dealsText) << c.name;
    EXPECT_EQ(row.Text(33), "--") << c.name;
    EXPECT_EQ(row.Text(26), "--") << c.name << ": an ask of 0";
  }
}

TEST(RateList, ALongChangeTextIsCutAtItsColumn) {
  Row row;
  // The extremes make the text too long: 20 characters for the price, 21 for the signed change and
  // 5 for the brackets and spaces come to 46, against a column of 40.
  row.Decimals('9').Int(3, INT64_MAX).Int(4, INT64_MIN);
  row.Recalc();
  char last[64];
  SetDotPoint(last, INT64_MAX, 9);
  EXPECT_EQ(row.Text(21).size(), 40u);
  // rfind with position 0 tests for a prefix, so the cut must take the end and leave the price
  // whole.
  EXPECT_EQ(row.Text(21).rfind(std::string(last) + " ( -", 0), 0u) << row.Text(21);
}

class RateListScreen : public boardtest::BoardScreen {
 protected:
  void Open() { OpenDialog("scr\\FXF4120.zsx"); }
  // The pointer is borrowed: Records has already released its reference, so callers must not
  // release it and should fetch it anew instead of keeping it.
  IUXDataRecordset* Rows() { return Records("rs_grid"); }
  LONG Count() { return RecordCount("rs_grid"); }
  // Returns the full width including zero bytes, or an empty string when the field can't be read;
  // callers that index [0] therefore need an existing row.
  std::string Column(LONG row, LONG column) {
    unsigned char* data = nullptr;
    LONG length = 0;
    if (Rows()->GetData(row, column, &data, &length) != S_OK || !data) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  }
  std::string Text(LONG row, LONG column) {
    const std::string bytes = Column(row, column);
    return bytes.substr(0, bytes.find('\0'));
  }
  // A field shorter than eight bytes, or a missing one, reads as 0.
  int64_t Integer(LONG row, LONG column) {
    int64_t v = 0;
    const std::string bytes = Column(row, column);
    if (bytes.size() >= 8) std::memcpy(&v, bytes.data(), 8);
    return v;
  }
  // The requests tradepeer tells of up to the line `until`, as
  // "<code> <length>", each with the pair its record names.
  std::vector<std::string> Requests(const std::string& until) {
    // Stops after the line `until` or at the first empty line. The key is read only to step over
    // it: a line "RECV 7451 <key> 20" is kept as "7451 20".
    std::vector<std::string> seen;
    for (std::string line = peer_->NextLine(); !line.empty(); line = peer_->NextLine()) {
      if (line.rfind("RECV ", 0) == 0) {
        std::istringstream words(line.substr(5));
        std::string code, key, length;
        words >> code >> key >> length;
        seen.push_back(code + " " + length);
      }
      if (line == until) break;
    }
    return seen;
  }
};

TEST_F(RateListScreen, ListedPairsAreRegisteredFollowPushesAndAreReleasedOnClose) {
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Count() > 0; }, 15000)) << "the rate list";
  const LONG pairs = Count();
  // Every pair's three registrations, in list order, with the 20-byte record.
  std::vector<std::string> expected = {"2720 20"};
  // Rows are the outer loop, so all three codes of one pair are expected before the first code of
  // the next.
  for (LONG r = 0; r < pairs; ++r)
    for (const char* code : {"7451", "7452", "7456"}) expected.push_back(std::string(code) + " 20");
  // Kept outside the predicate because each poll uses up the lines it reads. The command's own
  // answer marks where a poll's reading ends, and surplus requests stay in the list to fail the
  // exact comparison.
  std::vector<std::string> seen;
  ASSERT_TRUE(PumpUntil([&] {
    peer_->Command("set pages 1");
    for (const std::string& r : Requests("OK set pages 1"))
      if (r.rfind("2720", 0) == 0 || r.rfind("74", 0) == 0) seen.push_back(r);
    return seen.size() >= expected.size();
  }, 15000));
  EXPECT_EQ(seen, expected);
  for (LONG r = 0; r < pairs; ++r) {
    const int d = Column(r, 2)[0] - '0';
    char bid[64];
    SetZeroPrice(bid, Integer(r, 9), d, 16);
    EXPECT_EQ(Text(r, 25), bid) << Text(r, 1);
    // A change of zero also carries a plus, as in "110.25 ( +0.00 )", so this accepts flat and
    // rising rows but no falling one.
    EXPECT_NE(Text(r, 21).find(" ( +"), std::string::npos) << Text(r, 21);
  }
  // Pushed rates move the rows' prices and their texts.
  const std::string pair = Text(0, 1);
  // Keyed by pair, so the comparison does not depend on a row keeping its place.
  std::map<std::string, int64_t> before;
  for (LONG r = 0; r < pairs; ++r) before[Text(r, 1)] = Integer(r, 9);
  // Each poll pushes again until at least one bid differs from its starting value.
  ASSERT_TRUE(PumpUntil([&] {
    Peer("push rates");
    for (LONG r = 0; r < pairs; ++r)
      if (Integer(r, 9) != before[Text(r, 1)]) return true;
    return false;
  }, 15000));
  for (LONG r = 0; r < pairs; ++r) {
    const int d = Column(r, 2)[0] - '0';
    char bid[64];
    SetZeroPrice(bid, Integer(r, 9), d, 16);
    EXPECT_EQ(Text(r, 25), bid) << Text(r, 1);
    EXPECT_EQ(Integer(r, 3), Integer(r, 9));
    // The change is measured from column 29: a last of 11020 over a previous 10990 must give 30.
    EXPECT_EQ(Integer(r, 4), Integer(r, 3) - Integer(r, 29));
  }
  Picture("FXF4120.png");
  // The drag data carries the selected pair, replacing an "scode" pair.
  IUXCtlGrid* grid = nullptr;
  In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
  ASSERT_NE(grid, nullptr);
  // Position 1 selects the first record: the drag data below must carry `pair`, which was read
  // from record 0.
  grid->SetSelectPos(1);
  grid->Release();
  ExportMsg drag;
  // The existing key is matched whatever its case and keeps its spelling, with only the value
  // replaced; with no such key, "scode" is added.
  drag.pairs = {{"SCODE", "old"}};
  const auto drag4120 = Board<decltype(&OnQueryDragMsgIn4120)>("OnQueryDragMsgIn4120");
  EXPECT_EQ(drag4120(root_, reinterpret_cast<intptr_t>(&drag)), 1);
  EXPECT_EQ(drag.pairs, (std::vector<std::pair<std::string, std::string>>{{"SCODE", pair}}));
  ExportMsg empty;
  drag4120(root_, reinterpret_cast<intptr_t>(&empty));
  EXPECT_EQ(empty.pairs, (std::vector<std::pair<std::string, std::string>>{{"scode", pair}}));
  // Closing releases the three codes of every pair, in the same order.
  utltest::EndScreen(dialog_);
  // The reference is dropped and both pointers cleared so that later code, such as Window(), which
  // tests dialog_ for null, does not reach the closed screen.
  dialog_->Release();
  dialog_ = nullptr;
  root_ = nullptr;
  std::vector<std::string> released;
  // Releases are told apart by their prefix: 7951 undoes 7451, and likewise for the other two
  // codes.
  ASSERT_TRUE(PumpUntil([&] {
    peer_->Command("set pages 1");
    for (const std::string& r : Requests("OK set pages 1"))
      if (r.rfind("79", 0) == 0) released.push_back(r);
    return released.size() >= static_cast<size_t>(3 * pairs);
  }, 15000));
  std::vector<std::string> releases;
  for (LONG r = 0; r < pairs; ++r)
    for (const char* code : {"7951", "7952", "7956"}) releases.push_back(std::string(code) + " 20");
  EXPECT_EQ(released, releases);
}

}  // namespace

namespace {

// Each push repaints only what changed (the cells of the moved rows whose
// texts changed); the list then looks exactly as a paint of all of it.
TEST_F(RateListScreen, RowsPaintedAsTheirRatesComeAreTheWholeListRepainted) {
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Count() > 0; }, 15000)) << "the rate list";
  boardtest::BoardScreen::Pictures first = ShownAndWhole();
  ASSERT_FALSE(first.shown.isNull());
  EXPECT_EQ(qntest::FirstDifference(first.shown, first.whole), "") << "the list as first shown";
  for (int push = 0; push < 3; ++push) {
    SCOPED_TRACE("push " + std::to_string(push));
    // Taken afresh for each push, and only the first row is watched, so a round ends once that
    // row's bid has moved.
    const int64_t before = Integer(0, 9);
    ASSERT_TRUE(PumpUntil([&] {
      Peer("push rates");
      return Integer(0, 9) != before;
    }, 15000));
    const boardtest::BoardScreen::Pictures p = ShownAndWhole();
    EXPECT_EQ(qntest::FirstDifference(p.shown, p.whole), "");
    // Without this, two equal pictures of an unchanged list would pass the comparison above and
    // prove nothing about repainting.
    EXPECT_NE(p.shown, first.shown) << "the rows moved";
  }
}

// A list reply of 10 bytes or less registers nothing; real-time records
// shorter than their layout or of a pair not listed change no row.
TEST_F(RateListScreen, ShortRepliesAndRecordsChangeNothing) {
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Count() > 0; }, 15000)) << "the rate list";
  // Every registration of the list told before counting anew.
  size_t registered = 0;
  // Drains the opening registrations first; one read late would otherwise turn up in `after` and
  // look like an effect of the short reply.
  ASSERT_TRUE(PumpUntil([&] {
    peer_->Command("set pages 1");
    for (const std::string& r : Requests("OK set pages 1")) registered += r.rfind("74", 0) == 0;
    return registered >= static_cast<size_t>(3 * Count());
  }, 15000));
  EXPECT_EQ(Board<decltype(&SendRealCodes)>("SendRealCodes")(root_, 0, 0, 10), 1);
  const std::string pair = Text(0, 1);
  const int64_t bid = Integer(0, 9), last = Integer(0, 3);
  // The pair replaces as many bytes as it has, so the record stays 140 bytes long with zeros
  // behind the code.
  std::string record(140, '\0');
  record[0] = '3';
  record.replace(1, pair.size(), pair);
  // The same new value goes to offsets 32 and 98, so the checks at the end expect one number in
  // columns 3, 9 and 11.
  const int64_t moved = bid + 1000;
  std::memcpy(&record[32], &moved, 8);
  std::memcpy(&record[98], &moved, 8);
  const auto quote = Board<decltype(&OnRcv7452In4120)>("OnRcv7452In4120");
  const auto tick = Board<decltype(&OnRcv7451In4120)>("OnRcv7451In4120");
  // The buffer really holds 140 bytes; only the stated lengths, 105 and 27, make these records
  // short. The next call does the reverse, a full length with no data. Each call still returns 1.
  EXPECT_EQ(quote(root_, 0, reinterpret_cast<intptr_t>(record.data()), 105), 1);
  EXPECT_EQ(tick(root_, 0, reinterpret_cast<intptr_t>(record.data()), 27), 1);
  EXPECT_EQ(quote(root_, 0, 0, 140), 1);
  std::string stranger = record;
  stranger.replace(1, 7, "ZZZ/ZZZ");
  EXPECT_EQ(quote(root_, 0, reinterpret_cast<intptr_t>(stranger.data()), 140), 1);
  EXPECT_EQ(Integer(0, 9), bid);
  EXPECT_EQ(Integer(0, 3), last);
  peer_->Command("set pages 1");
  std::vector<std::string> after;
  for (const std::string& r : Requests("OK set pages 1"))
    if (r.rfind("74", 0) == 0) after.push_back(r);
  EXPECT_EQ(after, std::vector<std::string>{});
  // A whole record of a listed pair moves its row.
  EXPECT_EQ(quote(root_, 0, reinterpret_cast<intptr_t>(record.data()), 140), 1);
  // The same record at full length is now accepted, which shows that the earlier calls were turned
  // down for their length, pair or missing data and not for the record's contents.
  EXPECT_EQ(Integer(0, 9), moved);
  EXPECT_EQ(Integer(0, 11), moved);
  EXPECT_EQ(Integer(0, 3), moved);
}

}  // namespace

namespace {

// The open screens' titles; the screens titled `close` are closed.
std::vector<std::string> Titles(const std::string& close = {}) {
  std::vector<std::string> titles;
  IUXMngFrame* frames = nullptr;
  // On failure the list is empty, which callers see as a count of 0.
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK)
    return titles;
  IEnumUnknown* bases = nullptr;
  frames->GetFrameBaseEnum(&bases);
  IUnknown* base = nullptr;
  // Next hands over a reference to each screen, released at the end of the pass whether or not it
  // offers IUXControl.
  while (bases && bases->Next(1, &base, nullptr) == S_OK) {
    IUXControl* screen = nullptr;
    if (base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen)) == S_OK && screen) {
      BSTR text = nullptr;
      screen->get_Text(&text);
      // Converted to UTF-8 so that titles compare equal to the Japanese literals in the tests.
      titles.push_back(platform::SjisToUtf8(SjisFromBSTR(text)));
      SysFreeString(text);
      IOleWindow* ole = nullptr;
      HWND window = nullptr;
      // The title is already in the list at this point, so the result still includes the screens
      // closed by this call. An empty `close` closes none.
      if (!close.empty() && titles.back() == close &&
          base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
        ole->GetWindow(&window);
        ole->Release();
        if (window) DestroyWindow(window);
      }
      screen->Release();
    }
    base->Release();
  }
  if (bases) bases->Release();
  frames->Release();
  return titles;
}

// A click on a row's pair opens the chart screen named first in the grid's
// Param; a click in another column opens nothing.
TEST_F(RateListScreen, AClickOnThePairOrAPriceOpensItsScreen) {
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Count() > 0; }, 15000)) << "the rate list";
  IOleWindow* ole = nullptr;
  dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  HWND window = nullptr;
  ole->GetWindow(&window);
  ole->Release();
  // Clicks go to fixed points in this widget. The bid's x is 10 + 76 + 170 + 40 = 296, the middle
  // of an 80-wide column, and y is 64 + 24 + 11 = 99, in the first row. A changed screen layout or
  // column width needs new points.
  QWidget* widget = CWnd::FromHandle(window)->GetWidget();
  const auto count = [](const std::vector<std::string>& titles, const std::string& title) {
    return std::count(titles.begin(), titles.end(), title);
  };
  // Starting counts, so that the later checks can look for one more screen instead of a fixed
  // number.
  const auto charts = count(Titles(), "チャート");
  const auto orders = count(Titles(), "新規注文");
  // The third column (Bid) of the first row opens the new order screen (on
  // the bid's side), no chart.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + 76 + 170 + 40, 64 + 24 + 11));
  QCoreApplication::processEvents();
  EXPECT_EQ(count(Titles(), "チャート"), charts);
  EXPECT_EQ(count(Titles(), "新規注文"), orders + 1);
  // Called only to close the order screens; the events pumped next let the closing finish before
  // another click.
  Titles("新規注文");
  QCoreApplication::processEvents();
  // The change column (beyond the ask) opens nothing.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + 76 + 170 + 80 + 80 + 40, 64 + 24 + 11));
  QCoreApplication::processEvents();
  EXPECT_EQ(count(Titles(), "チャート"), charts);
  // Zero, not the starting count, because the call above closed every screen with that title.
  EXPECT_EQ(count(Titles(), "新規注文"), 0);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + 38, 64 + 24 + 11));
  QCoreApplication::processEvents();
  EXPECT_EQ(count(Titles(), "チャート"), charts + 1);
  Titles("チャート");
  QCoreApplication::processEvents();
  EXPECT_EQ(count(Titles(), "チャート"), 0);
}

}  // namespace
