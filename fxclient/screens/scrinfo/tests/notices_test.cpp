// Pushed notices on an open list: let in, rewritten, removed, ignored by
// the page, date, vendor and category filters, and the body view emptied
// when the shown item changes or goes.
#include <algorithm>
#include <vector>

#include "InfoFixture.h"
#include "platform/mfc/app.h"
#include "scrinfo/NewsLayout.h"

namespace {

using namespace infotest;
using L = scrinfo::NewsListLayout;
using NoticeHandler = int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t);

// The literal is split before the last B because a hex escape takes in each hex digit that follows
// it: \x81B would be one oversized escape, not the byte 0x81 and then the letter B.
constexpr char kUpdated[] = "<MESSAGE>\x8dX\x90V\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81""B</MESSAGE>";

// One list screen for every handler: its list, the filters, the page,
// shown-id and reset controls, the body view.
constexpr char kListScreen[] = R"(<dialog frame-size="0" width="400" height="300">
  <datarecordset name="rs"><item name="a" type="char" len="212"/><item name="b" type="char" len="200"/></datarecordset>
  <grid name="grid" left="0" top="0" width="400" height="100" recordset="rs" select-single="TRUE">
    <body width="400" height="20" row="1" col="1"><item cell="0,0" data-idx="0" width="400"/></body>
  </grid>
  <cell name="cell_MSG" left="0" top="100" width="10" height="10"/>
  <cell name="date2" left="10" top="100" width="10" height="10"/>
  <cell name="cmbVendID" left="20" top="100" width="10" height="10"/>
  <combobox name="cmbCatagory" left="30" top="100" width="10" height="10">
    <item text="all" value="0"/><item text="fx" value="1"/><item text="other" value="2"/><item text=" fx " value="3"/>
  </combobox>
  <cell name="page" left="40" top="100" width="10" height="10"/>
  <cell name="any" left="50" top="100" width="10" height="10"/>
  <cell name="shown" left="60" top="100" width="10" height="10"/>
  <cell name="reset" left="70" top="100" width="10" height="10"/>
  <cell name="vndid" left="80" top="100" width="10" height="10"/>
  <cell name="lnkNews" left="0" top="120" width="10" height="10" param="rs|page|any|shown"/>
  <cell name="lnkBroker" left="0" top="120" width="10" height="10" param="rs|page|any|shown|reset"/>
  <cell name="lnkSys" left="0" top="120" width="10" height="10" param="rs|page|shown|reset"/>
  <cell name="lnkUsr" left="0" top="120" width="10" height="10" param="rs|page|shown|reset"/>
  <cell name="lnkMkt" left="0" top="120" width="10" height="10" param="rs|page|shown"/>
  <datalink name="lnkBody" data-spec="FX_5121"/>
  <cell name="webBrows" left="0" top="140" width="400" height="160"><embed progid="Shell.Explorer.2" left="0" top="0" width="400" height="160"/></cell>
</dialog>)";

// A notice of the handler's layout: action, id and the changed texts.
struct Kind {
  // The exported name of the handler, and the cell that stands in for its linker. That cell's
  // param names the controls the handler works on, so each handler is pushed with its own cell.
  const char* handler;
  const char* linker;
  // Byte offsets, apart from length, which is the size of a whole notice. The plain names are
  // places in the notice, the record ones places in the list record. A system title, for example,
  // is read at 78 and lands at 75.
  size_t length, action, idAt, recordIdAt, titleAt, recordTitleAt;
};
// The two news layouts are the only ones with the id at 55, and the helpers below use that offset
// to tell news from the other notices. A new layout with its id there would be filled in as news
// as well.
const Kind kNews{"Notic_NewsRecv", "lnkNews", 400, 2, 55, L::kNewsId, 185, L::kNewsTitle};
// The same as the plain news notice up to the title, which lies 30 bytes further on, at 215
// instead of 185.
const Kind kBroker{"Notic_NewsRecv_VMOTC", "lnkBroker", 400, 2, 55, L::kNewsId, 215, L::kNewsTitle};
const Kind kSys{"Notic_SysRecv", "lnkSys", 232, 0, 3, 0, 78, 75};
const Kind kUsr{"Notic_UsrRecv", "lnkUsr", 237, 9, 12, 0, 87, 75};
const Kind kMkt{"Notic_MktRecv", "lnkMkt", 300, 0, 3, 0, 23, 20};

