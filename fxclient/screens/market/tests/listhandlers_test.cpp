// The broker order lists' buttons and replies on the shipped screens, the
// requests captured where the data manager hands them to the session: the
// amend-detail and cancel-check requests byte for byte, the error box for
// nothing ticked and for more orders than one request carries, the VMOTC
// list reply's symbol names and restored ticks, the double click's
// columns, and the all-cancel's question.
#include <QCoreApplication>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FakeOrder.h"
#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "scrmarket/OrderLists.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderExports.h"
#include "zb_cimconv/CimConv.h"
#include "zb_utl/ZBConfig.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/wnd.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXKeywords.h"

namespace {

QNTEST_QT_APPLICATION();

// A captured request. Both members are copies, so a test can still read them after the handler
// that sent them has returned and its buffers are gone.
struct Sent {
  std::string code, bytes;
};
std::vector<Sent> g_sent;

// Takes the place of the session's send function in the data manager's table. It has no way to
// reach the fixture, so it records into the file-wide g_sent. The bytes are copied by length, not
// up to a NUL, because the requests are padded with zeros. It answers 1 in every case, so no test
// here exercises a failed send.
int Capture(LONG, void*, const char* code, unsigned char* data, LONG length) {
  g_sent.push_back({code ? code : "", std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length))});
  return 1;
}

