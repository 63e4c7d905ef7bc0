// The news ticker: notices applied to its list and "hdrTick", the newest
// headlines fed oldest first, one strip per control, details opened from
// the strip's list.
#include "InfoFixture.h"
#include "zb_eng/UXGdi.h"
#include "scrinfo/NewsLayout.h"
#include "zb_ctl/TxtSlider.h"

namespace {

using namespace infotest;
using L = scrinfo::NewsListLayout;
using NoticeHandler = int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t);

// The record items add up to 412 bytes, and index 6, the one the grid shows, is the title. The
// handlers reach the list through the one-pixel cell "lnkTick", whose `param` names the recordset,
// while the headline goes to "hdrTick".
constexpr char kTickerScreen[] = R"(<dialog frame-size="0" width="600" height="120">
  <datarecordset name="rs_grid"><item name="HasBody" type="char" len="2"/><item name="VendorId" type="char" len="50"/><item name="NewsId" type="char" len="50"/><item name="NewsDate" type="char" len="20"/><item name="NewsSender" type="char" len="30"/><item name="NewsCate" type="char" len="60"/><item name="NewsTitle" type="char" len="200"/></datarecordset>
  <grid name="grid" left="0" top="30" width="600" height="90" recordset="rs_grid" select-single="TRUE">
    <body width="600" height="18" row="1" col="1"><item cell="0,0" data-idx="6" width="600"/></body>
  </grid>
  <cell name="hdrTick" left="0" top="0" width="560" height="24" gdi="edit" onupdatevalue="scrinfo::NewsTick_Update"
        onsysnotic="scrinfo::NewsTick_SysNotic"/>
  <cell name="lnkTick" left="0" top="0" width="1" height="1" param="rs_grid"/>
</dialog>)";

// The size must match the recordset's 412 bytes (2 + 50 + 50 + 20 + 30 + 60 + 200). Fields that
// are not put here stay unset, as the tests read only the id and the title.
RecordBytes ListItem(const std::string& id, const std::string& title) {
  RecordBytes r(412);
  r.Put(L::kHasBody, "1").Put(L::kVendorId, "1").Put(L::kNewsId, id).Put(L::kNewsTitle, title);
  return r;
}

// The action is the character at offset 2: in the cases below '1' is new, '2' a change and '3' a
// deletion. The broker form puts the title at 215 and leaves 185 without one, so a handler reading
// the wrong place is found out.
RecordBytes NewsNotice(char action, const std::string& id, const std::string& title, bool broker = false) {
  RecordBytes r(400);
  r.Put(0, "1").Put(2, std::string(1, action)).Put(5, "1").Put(55, id).Put(135, "2026/12/31").Put(155, "fx");
  r.Put(broker ? 215 : 185, title);
  return r;
}

class NewsTicker : public InfoScreen {
 protected:
  // The screen's markup names no create handler for the strip, so it is made here by hand, once
  // the screen is open and its list can be found.
  void SetUp() override {
    InfoScreen::SetUp();
    ASSERT_NE(Open("ticker", kTickerScreen), nullptr);
    ASSERT_EQ(Export<ControlHandler>("NewsTick_Create")(Find("hdrTick")), 1);
  }
  // The cell keeps the strip only as a plain pointer in its user data, so the test deletes it. The
  // pointer is cleared first, so that nothing reached through the cell can meet a deleted strip,
  // and all this comes before the base class takes the screen down.
  void TearDown() override {
    if (IUXControl* strip = Find("hdrTick")) {
      void* data = nullptr;
      strip->get_UsrData(&data);
      strip->put_UsrData(nullptr);
      delete static_cast<CTxtSlider*>(data);
    }
    InfoScreen::TearDown();
  }
  // Reads the pointer anew on each call, because creating the strip again replaces it.
  CTxtSlider* Strip() {
    void* data = nullptr;
    Find("hdrTick")->get_UsrData(&data);
    return static_cast<CTxtSlider*>(data);
  }
  // Items are listed newest first: the first one becomes record 0, whose title the headline
  // follows.
  void Fill(std::initializer_list<std::pair<const char*, const char*>> items) {
    Records("rs_grid")->RemoveAll();
    for (auto [id, title] : items) {
      RecordBytes r = ListItem(id, title);
      Records("rs_grid")->AddRecord(r.Data(), r.Size());
    }
  }
  // The notice is passed by value, so each push works on its own copy and its bytes live until the
  // handler returns.
  int Push(RecordBytes notice, const char* handler = "NewsTick_NewsRecv") {
    return Export<NoticeHandler>(handler)(Find("lnkTick"), nullptr, notice.Data(), notice.Size());
  }
  LONG Count() {
    LONG n = 0;
    Records("rs_grid")->get_RecordCount(&n);
    return n;
  }
};