// Builds a notice that passes the handlers' checks unless a test spoils it: the layout's own
// fields come first, then the extra bytes some handlers look at.
RecordBytes Notice(const Kind& k, char action, const std::string& id, const std::string& title = "T") {
  RecordBytes r(k.length);
  r.Put(k.action, std::string(1, action)).Put(k.idAt, id).Put(k.titleAt, title);
  // Vendor 7 and category fx are what the filter tests measure against. ListRecord gives its news
  // rows the same vendor, so a change or deletion meets a row of its own vendor.
  if (k.idAt == 55) r.Put(0, "1").Put(5, "7").Put(155, "fx");
  // This compares pointers, not text, which works because the handler name is taken from the same
  // Kind constant. The "2" at 230 is the kind the system handler accepts; with "3" there it
  // ignores the notice.
  if (k.handler == kSys.handler) r.Put(230, "2");
  if (k.handler == kMkt.handler) r.Put(188, "cat");
  return r;
}

// The 412 bytes are the 212 and 200 of the two items in the test screen's record set. The title
// starts as "old", so a row rewritten by a notice, whose default title is "T", can be told from
// one left alone.
RecordBytes ListRecord(const Kind& k, const std::string& id) {
  RecordBytes r(412);
  r.Put(k.recordIdAt, id).Put(k.recordTitleAt, "old");
  if (k.idAt == 55) r.Put(L::kVendorId, "7");
  return r;
}

class Notices : public InfoScreen {
 protected:
  void SetUp() override {
    InfoScreen::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the screen's
    // controls without checking that it opened.
    ASSERT_NE(Open("list", kListScreen), nullptr);
  }
  // Calls the handler directly, with no linker in between. In the tests below it answers 0 for a
  // new item it lets in and 1 otherwise. A 0 leaves the record count as it was: the new row itself
  // is seen only in the later tests that push through a shipped screen's linker.
  int Push(const Kind& k, RecordBytes notice) {
    return Export<NoticeHandler>(k.handler)(Find(k.linker), nullptr, notice.Data(), notice.Size());
  }
  // Replaces the whole list, so that no row left by an earlier case can decide the next one.
  void Fill(const Kind& k, std::initializer_list<const char*> ids) {
    IUXDataRecordset* rs = Records("rs");
    rs->RemoveAll();
    for (const char* id : ids) {
      RecordBytes r = ListRecord(k, id);
      rs->AddRecord(r.Data(), r.Size());
    }
  }
  LONG Count() {
    LONG n = 0;
    Records("rs")->get_RecordCount(&n);
    return n;
  }
  // Reads the title as a C string out of the record's bytes, so it ends at the first zero byte.
  // Without a record at that row the result is an empty string.
  std::string Title(const Kind& k, LONG row) {
    unsigned char* data = nullptr;
    LONG length = 0;
    Records("rs")->GetRecord(row, &data, &length);
    return data ? std::string(reinterpret_cast<char*>(data) + k.recordTitleAt) : "";
  }
};