// Opens a shipped screen, fills its grid by hand, calls an exported button or reply handler
// directly, then checks g_sent, asked_ and fake_. Nothing reaches a server and no box waits for a
// user.
class ListHandlers : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                               reinterpret_cast<void**>(&data_)),
              S_OK);
    // ImportFuncTbl hands out a pointer to the table, not a copy, so writing a slot through it
    // redirects the requests of the handlers under test. That is also why TearDown must put the
    // slot back.
    LONG* table = nullptr;
    data_->ImportFuncTbl(&table);
    functions_ = reinterpret_cast<UXDataSvrTable*>(table);
    saved_ = functions_->Request_DataSvr;
    functions_->Request_DataSvr = &Capture;
    // Answers each modal loop at once and counts it. Answers are used up from the front; with none
    // left the loop gets IDCANCEL, so an unexpected box shows up as a wrong asked_ and does not
    // hang the test.
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      ++asked_;
      const INT_PTR answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    // The screen has to close while Capture is still installed and data_ is still held: a request
    // made during closing then lands in g_sent and not in the real session.
    CloseList();
    functions_->Request_DataSvr = saved_;
    data_->Release();
    MarketScreen::TearDown();
  }
  // The list screen closes with its own order object back: a screen left
  // open keeps its linkers' requests outstanding in the data manager, and
  // a later screen asking the same would share them and send nothing.
  void CloseList() {
    if (!dialog_) return;
    if (IUXControl* host = Find("ZBFXOrder")) host->put_UsrData(real_);
    uxtest::EndScreen(dialog_);
    dialog_->Release();
    // The null makes a second call return at once, which happens when a test closes its last
    // screen itself and TearDown follows.
    dialog_ = nullptr;
  }
  // The list with `n` orders "O0001" ... of USD/JPY, cancellable.
  void Load(const char* file, int n) {
    CloseList();
    ASSERT_NE(OpenShipped(file), nullptr) << file;
    rows_ = Rows();
    ASSERT_NE(rows_, nullptr);
    LONG width = 0;
    rows_->GetRecordSize(&width);
    for (int i = 0; i < n; ++i) {
      // The record is as wide as the grid's record size and all zero, so every column that is not
      // put below reads as empty text, the check mark included.
      std::vector<unsigned char> record(static_cast<size_t>(width), 0);
      rows_->AddRecord(record.data(), width);
      char id[16];
      // Four digits with leading zeros: i = 0 gives "O0001" and i = 810 gives "O0811", so the ids
      // keep one length for the largest lists used here.
      std::snprintf(id, sizeof id, "O%04d", i + 1);
      Put(i, 0, "1");
      Put(i, 2, id);
    }
    // Drops what the screen asked for while it opened. The tests index g_sent from 0 and rely on
    // the first entry being their own click's.
    g_sent.clear();
    IUXControl* host = Find("ZBFXOrder");
    if (host) {
      // The screen's own order object is remembered before the fake goes in; CloseList needs it to
      // hand the screen back as it was.
      host->get_UsrData(&real_);
      host->put_UsrData(static_cast<IZBFXOrder*>(&fake_));
    }
  }
  // Returns a borrowed pointer: its reference is given up here and the grid keeps the record set
  // alive. It must not be used once the screen is closed, so Load fetches it anew for each screen.
  IUXDataRecordset* Rows() {
    IUXCtlGrid* grid = Find<IUXCtlGrid>("grid01", IID_IUXCtlGrid);
    IUXDataRecordset* rows = nullptr;
    if (grid) grid->GetRecordsetPtr(&rows);
    if (rows) rows->Release();
    return rows;
  }
  // Writes straight into the record's storage. The column is cleared first so that a shorter text
  // leaves no tail of the old one, and a longer text is cut at the width. A failed ASSERT leaves
  // only this helper, not the calling test.
  void Put(LONG row, LONG column, const std::string& text) {
    unsigned char* data = nullptr;
    LONG width = 0;
    ASSERT_EQ(rows_->GetData(row, column, &data, &width), S_OK);
    std::memset(data, 0, static_cast<size_t>(width));
    std::memcpy(data, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(width)));
  }
  // A text that fills its column has no terminator, hence the length bounded by the width. A cell
  // that cannot be read gives the same empty string as an empty one.
  std::string Get(LONG row, LONG column) {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (rows_->GetData(row, column, &data, &width) != S_OK || !data) return {};
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
  }
  // The check mark is the last column in both editions' lists, although they differ in width, so
  // its index is worked out from the column count.
  LONG Last() {
    LONG columns = 0;
    rows_->get_ColumnCount(&columns);
    return columns - 1;
  }
  // A request's bytes: the market division at 41, then the fields given
  // at their offsets, zero elsewhere.
  static std::string Expected(size_t length, std::initializer_list<std::pair<size_t, std::string>> fields) {
    // Each text replaces exactly as many bytes as it has, so the length stays as given. An order
    // id takes 20 bytes: an amend request is 138 + 20 = 158 long, and a cancel check is 143 + 20
    // for each id.
    std::string bytes(length, '\0');
    bytes[41] = '2';
    for (const auto& [at, text] : fields) bytes.replace(at, text.size(), text);
    return bytes;
  }
  IUXMngData* data_ = nullptr;
  UXDataSvrTable* functions_ = nullptr;
  PFN_Request_DataSvr saved_ = nullptr;
  IUXDataRecordset* rows_ = nullptr;
  platform::mfc::ModalHook previous_;
  std::vector<INT_PTR> answers_;
  int asked_ = 0;
  markettest::FakeOrder fake_;
  // Belongs to the screen; kept here just while fake_ sits in its place.
  void* real_ = nullptr;
};