TEST_F(NewsTicker, NoticesChangeTheListAndTheHeadline) {
  // Result 0 is given only to a new item the list does not know yet. The count stays 2 there, so
  // the handler itself adds nothing. A change of an unknown item still refreshes the headline from
  // the top record, hence "first".
  struct Case {
    const char* name;
    RecordBytes notice;
    const char* handler;
    int result;
    LONG count;
    const char* headline;
  } cases[] = {
      {"a new item is let in", NewsNotice('1', "N9", "new"), "NewsTick_NewsRecv", 0, 2, "unchanged"},
      {"a known new item is dropped", NewsNotice('1', "N1", "again"), "NewsTick_NewsRecv", 1, 2, "unchanged"},
      {"a change rewrites the item", NewsNotice('2', "N1", "changed"), "NewsTick_NewsRecv", 1, 2, "changed"},
      {"a change of an unknown item", NewsNotice('2', "N7", "other"), "NewsTick_NewsRecv", 1, 2, "first"},
      {"the broker's title", NewsNotice('2', "N1", "broker", true), "NewsTick_NewsRecv_VMOTC", 1, 2, "broker"},
      {"deleting the newest shows the next", NewsNotice('3', "N1", ""), "NewsTick_NewsRecv", 1, 1, "second"},
      {"an unknown action", NewsNotice('7', "N1", ""), "NewsTick_NewsRecv", 1, 2, "unchanged"},
  };
  for (Case& c : cases) {
    Fill({{"N1", "first"}, {"N2", "second"}});
    // The marker shows whether the handler wrote the headline at all: it survives a dropped or
    // unknown notice and is replaced by every handled change or deletion.
    SetValue("hdrTick", "unchanged");
    EXPECT_EQ(Push(c.notice, c.handler), c.result) << c.name;
    EXPECT_EQ(Count(), c.count) << c.name;
    EXPECT_EQ(Value("hdrTick"), c.headline) << c.name;
    // The strip puts a space before its text, so "second" in the cell is " second" here.
    EXPECT_EQ(Strip()->GetText(), std::string(" ") + c.headline) << c.name << ": the strip shows the headline";
  }
  Fill({{"N1", "only"}});
  Push(NewsNotice('3', "N1", ""));
  EXPECT_EQ(Value("hdrTick"), "") << "deleting the last one empties the headline";
}

TEST_F(NewsTicker, TheNewestHeadlinesEndOnTopWithFewerThanFive) {
  // Headlines are fed oldest first and each replaces the one before, so the newest must be what
  // remains. Three items test a list shorter than five, and six a list longer than that.
  struct Case {
    std::vector<std::pair<const char*, const char*>> items;
    const char* last;
  } cases[] = {
      {{{"N1", "newest"}, {"N2", "older"}, {"N3", "oldest"}}, "newest"},
      {{{"N1", "a"}, {"N2", "b"}, {"N3", "c"}, {"N4", "d"}, {"N5", "e"}, {"N6", "f"}}, "a"},
  };
  for (const Case& c : cases) {
    Records("rs_grid")->RemoveAll();
    for (auto [id, title] : c.items) {
      RecordBytes r = ListItem(id, title);
      Records("rs_grid")->AddRecord(r.Data(), r.Size());
    }
    // Emptied so that a headline left by the previous case cannot pass for this one's result.
    SetValue("hdrTick", "");
    EXPECT_EQ(Export<ControlHandler>("NewsTick_ShowHeader")(Find("lnkTick")), 1);
    EXPECT_EQ(Value("hdrTick"), c.last);
    EXPECT_EQ(Strip()->GetText(), std::string(" ") + c.last);
  }
  Records("rs_grid")->RemoveAll();
  SetValue("hdrTick", "kept");
  EXPECT_EQ(Export<ControlHandler>("NewsTick_ShowHeader")(Find("lnkTick")), 1);
  EXPECT_EQ(Value("hdrTick"), "kept") << "an empty list changes nothing";
}