// Each row starts from a list of one record and states everything the notice may alter. Among the
// less obvious ones: action 4 changes no row yet still sets the message, and a changed news item
// missing from the list still empties the body if it is the one shown, while a system item in the
// same position does not.
TEST_F(Notices, ActionsByPageAndShownItemPerHandler) {
  struct Case {
    const Kind* kind;
    char action;
    const char* id;
    // A new item is let in on page 1, and for system notices on page 0 too; on page 2 the news
    // handler answers 1. The message is set in either case.
    const char* page;
    // The id in the body view is matched without regard to case: a change to N1 empties the view
    // when n1 is shown.
    const char* shown;
    // 0 appears only for new items let in. A news item already listed gives 1, whereas the system
    // handler answers 0 for S1 although S1 is listed.
    int result;
    // Drops to 0 only where a deletion names the listed record. An accepted new item leaves it at
    // 1, as the handler called directly adds no row.
    LONG count;
    const char* title;   // of row 0 afterwards
    bool bodyEmptied;
  } cases[] = {
      {&kNews, '1', "N9", "1", "", 0, 1, "old", false},
      {&kNews, '1', "N1", "1", "", 1, 1, "old", false},
      {&kNews, '1', "N9", "2", "", 1, 1, "old", false},
      {&kNews, '2', "N1", "1", "n1", 1, 1, "T", true},
      {&kNews, '2', "N9", "1", "N9", 1, 1, "old", true},
      {&kNews, '3', "N1", "1", "x", 1, 0, "", false},
      {&kNews, '4', "N1", "1", "N1", 1, 1, "old", false},
      {&kBroker, '2', "N1", "1", "", 1, 1, "T", false},
      {&kSys, '1', "S9", "0", "", 0, 1, "old", false},
      {&kSys, '1', "S1", "0", "", 0, 1, "old", false},
      {&kSys, '2', "S1", "1", "s1", 1, 1, "T", true},
      {&kSys, '2', "S9", "1", "S9", 1, 1, "old", false},
      {&kSys, '3', "S1", "1", "S1", 1, 0, "", true},
      {&kUsr, '2', "U1", "1", "", 1, 1, "T", false},
      {&kUsr, '3', "U9", "1", "U9", 1, 1, "old", true},
      {&kMkt, '1', "M9", "1", "", 0, 1, "old", false},
      {&kMkt, '2', "M1", "1", "M1", 1, 1, "T", true},
  };
  for (const Case& c : cases) {
    // The id of the one listed record: N1 for news, otherwise the first letter of the case's id
    // with a 1. S9 therefore gives S1, which makes every id ending in 9 one that is not in the
    // list.
    const std::string first = c.kind->idAt == 55 ? "N1" : std::string(1, c.id[0]) + "1";
    Fill(*c.kind, {first.c_str()});
    SetValue("page", c.page);
    SetValue("shown", c.shown);
    SetValue("cell_MSG", "");
    Export<ReplyHandler>("SCR5121_NewsRecv")(Find("lnkSys"), nullptr, nullptr, 0, 0, "");
    // Something shown in the body view before the notice.
    RecordBytes body(4300);
    // The text goes to byte 259 (50 + 25 + 150 + 30 + 2 + 2) of the reply.
    body.Put(50 + 25 + 150 + 30 + 2 + 2, "shown");
    // Fills the body view again for each row. A row expecting the body to stay could not pass on a
    // view emptied by an earlier row, and one expecting it emptied would prove nothing.
    Export<ReplyHandler>("SCR5121_NewsRecv")(Find("lnkBody"), nullptr, body.Data(), body.Size(), 0, "");
    // Taken before the push only so that a failure can tell what the view held.
    const std::string shownPage = Page();
    const std::string name = std::string(c.kind->handler) + " " + c.action + " " + c.id;
    EXPECT_EQ(Push(*c.kind, Notice(*c.kind, c.action, c.id)), c.result) << name;
    EXPECT_EQ(Count(), c.count) << name;
    // A list emptied by the deletion has no row 0 to read.
    if (c.count) {
      EXPECT_EQ(Title(*c.kind, 0), c.title) << name;
    }
    // Expected in every row, also where the handler answers 1 or the item is not listed: the page
    // decides about adding, not about the message.
    EXPECT_EQ(Value("cell_MSG"), kUpdated) << name;
    EXPECT_EQ(Page().empty(), c.bodyEmptied) << name << " (page was " << shownPage << ")";
    // Emptying the view and forgetting the shown id go together; a leftover id would make the next
    // notice for it act on a view that no longer shows it.
    if (c.bodyEmptied) {
      EXPECT_EQ(Value("shown"), "") << name;
    }
  }
}