TEST_F(ListHandlers, RequestsOfBothListsByteForByte) {
  struct Case {
    const char *file, *amend, *cancel, *amendCode, *cancelCode;
  } cases[] = {
      {"scr\\FXOTCF2130.zsx", "OnClickAmdBtnIn2130_OTC", "OnCancelBtnClickIn2130_OTC", "8661", "8761"},
      {"scr\\FXVMT02F2130.zsx", "OnClickAmdBtnIn2130_VMOTC", "OnCancelBtnClickIn2130_VMOTC", "8816", "8817"},
  };
  for (const Case& c : cases) {
    Load(c.file, 3);
    IUXCtlGrid* grid = Find<IUXCtlGrid>("grid01", IID_IUXCtlGrid);
    // Positions count from 1, so 2 selects record 1, the order "O0002" expected in the request.
    grid->SetSelectPos(2);
    ASSERT_EQ(markettest::MarketExport<int (*)(IUXControl*)>(c.amend)(Find("btnAmend")), 1);
    ASSERT_EQ(g_sent.size(), 1u) << c.file;
    EXPECT_EQ(g_sent[0].code, c.amendCode);
    EXPECT_EQ(g_sent[0].bytes, Expected(158, {{138, "O0002"}})) << c.file;

    // The ticks leave a gap at row 1 to show that the ids are packed: "O0001" at 143 and "O0003"
    // directly after it at 163, with the count "2" at 138 and a length of 143 + 2 * 20 = 183.
    Put(0, Last(), "1");
    Put(2, Last(), "1");
    ASSERT_EQ(markettest::MarketExport<int (*)(IUXControl*)>(c.cancel)(Find("btnCancel")), 1);
    // Two, because the amend request sent just before is still in the list.
    ASSERT_EQ(g_sent.size(), 2u) << c.file;
    EXPECT_EQ(g_sent[1].code, c.cancelCode);
    EXPECT_EQ(g_sent[1].bytes, Expected(183, {{138, "2"}, {143, "O0001"}, {163, "O0003"}})) << c.file;
    EXPECT_EQ(asked_, 0);
  }
}

TEST_F(ListHandlers, CancelWithNothingTickedOrTooManyShowsABoxAndSendsNothing) {
  // An empty list, a list without ticks, and one order above the limit. Each must end in exactly
  // one box and no request.
  struct Case {
    int rows, ticked;
  } cases[] = {{0, 0}, {3, 0}, {812, 812}};
  for (const Case& c : cases) {
    Load("scr\\FXOTCF2130.zsx", c.rows);
    for (int r = 0; r < c.ticked; ++r) Put(r, Last(), "1");
    // asked_ runs on over the whole test, so it is set back before each click that is to be
    // counted.
    asked_ = 0;
    ASSERT_EQ(MKT(OnCancelBtnClickIn2130_OTC)(Find("btnCancel")), 1);
    EXPECT_EQ(asked_, 1) << c.rows << " rows";
    EXPECT_TRUE(g_sent.empty()) << c.rows << " rows";
  }
  // 811 ids are the most one request carries: the data manager holds the
  // code and the record in 16384 bytes.
  Load("scr\\FXOTCF2130.zsx", 811);
  for (int r = 0; r < 811; ++r) Put(r, Last(), "1");
  ASSERT_EQ(MKT(OnCancelBtnClickIn2130_OTC)(Find("btnCancel")), 1);
  ASSERT_EQ(g_sent.size(), 1u);
  // 143 + 20 * 811 = 16363 bytes, which leaves 21 of the 16384 for the code. One more order would
  // make 16383 and leave a single byte, too little for a four-character code.
  EXPECT_EQ(g_sent[0].bytes.size(), 143u + 20 * 811);
  // The length 4 is given so that the string keeps its NUL: the comparison also proves that
  // nothing follows the three digits of the count.
  EXPECT_EQ(g_sent[0].bytes.substr(138, 4), std::string("811\0", 4));
}

TEST_F(ListHandlers, AmendWithNoOrderChosenShowsABoxAndSendsNothing) {
  // The cases with three rows matter most: the list has orders, but none is selected, and the
  // handler must not fall back on some row.
  struct Case {
    const char *file, *amend;
    int rows;
  } cases[] = {
      {"scr\\FXOTCF2130.zsx", "OnClickAmdBtnIn2130_OTC", 0},
      {"scr\\FXOTCF2130.zsx", "OnClickAmdBtnIn2130_OTC", 3},
      {"scr\\FXVMT02F2130.zsx", "OnClickAmdBtnIn2130_VMOTC", 0},
      {"scr\\FXVMT02F2130.zsx", "OnClickAmdBtnIn2130_VMOTC", 3},
  };
  for (const Case& c : cases) {
    Load(c.file, c.rows);
    asked_ = 0;
    ASSERT_EQ(markettest::MarketExport<int (*)(IUXControl*)>(c.amend)(Find("btnAmend")), 1);
    EXPECT_EQ(asked_, 1) << c.file << ", " << c.rows << " rows";
    EXPECT_TRUE(g_sent.empty()) << c.file << ", " << c.rows << " rows";
  }
}