TEST_F(NewsTicker, CreatingTwiceLeavesOneStrip) {
  CTxtSlider* first = Strip();
  ASSERT_NE(first, nullptr);
  // The window handle is kept because the second create deletes the first strip. After that the
  // old pointer must not be used, while IsWindow can still be asked about the handle.
  const HWND firstWindow = first->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(firstWindow));
  EXPECT_EQ(Export<ControlHandler>("NewsTick_Create")(Find("hdrTick")), 1);
  CTxtSlider* second = Strip();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(firstWindow)) << "the first strip is gone";
  EXPECT_TRUE(IsWindow(second->GetSafeHwnd()));
  // This screen has the headline cell but no recordset or grid. The handler still returns 1, so
  // only the empty user data shows that no strip was made.
  ASSERT_NE(Open("bare", R"(<dialog frame-size="0" width="100" height="40"><cell name="hdrTick" left="0" top="0" width="90" height="20"/></dialog>)"),
            nullptr);
  EXPECT_EQ(Export<ControlHandler>("NewsTick_Create")(Find("hdrTick")), 1);
  void* none = nullptr;
  Find("hdrTick")->get_UsrData(&none);
  EXPECT_EQ(none, nullptr) << "no list, no strip";
}


// A new skin (notice 100) or font size (101) reaches the strip through the
// cell's "onsysnotic": it takes the cell's colours and font again and keeps
// its headline; other notices leave it as it is.
TEST_F(NewsTicker, ASkinOrFontChangeRedrawsTheStripWithTheCellsLook) {
  IUXMngGDI* gdi = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngGDI, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngGDI,
                             reinterpret_cast<void**>(&gdi)),
            S_OK);
  // The file name is appended to the module path and turned into a BSTR, which the caller owns and
  // frees after the load.
  const auto load = [gdi](const char* skin) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + skin);
    gdi->Load(path);
    SysFreeString(path);
  };
  struct Look {
    COLORREF background, text;
    CFont* font;
  };
  // Takes a snapshot: the colours are copied, but the font is only a pointer, meant for comparing
  // and not for use once the look has changed.
  const auto look = [this] { return Look{Strip()->GetBGColour(), Strip()->GetTextColour(), Strip()->GetTextFont()}; };
  const auto notify = [this](LONG code) { Find("hdrTick")->OnSysNotify(code, 0, 0); };
  SetValue("hdrTick", "headline");
  const Look standard = look();
  ASSERT_NE(standard.font, nullptr);

  // A colour unlike the cell's own makes a refresh visible: it must survive notice 103 and be gone
  // after notice 100.
  Strip()->SetBGColor(RGB(1, 2, 3));
  notify(103);
  EXPECT_EQ(look().background, RGB(1, 2, 3)) << "a notice of the orders changes nothing";
  notify(100);
  EXPECT_EQ(look().background, standard.background) << "the skin notice gives the cell's colour back";

  // Loading a skin or growing the font sends its notice to every screen.
  load("gdi\\black.xml");
  // No notify call is needed here, as the load itself sends the notice that makes the strip take
  // the new look.
  const Look black = look();
  EXPECT_NE(black.background, standard.background) << "the black skin's background";
  EXPECT_NE(black.text, standard.text) << "the black skin's text colour";
  EXPECT_EQ(Strip()->GetText(), " headline") << "the headline stays";

  gdi->InflateFont(4, 0);
  // Compares font pointers, so it proves that the strip was given another font, not how large that
  // font is.
  EXPECT_NE(look().font, black.font) << "the grown font replaces the one it drew with";
  EXPECT_EQ(Strip()->GetText(), " headline");

  // The skin and the font growth reach the screens through this manager, so both are put back
  // before the reference is released.
  gdi->InflateFont(0, 0);
  load("gdi\\standard.xml");
  EXPECT_EQ(look().background, standard.background) << "back to the standard skin";
  EXPECT_EQ(look().text, standard.text);
  gdi->Release();
}

}  // namespace