// Unlike a notice for another page, which still sets the message, one stopped by the date, vendor
// or category filter must leave the message cell as it was.
TEST_F(Notices, FiltersIgnoreNoticesWithoutAnyChange) {
  struct Case {
    const char* name;
    const Kind* kind;
    const char* date2;
    const char* vendor;
    const char* category;
  } cases[] = {
      {"a past day", &kSys, "2000/01/01", "", ""},
      {"another vendor", &kNews, "", "3", ""},
      {"another category", &kBroker, "", "", "2"},
  };
  for (const Case& c : cases) {
    Fill(*c.kind, {"N1"});
    SetValue("page", "1");
    SetValue("cell_MSG", "");
    // All three filters are set in each pass, the unused ones to empty, so the one under test is
    // the only one that can stop the notice.
    SetValue("date2", c.date2);
    SetValue("cmbVendID", c.vendor);
    SetValue("cmbCatagory", c.category);
    // Z9 is not in the list, so the answer 1 cannot come from the check for items already listed.
    EXPECT_EQ(Push(*c.kind, Notice(*c.kind, '1', "Z9")), 1) << c.name;
    EXPECT_EQ(Value("cell_MSG"), "") << c.name << ": the message cell stays";
  }
  // The counterpart: with vendor 7 chosen the same kind of notice gets 0, which shows that the
  // refusal above came from the vendor and not from something else in the setup.
  SetValue("date2", "");
  SetValue("cmbVendID", "7");
  SetValue("cmbCatagory", "");
  EXPECT_EQ(Push(kNews, Notice(kNews, '1', "Z9")), 0) << "the notice's own vendor passes";
}

// The broker's category box: its value chooses a category, and a new item
// of the broker's layout ("fx") is let in when the box shows its category
// (blanks aside) or all of them.
TEST_F(Notices, TheBrokersCategoryBoxLetsInTheCategoryItShows) {
  IUXCtlCombo* box = Find<IUXCtlCombo>("cmbCatagory", IID_IUXCtlCombo);
  ASSERT_NE(box, nullptr);
  struct Case {
    // The position in the box, not its value. Positions 0, 1 and 3 let the fx notice in, the last
    // after its blanks are dropped; position 2, "other", refuses it.
    LONG item;  // all, "fx", "other", " fx "
    int result;
  } cases[] = {{0, 0}, {1, 0}, {3, 0}, {2, 1}};
  for (const Case& c : cases) {
    Fill(kBroker, {"N1"});
    SetValue("page", "1");
    SetValue("date2", "");
    SetValue("cmbVendID", "");
    box->put_Selected(c.item);
    EXPECT_EQ(Push(kBroker, Notice(kBroker, '1', "Z9")), c.result) << "category item " << c.item;
  }
  box->put_Selected(0);
}

TEST_F(Notices, ASystemNoticeOfAnotherKindAndShortRecordsAreIgnored) {
  Fill(kSys, {"S1"});
  SetValue("page", "1");
  SetValue("cell_MSG", "");
  RecordBytes other = Notice(kSys, '1', "S2");
  // Overwrites the "2" that Notice put there. Nothing else about the notice is wrong, so this byte
  // alone gets it ignored.
  other.Put(230, "3");
  EXPECT_EQ(Push(kSys, other), 1);
  EXPECT_EQ(Value("cell_MSG"), "");
  for (const Kind* k : {&kNews, &kBroker, &kSys, &kUsr, &kMkt}) {
    // Twenty bytes hold the action byte of every layout (offsets 0, 2 and 9) but end before each
    // title, the nearest of which starts at 23. The action is valid, so the length has to be what
    // stops the handler.
    RecordBytes shortRecord(20);
    shortRecord.Put(k->action, "1");
    EXPECT_EQ(Export<NoticeHandler>(k->handler)(Find(k->linker), nullptr, shortRecord.Data(), shortRecord.Size()), 1)
        << k->handler;
    EXPECT_EQ(Export<NoticeHandler>(k->handler)(Find(k->linker), nullptr, nullptr, 0), 1) << k->handler;
  }
  EXPECT_EQ(Value("cell_MSG"), "") << "nothing applied";
}

TEST_F(Notices, ADeletionLeavingOneRecordResetsThePageWithoutTouchingTheBody) {
  Fill(kUsr, {"U1", "U2"});
  // Starts away from 1, so the "1" checked below can only have been written by the push.
  SetValue("reset", "3");
  SetValue("shown", "U1");
  // U1 is both the shown item and the one deleted, but a record remains. In the table above,
  // deleting the only system record with its item shown empties the body instead.
  EXPECT_EQ(Push(kUsr, Notice(kUsr, '3', "U1")), 1);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Value("reset"), "1");
  EXPECT_EQ(Value("shown"), "U1") << "the body view is left";
}