TEST_F(ListHandlers, VMOTCListReplyNamesSymbolsAndRestoresCancellableTicks) {
  Load("scr\\FXVMT02F2130.zsx", 3);
  for (LONG r = 0; r < 3; ++r) Put(r, 6, "USD/JPY");
  Put(1, 0, "0");  // no longer cancellable
  // The control's user data points to the screen's own list of remembered ticks. The test adds to
  // that very list, as if the user had ticked the orders before the list was asked again.
  IUXControl* holder = Find("check_record");
  ASSERT_NE(holder, nullptr);
  void* data = nullptr;
  holder->get_UsrData(&data);
  auto* ticks = static_cast<std::vector<TickEntry>*>(data);
  ASSERT_NE(ticks, nullptr);
  // One order that is listed and cancellable, one that is listed but no longer cancellable, and
  // one that has left the list. Only the first may get its tick back; row 2 was never remembered
  // and stays unticked.
  for (const char* id : {"O0001", "O0002", "O9999"}) {
    // Zeroed first, since the copy below brings no terminator with it.
    TickEntry e{};
    std::memcpy(e.number, id, std::strlen(id));
    ticks->push_back(e);
  }
  IUXControl* linker = Find("O8805");
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(MKT(OnRcv8805In2130_VMOTC)(linker, 0, 0, 1), 1);
  EXPECT_EQ(Get(0, Last()), "1");
  EXPECT_EQ(Get(1, Last()), "") << "a remembered order that cannot be cancelled stays unticked";
  EXPECT_EQ(Get(2, Last()), "");
  // The reply handler fills column 24 from the symbol put into column 6 above.
  EXPECT_EQ(Get(0, 24), "USD/JPY");
  EXPECT_TRUE(ticks->empty()) << "the memory is emptied";
  EXPECT_EQ(MKT(OnRcv8805In2130_VMOTC)(linker, 0, 0, 0), 1) << "an empty reply does nothing";
}

TEST_F(ListHandlers, DoubleClickOnTheFlagColumnsChangesNothing) {
  Load("scr\\FXVMT02F2130.zsx", 2);
  Find<IUXCtlGrid>("grid01", IID_IUXCtlGrid)->SetSelectPos(1);
  EXPECT_EQ(MKT(OnGridDblClickIn2130_VMTOTC)(Find("grid01")), 1);
  // These two values are what a double click leaves for the detail request, so both staying empty
  // means that no detail was asked for.
  EXPECT_EQ(Text(Find("SelectedRow"), true), "");
  EXPECT_EQ(Text(Find("GrdOrdId"), true), "");
}

TEST_F(ListHandlers, AllCancelAsksFirst) {
  Load("scr\\FXVMT02F2130.zsx", 1);
  answers_ = {IDNO};
  EXPECT_EQ(MKT(OnAllCancelClick)(Find("btnCancelAll")), 0);
  EXPECT_TRUE(fake_.calls.empty());
  // The first click used up IDNO, so the next answer has to be supplied. Without it the hook would
  // answer IDCANCEL.
  answers_ = {IDYES};
  EXPECT_EQ(MKT(OnAllCancelClick)(Find("btnCancelAll")), 1);
  ASSERT_EQ(fake_.calls, std::vector<std::string>{"SendAllCancel"});
  EXPECT_EQ(fake_.args, (std::vector<std::string>{"2", "8078"}));
  EXPECT_EQ(asked_, 2);
}

// A response header: the transaction code at 8 and the result at 20.
std::vector<unsigned char> Header(int32_t code, int32_t result) {
  // 64 zero bytes hold both fields, the last of which ends at 24. The numbers are copied in the
  // machine's own byte order.
  std::vector<unsigned char> h(64, 0);
  std::memcpy(h.data() + 8, &code, 4);
  std::memcpy(h.data() + 20, &result, 4);
  return h;
}

TEST_F(ListHandlers, DetailPagingTextsAndLegButtons) {
  // The range follows from page and count: page 3 starting at 101 means pages of 50, (3 - 1) * 50
  // + 1 = 101, and 20 records end at 101 + 20 - 1 = 120. A total of zero, or one that is no number
  // such as "x", gives the text for no data.
  struct Case {
    const char *total, *page, *count, *total2, *page2, *count2;
    const char *message, *message2;
  } cases[] = {
      {"120", "3", "20", "1", "1", "1", " 120件中　101-120件表示 ", " 1件中　1-1件表示 "},
      {"5", "1", "5", "0", "1", "0", " 5件中　1-5件表示 ", "該当データが存在しません"},
      {"0", "1", "0", "x", "", "", "該当データが存在しません", "該当データが存在しません"},
  };
  for (const Case& c : cases) {
    Load("scr\\FXOTCF2140.zsx", 1);
    Put(0, 22, "1");  // may be cancelled, not amended
    const int n = std::atoi(c.count);
    // The first list's 43-byte head lies at 138 to 181, its records of 431 bytes follow, then a
    // second head of the same layout: total at 0, page at 13, count at 38. With 20 records the
    // second head starts at 181 + 8620 = 8801. No records are supplied for the second list.
    std::vector<unsigned char> data(181 + 431 * static_cast<size_t>(n) + 43, 0);
    auto put = [&](size_t at, const char* text) { std::memcpy(data.data() + at, text, std::strlen(text)); };
    put(138, c.total);
    put(151, c.page);
    put(176, c.count);
    const size_t second = 181 + 431 * static_cast<size_t>(n);
    put(second, c.total2);
    put(second + 13, c.page2);
    put(second + 38, c.count2);
    const std::vector<unsigned char> header = Header(8382, 0);
    IUXControl* linker = Find("O8382");
    ASSERT_NE(linker, nullptr);
    // The handler is called directly and not through the linker, so the reply's records never
    // reach the grids. grid01 keeps the row that Load made, and the flag put into it decides the
    // first leg's buttons.
    EXPECT_EQ(MKT(OnRecv8382In2140)(linker, reinterpret_cast<intptr_t>(header.data()),
                                    reinterpret_cast<intptr_t>(data.data()), static_cast<intptr_t>(data.size())),
              1);
    // The message cells show the paging texts inside their "<MESSAGE>" tags.
    EXPECT_EQ(Text(Find("cell_MSG"), true), c.message);
    EXPECT_EQ(Text(Find("cell_MSG2"), true), c.message2);
    EXPECT_EQ(Find("btn_Cancel")->IsState(NST_VISIBLE), S_OK);
    EXPECT_NE(Find("btn_Amn")->IsState(NST_VISIBLE), S_OK);
    // Holds in the first case too, where the second list's head counts one record: grid02 itself
    // has no row.
    EXPECT_NE(Find("btn_Cancel2")->IsState(NST_VISIBLE), S_OK) << "no second leg";
  }
  SavePicture("scrmarket_FXOTCF2140.png");
  // A refused reply hides every button and writes nothing.
  const std::vector<unsigned char> refused = Header(8382, 101);
  std::vector<unsigned char> data(300, 0);
  EXPECT_EQ(MKT(OnRecv8382In2140)(Find("O8382"), reinterpret_cast<intptr_t>(refused.data()),
                                  reinterpret_cast<intptr_t>(data.data()), 300),
            0);
  for (const char* name : {"btn_Amn", "btn_Cancel", "btn_Amn2", "btn_Cancel2"})
    EXPECT_NE(Find(name)->IsState(NST_VISIBLE), S_OK) << name;

  // The leg buttons: the order id the button's Param names.
  PutText(Find("ordId1"), "O0001", true);
  EXPECT_EQ(MKT(OnAmdBtnClickIn2140_OTC)(Find("btn_Amn")), 1);
  EXPECT_EQ(MKT(OnCancelBtnClickIn2140_OTC)(Find("btn_Cancel")), 1);
  EXPECT_EQ(MKT(OnAmdBtnClickIn2140_OTC)(Find("btn_Amn2")), 0) << "no second leg's id";
  // Three clicks but two requests: ordId2 is empty, so the second leg's amend button returns 0
  // without sending.
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].code, "8661");
  EXPECT_EQ(g_sent[0].bytes, Expected(158, {{138, "O0001"}}));
  EXPECT_EQ(g_sent[1].code, "8761");
  EXPECT_EQ(g_sent[1].bytes, Expected(163, {{138, "1"}, {143, "O0001"}}));
}