TEST_F(Notices, AChangedNewsCategoryShowsOnlyTheNewText) {
  Fill(kNews, {"N1"});
  RecordBytes longer = ListRecord(kNews, "N1");
  longer.Put(L::kNewsCate, "a-long-category");
  Records("rs")->RemoveAll();
  Records("rs")->AddRecord(longer.Data(), longer.Size());
  RecordBytes changed = Notice(kNews, '2', "N1");
  // Clears the 30 bytes from 155 up to the title at 185 before writing, so nothing of the default
  // category stays in the notice.
  changed.Put(155, std::string(30, '\0')).Put(155, "eur");
  EXPECT_EQ(Push(kNews, changed), 1);
  unsigned char* data = nullptr;
  LONG length = 0;
  Records("rs")->GetRecord(0, &data, &length);
  // Replacing just three characters of "a-long-category" would read "eurong-category"; the old
  // text's tail must not show.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + L::kNewsCate), "eur");
}

TEST_F(Notices, AChangedCustomerItemTurnsUnread) {
  Fill(kUsr, {"U1"});
  EXPECT_EQ(Push(kUsr, Notice(kUsr, '2', "U1", "new title")), 1);
  unsigned char* data = nullptr;
  LONG length = 0;
  Records("rs")->GetRecord(0, &data, &length);
  // ListRecord writes nothing at 225, so the "2" comes from the handler. The title moves from 87
  // in the notice to 75 in the record.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 225), "2");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 75), "new title");
}

}  // namespace

namespace {

using namespace infotest;

// The shipped news screen with a notice pushed to its real-time linker, as
// the trading server sends it.
using ShippedNews = InfoScreen;

// Each edition's news screen with notices of its server's layout: the
// standard one (title at 185) and the broker's (title at 215).
TEST_F(ShippedNews, APushedNoticeJoinsTheListOnceAndADeletionRemovesIt) {
  const struct {
    const char* screen;
    // The broker's notice is longer by the same 30 bytes its title is shifted, which leaves 205
    // bytes from the title to the end in both layouts.
    size_t length, titleAt;
  } cases[] = {{"FXF5110", 390, 185}, {"FXVMT02F5110", 420, 215}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    ASSERT_NE(OpenFile(std::string("scr\\") + c.screen + ".zsx"), nullptr);
    IUXDataLinker* linker = Find<IUXDataLinker>("rtNews", IID_IUXDataLinker);
    ASSERT_NE(linker, nullptr);
    // Goes in through the linker with a blank 64-byte header, so the screen's own wiring picks the
    // handler and carries out its answer. This is where a new item really becomes a row.
    auto push = [&](char action, const char* id, const char* title) {
      RecordBytes n(c.length);
      n.Put(0, "1").Put(2, std::string(1, action)).Put(5, "2").Put(55, id).Put(135, "2026/12/31 10:00").Put(c.titleAt, title);
      std::string header(64, '\0');
      linker->OnResponseData(reinterpret_cast<unsigned char*>(header.data()), n.Data(), n.Size(), 0, nullptr);
    };
    auto count = [&] {
      LONG n = 0;
      Records("rs_news")->get_RecordCount(&n);
      return n;
    };
    auto title = [&] {
      unsigned char* data = nullptr;
      LONG length = 0;
      Records("rs_news")->GetRecord(0, &data, &length);
      return data ? std::string(reinterpret_cast<char*>(data) + L::kNewsTitle) : std::string();
    };
    push('1', "N9", "pushed headline");
    ASSERT_EQ(count(), 1) << "a new item joins the first page";
    EXPECT_EQ(title(), "pushed headline");
    EXPECT_EQ(Value("cell_MSG"), kUpdated);
    push('1', "N9", "again");
    EXPECT_EQ(count(), 1) << "the same item is not added twice";
    push('2', "N9", "changed headline");
    EXPECT_EQ(title(), "changed headline");
    push('3', "N9", "");
    EXPECT_EQ(count(), 0);
    // The screen is ended before its reference is given up, and the pointer is cleared so that the
    // released screen is not used again when the next edition opens.
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

// The information screens the main menu opens by their files stay open
// beside the screen they were opened from: the menu's file item opens a
// modal screen with a modal loop, which disables every other screen while
// it is open. Each screen is opened by such an item on a host screen; a
// small modal dialog opened the same way still runs its loop with the host
// disabled, and the host takes input again once it has closed.
TEST_F(ShippedNews, TheMenusInformationScreensOpenBesideTheScreenTheyCameFrom) {
  // Has no modeless attribute, which makes it the one screen in the table expected to run a modal
  // loop.
  uxtest::ControlFolder::Folder().Write("scr/modal_probe.zsx",
                                R"(<dialog frame-size="0" name="probe" width="120" height="60" text="probe"/>)");
  const struct {
    const char* file;
    bool modal;
  } cases[] = {{"FXF5100", false}, {"FXF5110", false}, {"FXVMT02F5110", false}, {"FXF5111", false},
               {"FXF5120", false}, {"FXF5130", false}, {"FXF5140", false},      {"FXF5150", false},
               {"FXF5170", false}, {"modal_probe", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NE(Open("host", std::string(R"(<dialog frame-size="0" modeless="true" width="200" height="80">)"
                                       R"(<button name="item" left="0" top="0" width="200" height="80" )"
                                       R"(onclick="file::scr\)") +
                               c.file + R"(.zsx"/></dialog>)"),
              nullptr);
    HWND host = uxtest::HostOf(dialog_);
    ShowWindow(host, SW_SHOW);
    std::vector<IUnknown*> before;
    // Returns every open frame with the reference the enumeration gave out, so whoever calls this
    // must release each entry.
    const auto frames = [&] {
      std::vector<IUnknown*> all;
      IEnumUnknown* bases = nullptr;
      if (frames_->GetFrameBaseEnum(&bases) == S_OK && bases) {
        for (IUnknown* base = nullptr; bases->Next(1, &base, nullptr) == S_OK; base = nullptr) all.push_back(base);
        bases->Release();
      }
      return all;
    };
    before = frames();
    // The second flag starts as true, so the check for a disabled host fails if the loop was never
    // entered.
    bool looped = false, hostEnabledInTheLoop = true;
    // Answering IDCANCEL ends the modal loop at once; otherwise the click would wait in it for
    // input. The host's state is noted inside the hook because it is enabled again by the time the
    // click returns.
    const platform::mfc::ModalHook previous =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
          looped = true;
          hostEnabledInTheLoop = IsWindowEnabled(host) != FALSE;
          return IDCANCEL;
        });
    QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(Find("item")));
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
    // The hook holds references to locals of this pass, so it must be taken out before they go.
    platform::mfc::SetModalHook(previous);
    EXPECT_EQ(looped, c.modal);
    if (c.modal) {
      EXPECT_FALSE(hostEnabledInTheLoop) << "a modal screen disables the one it came from";
    }
    EXPECT_TRUE(IsWindowEnabled(host));
    int opened = 0;
    for (IUnknown* base : frames()) {
      // Frames are told apart by address. That is reliable because the first snapshot still holds
      // its references: no earlier frame can be freed and its address reused.
      if (std::find(before.begin(), before.end(), base) == before.end()) {
        ++opened;
        uxtest::EndScreen(base);
      }
      base->Release();
    }
    // Only now can the first snapshot be let go, once the comparison is over.
    for (IUnknown* base : before) base->Release();
    if (!c.modal) {
      EXPECT_EQ(opened, 1) << "the screen is open beside its host";
    }
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

// The ticker's news detail in the client's main window (MDI mode, as
// shipped): the detail that the ticker's choice opens is a frame inside
// the main window's client area, the active one, showing the chosen item;
// its close takes it away.
constexpr char kTickerMain[] = R"(<mdi name="tmain" left="60" top="40" width="900" height="700">
  <mdiclient name="client" left="0" top="30" width="900" height="670"/>
</mdi>)";
constexpr char kTickerHost[] = R"(<dialog frame-size="0" modeless="true" width="400" height="120">
  <datarecordset name="rs"><item name="a" type="char" len="212"/><item name="b" type="char" len="512"/></datarecordset>
  <grid name="grid" left="0" top="0" width="400" height="100" recordset="rs" select-single="TRUE">
    <body width="400" height="20" row="1" col="1"><item cell="0,0" data-idx="0" width="400"/></body>
  </grid>
</dialog>)";

TEST_F(ShippedNews, TheTickersNewsDetailOpensAsTheActiveFrameInsideTheMainWindow) {
  const HWND mainWindow = OpenMainFrame("tickermain", kTickerMain);
  ASSERT_NE(mainWindow, nullptr);
  // The main window answers this message with the handle of its client area, which the detail's
  // parent is compared with below.
  const HWND client = reinterpret_cast<HWND>(SendMessage(mainWindow, 9144, 0, 0));
  ASSERT_NE(client, nullptr);

  ASSERT_NE(Open("tickerhost", kTickerHost), nullptr);
  // The list's selected row number is the record's index.
  RecordBytes first(212 + 512), chosen(212 + 512);
  // Two records with different titles: a detail that took the first record whatever the selection
  // would show "Opening rates".
  first.Put(L::kHasBody, "1").Put(L::kVendorId, "1").Put(L::kNewsId, "N76").Put(L::kNewsTitle, "Opening rates");
  chosen.Put(L::kHasBody, "1").Put(L::kVendorId, "1").Put(L::kNewsId, "N77").Put(L::kNewsTitle, "Year-end rates");
  Records("rs")->AddRecord(first.Data(), first.Size());
  Records("rs")->AddRecord(chosen.Data(), chosen.Size());
  Grid("grid")->SetSelectPos(1);
  const std::string title = platform::Utf8ToSjis("ニュース詳細");
  // No window may carry this title yet, or the search after the popup could find the wrong one.
  ASSERT_EQ(FindWindowA(nullptr, title.c_str()), nullptr);
  EXPECT_EQ(Export<ControlHandler>("NewsTick_Popup")(Find("grid")), 1);
  for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
  const HWND detail = FindWindowA(nullptr, title.c_str());
  ASSERT_NE(detail, nullptr) << "the detail opened";
  EXPECT_EQ(GetParent(detail), client) << "inside the main window's client area";
  EXPECT_TRUE(GetWindowLong(detail, GWL_EXSTYLE) & WS_EX_MDICHILD);
  EXPECT_TRUE(IsWindowVisible(detail));
  HWND active = nullptr;
  frames_->GetActiveWnd(&active);
  EXPECT_EQ(active, detail) << "the active frame";
  // The engine and the MDI client each keep their own idea of the active window, and both have to
  // name the detail.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), detail);
  EXPECT_TRUE(IsWindowEnabled(mainWindow));
  // The chosen item reached it.
  IUXControl* shown = nullptr;
  IEnumUnknown* bases = nullptr;
  ASSERT_EQ(frames_->GetFrameBaseEnum(&bases), S_OK);
  // Runs to the end even after a match so that every enumerated reference is released; the test on
  // shown keeps the first match from being overwritten and its reference lost.
  for (IUnknown* base = nullptr; bases->Next(1, &base, nullptr) == S_OK; base = nullptr) {
    IUXWndFrm* asFrame = nullptr;
    if (!shown && base->QueryInterface(IID_IUXWndFrm, reinterpret_cast<void**>(&asFrame)) == S_OK && asFrame) {
      asFrame->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&shown));
      asFrame->Release();
    }
    base->Release();
  }
  bases->Release();
  ASSERT_NE(shown, nullptr) << "the detail is a frame";
  // The label lives as long as the open frame.
  IUXControl* label = Child<IUXControl>(shown, "lblTitle", IID_IUXControl);
  shown->Release();
  ASSERT_NE(label, nullptr);
  BSTR text = nullptr;
  label->get_Text(&text);
  EXPECT_EQ(SjisFromBSTR(text), "Year-end rates");
  SysFreeString(text);
  // The messages are pumped before the window is checked, which gives any part of the closing that
  // was posted the chance to run.
  SendMessage(detail, WM_CLOSE, 0, 0);
  for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
  EXPECT_FALSE(IsWindow(detail)) << "its close took it away";
}