// The detail's reply walked into the screen by its linker: the order in
// grid01, its second leg in grid02, which the second list of the reply
// brings after the order's records; the second leg's cancel button, shown
// by the leg's flag, sends the cancel check of that leg.
TEST_F(ListHandlers, DetailReplyFillsBothGridsAndTheSecondLegsButtons) {
  // The session's field conversions, as the client loads them with it: the
  // linker reads each list's count through them.
  struct Conversions {
    UXDataSvrTable* table;
    // Copies the whole table, which works because table is declared before it and so is already
    // set. The copy still has Capture in its send slot; the destructor runs at the end of the test
    // body and keeps the capture in place until TearDown.
    UXDataSvrTable saved = *table;
    explicit Conversions(UXDataSvrTable* t) : table(t) {
      table->ConvertByte2Str = [](IUXDataFormat* f, unsigned char* b, LONG n, const char* format, char* out) {
        return cimconv::ConvertByte2Str(f, b, n, format, out);
      };
      table->ConvertData = [](IUXDataFormat* f, unsigned char* b, LONG n, const char* format, IUXControl* c) {
        return cimconv::ConvertData(f, b, n, format, c);
      };
    }
    ~Conversions() { *table = saved; }
  } conversions(functions_);
  Load("scr\\FXOTCF2140.zsx", 0);
  // One record for each list: the second head starts at 181 + 431 = 612, its record at 612 + 43 =
  // 655, and the total is 1086 bytes.
  std::vector<unsigned char> data(181 + 431 + 43 + 431, 0);
  auto put = [&](size_t at, const char* text) { std::memcpy(data.data() + at, text, std::strlen(text)); };
  const size_t second = 181 + 431;
  for (size_t list : {size_t{138}, second}) {
    put(list, "1");       // the total
    put(list + 13, "1");  // the page
  }
  put(176, "1");
  put(second + 38, "1");
  put(181, "O0001");
  put(181 + 25, "USD/JPY");
  put(181 + 419, "11");  // may be cancelled and amended
  put(second + 43, "O0002");
  put(second + 43 + 25, "USD/JPY");
  put(second + 43 + 419, "10");  // may be cancelled, not amended
  const std::vector<unsigned char> header = Header(8382, 0);
  IUXDataLinker* linker = Find<IUXDataLinker>("O8382", IID_IUXDataLinker);
  ASSERT_NE(linker, nullptr);
  // Goes through the linker this time, so that the reply is split into the two grids' record sets
  // before the checks below look at the buttons and texts.
  linker->OnResponseData(const_cast<unsigned char*>(header.data()), data.data(), static_cast<LONG>(data.size()), 0,
                         nullptr);
  auto cell = [&](const char* grid, LONG column) {
    IUXDataRecordset* set = nullptr;
    Find<IUXCtlGrid>(grid, IID_IUXCtlGrid)->GetRecordsetPtr(&set);
    if (!set) return std::string("<no record set>");
    set->Release();
    LONG count = 0;
    set->get_RecordCount(&count);
    unsigned char* field = nullptr;
    LONG width = 0;
    // Accepts exactly one record. Otherwise the count comes back as text, so that a failing
    // comparison shows how many records arrived.
    if (count != 1 || set->GetData(0, column, &field, &width) != S_OK) return "<" + std::to_string(count) + " records>";
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), width));
  };
  EXPECT_EQ(cell("grid01", 0), "O0001");
  EXPECT_EQ(cell("grid02", 0), "O0002");
  EXPECT_EQ(cell("grid02", 3), "USD/JPY");
  EXPECT_EQ(Text(Find("ordId2"), true), "O0002") << "the second leg's buttons name it";
  EXPECT_EQ(Text(Find("cell_MSG2"), true), " 1件中　1-1件表示 ");
  EXPECT_EQ(Find("btn_Cancel2")->IsState(NST_VISIBLE), S_OK);
  EXPECT_NE(Find("btn_Amn2")->IsState(NST_VISIBLE), S_OK);
  // Leaves the list empty for the click below, whatever the reply may have set off.
  g_sent.clear();
  EXPECT_EQ(MKT(OnCancelBtnClickIn2140_OTC)(Find("btn_Cancel2")), 1);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].code, "8761");
  EXPECT_EQ(g_sent[0].bytes, Expected(163, {{138, "1"}, {143, "O0002"}}));
}