// Printing a body screen: the screen drawn through its view object, as the
// print preview takes its picture, hands the body view to OnWebCtrlPrint,
// which draws the page in print aspect over the view's whole rectangle
// (from the origin, where the engine puts the view's top left); the window's
// own painting draws the page as it shows.
TEST_F(ShippedNews, EachBodyScreenPrintsItsPageInPrintAspect) {
  for (const char* screen : {"FXF5110", "FXVMT02F5110", "FXF5111", "FXF5120", "FXF5130", "FXF5140", "FXF5150"}) {
    SCOPED_TRACE(screen);
    ASSERT_NE(OpenFile(std::string("scr\\") + screen + ".zsx"), nullptr);
    RecordingBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    const RECT web = Rect(Find("webBrows"));
    // An ordinary paint first: it may record drawings, but none in print aspect.
    Widget()->grab();
    for (const auto& d : browser->drawings) EXPECT_NE(d.aspect, static_cast<DWORD>(DVASPECT_DOCPRINT)) << "painting";
    // Drops what the ordinary paint recorded, so the count below covers only the drawing from
    // outside.
    browser->drawings.clear();
    ASSERT_FALSE(DrawnFromOutside(800, 600).isNull());
    int printed = 0;
    for (const auto& d : browser->drawings)
      if (d.aspect == DVASPECT_DOCPRINT) {
        ++printed;
        EXPECT_EQ(d.bounds.left, 0);
        EXPECT_EQ(d.bounds.top, 0);
        // The size is kept while the position is dropped: a view from (10, 140) to (410, 300) is
        // expected as (0, 0, 400, 160).
        EXPECT_EQ(d.bounds.right, web.right - web.left);
        EXPECT_EQ(d.bounds.bottom, web.bottom - web.top);
      }
    EXPECT_EQ(printed, 1) << "the page is printed once";
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

// The shipped notice screens with a notice pushed to their real-time
// linkers in the server's layouts: a new item joins the list, a change
// rewrites its text, a deletion removes it.
struct ShippedNotice {
  const char* screen;
  const char* linker;
  // The notice's length, then offsets within it. The fields correspond to those of Kind, but a
  // kind byte is named here instead of being tied to one handler.
  size_t length, action, id, text, kindAt;  // kindAt 0: no kind byte
  size_t listText;                          // the text's place in the list record
};

TEST_F(ShippedNews, EachNoticeScreenAppliesItsPushedNotices) {
  const ShippedNotice cases[] = {
      {"FXF5120", "rtNotice", 232, 0, 3, 78, 230, 75},
      {"FXF5130", "rtNotice", 237, 9, 12, 87, 0, 75},
      {"FXF5140", "rtNotice", 300, 0, 3, 23, 0, 20},
      // The broker edition's layouts of the system and customer notices.
      {"FXF5120", "rtNoticeQWT", 232, 0, 3, 78, 230, 75},
      {"FXF5130", "rtNoticeQWT", 239, 9, 12, 87, 0, 75},
  };
  for (const ShippedNotice& c : cases) {
    // The linker is part of the trace because two of the screens appear twice, once for each
    // edition's layout.
    SCOPED_TRACE(std::string(c.screen) + " " + c.linker);
    ASSERT_NE(OpenFile(std::string("scr\\") + c.screen + ".zsx"), nullptr);
    IUXDataLinker* linker = Find<IUXDataLinker>(c.linker, IID_IUXDataLinker);
    ASSERT_NE(linker, nullptr);
    auto push = [&](char action, const std::string& text) {
      RecordBytes n(c.length);
      n.Put(c.action, std::string(1, action)).Put(c.id, "P7").Put(c.text, text);
      if (c.kindAt) n.Put(c.kindAt, "2");
      std::string header(64, '\0');
      linker->OnResponseData(reinterpret_cast<unsigned char*>(header.data()), n.Data(), n.Size(), 0, nullptr);
    };
    auto count = [&] {
      // Starts at -1 so that a call that sets nothing cannot pass for the empty list expected
      // after the deletion.
      LONG n = -1;
      Records("rs_list")->get_RecordCount(&n);
      return n;
    };
    auto text = [&] {
      unsigned char* data = nullptr;
      LONG length = 0;
      Records("rs_list")->GetRecord(0, &data, &length);
      return data ? std::string(reinterpret_cast<char*>(data) + c.listText) : std::string();
    };
    push('1', "pushed notice");
    ASSERT_EQ(count(), 1) << "a new notice joins the first page";
    EXPECT_EQ(text(), "pushed notice");
    EXPECT_EQ(Value("cell_MSG"), kUpdated);
    push('2', "changed notice");
    EXPECT_EQ(text(), "changed notice");
    push('3', "");
    EXPECT_EQ(count(), 0) << "the deleted notice goes";
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

}  // namespace