TEST_F(ListHandlers, VMOTCDetailPanesByTheOrdersLegs) {
  struct Case {
    const char *second, *third;
    const char* panes;  // the order ids the panes were sent
  } cases[] = {
      {"", "", "O0001"},
      {"O0002", "", "O0001,O0002"},
      {"O0002", "O0003", "O0001,O0002,O0003"},
      {"", "O0003", "O0001,"},  // two panes: the first related id is empty
  };
  for (const Case& c : cases) {
    Load("scr\\FXVMT02F2130.zsx", 1);
    // The reply names only the second and third order. The first pane's id comes from these
    // values, set here in place of a double click.
    PutText(Find("SelectedRow"), "1", true);
    PutText(Find("GrdOrdId"), "O0001", true);
    std::string panes;
    // Replaces the fixture's hook, so asked_ does not count here; TearDown puts the earlier hook
    // back. It runs while the detail screen is in its modal loop, reads the ids from the panes,
    // and ends the loop with IDCANCEL.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXMngFrame* frames = nullptr;
      CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames));
      IEnumUnknown* bases = nullptr;
      frames->GetFrameBaseEnum(&bases);
      IUnknown* base = nullptr;
      while (bases->Next(1, &base, nullptr) == S_OK) {
        IOleWindow* ole = nullptr;
        HWND window = nullptr;
        if (base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) ole->GetWindow(&window), ole->Release();
        IUXControl* screen = nullptr;
        // The enumeration brings every open frame, the list's own among them. Only the one whose
        // window runs this loop is the detail screen.
        if (window == loop.window->m_hWnd) base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
        base->Release();
        // Stops at the first missing pane, so the commas show how many panes there are: "O0001,"
        // means two, the second with an empty id, while "O0001" means one.
        for (int i = 1; screen && i <= 3; ++i) {
          IUnknown* found = nullptr;
          BSTR name = SysAllocStringSjis("imporder" + std::to_string(i));
          screen->GetCtrl(name, &found);
          SysFreeString(name);
          IUXControl* pane = nullptr;
          if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&pane)), found->Release();
          if (!pane) break;
          IUnknown* idObject = nullptr;
          BSTR idName = SysAllocStringSjis("ordID");
          pane->GetCtrl(idName, &idObject);
          SysFreeString(idName);
          IUXControl* id = nullptr;
          if (idObject) idObject->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&id)), idObject->Release();
          panes += (i > 1 ? "," : "") + (id ? Text(id, true) : std::string("?"));
          if (id) id->Release();
          pane->Release();
        }
        if (screen) screen->Release();
      }
      bases->Release();
      frames->Release();
      return IDCANCEL;
    });
    // 178 = 138 + 2 * 20: the second order's id at 138 and the third's at 158, each left empty
    // when its text is "".
    std::vector<unsigned char> data(178, 0);
    std::memcpy(data.data() + 138, c.second, std::strlen(c.second));
    std::memcpy(data.data() + 158, c.third, std::strlen(c.third));
    const std::vector<unsigned char> header = Header(8812, 0);
    EXPECT_EQ(MKT(OnRecv8812In2130_VMOTC)(Find("O8812"), reinterpret_cast<intptr_t>(header.data()),
                                          reinterpret_cast<intptr_t>(data.data()), 178),
              1);
    EXPECT_EQ(panes, c.panes) << c.second << "/" << c.third;
  }
  const std::vector<unsigned char> refused = Header(8812, 101);
  std::vector<unsigned char> data(178, 0);
  EXPECT_EQ(MKT(OnRecv8812In2130_VMOTC)(Find("O8812"), reinterpret_cast<intptr_t>(refused.data()),
                                        reinterpret_cast<intptr_t>(data.data()), 178),
            0);
}

TEST_F(ListHandlers, Screen211001MarksEmptyCellsOnSiteFive) {
  namespace fs = std::filesystem;
  const fs::path file = uxtest::ControlFolder::Folder().Root() / "scr" / "t211001.zsx";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before a screen is opened from it. Only cell 1,2 has a text; the other cells start empty.
  std::ofstream(file, std::ios::binary)
      << "<dialog frame-size=\"0\" name=\"t211001\" width=\"300\" height=\"120\">"
         "<table name=\"tbl2\" left=\"0\" top=\"0\" width=\"300\" height=\"66\" row=\"3\" col=\"5\" cell-gdi=\"cell\">"
         "<item cell=\"1,2\" text=\"10\"/></table></dialog>";
  // Just the first case has everything the marking needs: site 5, code 8201 and result 0. Each
  // later case changes one of the three and must leave the empty cells empty. The filled cell
  // keeps its "10" throughout.
  struct Case {
    const char* site;
    int32_t code, result;
    const char *cell12, *cell13, *cell24;
  } cases[] = {
      {"5", 8201, 0, "10", "-", "-"},
      {"5", 8200, 0, "10", "", ""},
      {"5", 8201, 101, "10", "", ""},
      {"3", 8201, 0, "10", "", ""},
  };
  for (const Case& c : cases) {
    CloseList();
    ASSERT_NE(OpenShipped("scr\\t211001.zsx"), nullptr);
    // Set after the screen has opened and before the handler runs, so the handler has to read the
    // site when it is called.
    SetCfgValue("PRODUCT", "Site-Code", c.site);
    const std::vector<unsigned char> header = Header(c.code, c.result);
    EXPECT_EQ(MKT(OnRcv8200In211001_OTC)(Find("tbl2"), reinterpret_cast<intptr_t>(header.data()), 0, 0), 1);
    IUXCtlTable* table = Find<IUXCtlTable>("tbl2", IID_IUXCtlTable);
    auto cell = [&](int row, int column) {
      char text[50] = {};
      SCR(GetTblCellValue)(table, row, column, text, sizeof text);
      return std::string(text);
    };
    EXPECT_EQ(cell(1, 2), c.cell12) << c.site << " " << c.code << " " << c.result;
    EXPECT_EQ(cell(1, 3), c.cell13) << c.site << " " << c.code << " " << c.result;
    EXPECT_EQ(cell(2, 4), c.cell24) << c.site << " " << c.code << " " << c.result;
    EXPECT_EQ(cell(0, 2), "") << "row 0 is left alone";
  }
  SetCfgValue("PRODUCT", "Site-Code", "");
  // The file lies in the control folder that other tests open their screens from, so it is not
  // left behind.
  fs::remove(file);
}

}  // namespace
