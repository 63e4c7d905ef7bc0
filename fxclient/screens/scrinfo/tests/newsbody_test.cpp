// The news and notice screens' body views: page files per reply sequence,
// the no-body page, the vendor's legal notice, clearing, the double-click
// rules, links retargeted, the private folder and the file gone at close.
#include <sys/stat.h>
#include <unistd.h>

#include "InfoFixture.h"
#include "scrinfo/NewsLayout.h"

namespace {

using namespace infotest;

// The program's registry, application and folder come with the module's
// first test file; the page folder is this file's.
[[maybe_unused]] auto* const g_pages = ::testing::AddGlobalTestEnvironment(new PageEnvironment);

// The literal is split before the last B because a hex escape takes in every hex digit that
// follows it. Written together, \x81 and B would be read as one oversized escape instead of two
// bytes.
constexpr char kNoBody[] =
    "\x83j\x83\x85\x81[\x83X\x8f\xda\x8d\xd7\x8f\xee\x95\xf1\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// Split before E, e and B for the same reason: all three are hex digits. The paging test counts
// how often this heading occurs in a page to learn how many legal notices were written.
constexpr char kLegalHeading[] = "<h5>\x83\x8a\x81[\x83K\x83\x8b\x81""E\x83m\x81[\x83""e\x83""B\x83X</h5>";

// The news list screen: its list, the item controls, the body linker and
// the browser.
constexpr char kNewsScreen[] = R"(<dialog frame-size="0" width="600" height="400">
  <datarecordset name="rs_news"><item name="HasBody" type="char" len="2"/><item name="VendorId" type="char" len="50"/><item name="NewsId" type="char" len="50"/><item name="NewsDate" type="char" len="20"/><item name="NewsSender" type="char" len="30"/><item name="NewsCate" type="char" len="60"/><item name="NewsTitle" type="char" len="200"/></datarecordset>
  <grid name="grid" left="0" top="0" width="600" height="150" recordset="rs_news" select-single="TRUE">
    <head width="600" height="20" row="1" col="2"><item cell="0,0" text="date" width="200"/><item cell="0,1" text="title" width="400"/></head>
    <body width="600" height="20" row="1" col="2"><item cell="0,0" data-idx="3" width="200"/><item cell="0,1" data-idx="6" width="400"/></body>
  </grid>
  <cell name="vndid" left="0" top="150" width="10" height="10"/>
  <cell name="nwsid" left="10" top="150" width="10" height="10"/>
  <cell name="HasBody" left="20" top="150" width="10" height="10"/>
  <cell name="cell_MSG" left="30" top="150" width="10" height="10"/>
  <datalink name="lnkBody" data-spec="FX_5111" param="2"/>
  <datalink name="lnkNotice" data-spec="FX_5121"/>
  <cell name="webBrows" left="0" top="170" width="600" height="230"><embed progid="Shell.Explorer.2" left="0" top="0" width="600" height="230"/></cell>
</dialog>)";

using L = scrinfo::NewsListLayout;

// Builds one row for rs_news. The offsets come from NewsListLayout, so the rows here have to agree
// with the field order and lengths that kNewsScreen declares.
RecordBytes NewsRecord(const std::string& hasBody, const std::string& vendor, const std::string& id,
                       const std::string& title = "headline", const std::string& category = "fx") {
  // 412 is the sum of the declared field lengths: 2 + 50 + 50 + 20 + 30 + 60 + 200.
  RecordBytes r(412);
  r.Put(L::kHasBody, hasBody).Put(L::kVendorId, vendor).Put(L::kNewsId, id).Put(L::kNewsDate, "2026/12/31 09:00");
  r.Put(L::kNewsSender, "desk").Put(L::kNewsCate, category).Put(L::kNewsTitle, title);
  return r;
}

// A news body reply: vendor, id and the body text.
RecordBytes NewsReply(const std::string& body) {
  // Two 50-byte fields put the body at offset 100, and the body field is 4000 bytes long. The
  // vendor in the record is "2" in every reply, even where a test expects vendor 1 behaviour: the
  // notice is expected to follow the vndid control, not this field.
  RecordBytes r(100 + 4000);
  r.Put(0, "2").Put(50, "N1").Put(100, body);
  return r;
}

// Opens the news screen for each test and passes replies straight to the exported handlers, so no
// server is needed. Tests steer the handlers through the control values and read the result from
// the page or from what the recording browser noted.
class NewsBody : public InfoScreen {
 protected:
  void SetUp() override {
    InfoScreen::SetUp();
    ASSERT_NE(Open("news", kNewsScreen), nullptr);
    ASSERT_NE(Browser(), nullptr) << "the screen hosts the recording browser";
  }
  // A null header is a case of its own, not a shortcut: with a header the handler appends to the
  // page, without one it rewrites it. The header is copied to a local string because the handler
  // takes a non-const pointer. Any linker name other than lnkBody goes to the SCR5121 handler.
  int Reply(const char* linker, const std::string* header, RecordBytes body, intptr_t result = 0) {
    std::string h = header ? *header : std::string();
    return Export<ReplyHandler>(std::string(linker) == "lnkBody" ? "SCR5111_NewsRecv" : "SCR5121_NewsRecv")(
        Find(linker), header ? reinterpret_cast<unsigned char*>(h.data()) : nullptr, body.Data(), body.Size(), result,
        "");
  }
};

// The return value of the request handler decides whether the request goes out: 1 holds it back, 0
// lets it go.
TEST_F(NewsBody, AnItemWithoutBodyShowsTheNoDetailPageAndSendsNoRequest) {
  auto request = Export<ControlHandler>("SCR5110_ReqNewsBody");
  ASSERT_NE(request, nullptr);
  SetValue("HasBody", "0");
  EXPECT_EQ(request(Find("lnkBody")), 1) << "the request is not sent";
  EXPECT_EQ(Page(), kNoBody);
  SetValue("HasBody", "1");
  // Counted after the no-detail page was shown, so that the comparison below covers only the
  // second call.
  const size_t visits = Browser()->visited.size();
  EXPECT_EQ(request(Find("lnkBody")), 0) << "an item with a body is asked for";
  EXPECT_EQ(Browser()->visited.size(), visits) << "the page stays";
}

// The rule for the return value is the same as for screen 5110, but the text goes to cell_MSG and
// the browser is never sent anywhere. An empty HasBody counts as no body here.
TEST_F(NewsBody, Screen5150PutsTheInquiryMessageInsteadOfAPage) {
  auto request = Export<ControlHandler>("SCR5150_ReqNewsBody");
  SetValue("HasBody", "");
  EXPECT_EQ(request(Find("lnkBody")), 1);
  EXPECT_EQ(Value("cell_MSG"),
            "<MESSAGE>\x8f\xc6\x89\xef\x82\xaa\x8a\xae\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
            "B</MESSAGE>");
  EXPECT_TRUE(Browser()->visited.empty());
  SetValue("HasBody", "1");
  EXPECT_EQ(request(Find("lnkBody")), 0);
}

// The notice is tied to the page number being equal to the page count, not to the order of
// arrival. Page 3 of 2 therefore brings none, while page 2 of 2 brings one even when page 1 comes
// after it. Line feeds inside a body become <BR>, but nothing is put between two pages.
TEST_F(NewsBody, PagesOfABodyAreAppendedAndVendor2EndsWithOneLegalNotice) {
  struct Piece {
    int page, pages;
    const char* text;
    // Zero is a good reply. The 101 in the last case stands for a failed one, which must leave the
    // page as it was.
    intptr_t result = 0;
  };
  struct Case {
    const char* name;
    const char* vendor;
    std::vector<Piece> pieces;
    const char* body;
    int notices;
  } cases[] = {
      {"two pages of vendor 2", "2", {{1, 2, "first\nline"}, {2, 2, "second"}}, "first<BR>linesecond", 1},
      {"two pages of vendor 1", "1", {{1, 2, "first"}, {2, 2, "second"}}, "firstsecond", 0},
      {"a page beyond the count", "2", {{1, 2, "a"}, {3, 2, "c"}}, "ac", 0},
      {"the last page first: the notice follows it", "2", {{2, 2, "b"}, {1, 2, "a"}}, "b<div", 1},
      {"an error reply is ignored", "2", {{1, 1, "kept"}, {1, 1, "dropped", 101}}, "kept", 1},
  };
  auto clear = Export<ControlHandler>("ClearBrowser");
  // Worked out in UTC because the notice is expected to carry the UTC year; local time could
  // differ from it around New Year. tm_year counts from 1900.
  const std::string year = [] {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return std::to_string(utc.tm_year + 1900);
  }();
  for (const Case& c : cases) {
    // Replies with a header append, so without this the text of the previous case would still
    // stand at the start of the page. ClearBrowser returns 0 on success, unlike the reply
    // handlers, which return 1.
    EXPECT_EQ(clear(Find("grid")), 0);
    EXPECT_EQ(Page(), "") << c.name << ": cleared";
    SetValue("vndid", c.vendor);
    for (const Piece& p : c.pieces) {
      const std::string header = PageHeader(static_cast<uint16_t>(p.page), static_cast<uint16_t>(p.pages));
      EXPECT_EQ(Reply("lnkBody", &header, NewsReply(p.text), p.result), 1) << c.name;
    }
    const std::string page = Page();
    // rfind with position 0 can only match at the very start, so this is a prefix check. It cannot
    // see what follows the notice; in the error case it is the notice count that shows the second
    // 1 of 1 reply was ignored, since accepting it would have added another notice.
    EXPECT_EQ(page.rfind(c.body, 0), 0u) << c.name << ": " << page.substr(0, 80);
    size_t notices = 0;
    for (size_t at = page.find(kLegalHeading); at != std::string::npos; at = page.find(kLegalHeading, at + 1))
      ++notices;
    EXPECT_EQ(notices, static_cast<size_t>(c.notices)) << c.name;
    if (c.notices) {
      EXPECT_NE(page.find("Copyright " + year), std::string::npos) << c.name << ": the UTC year";
      EXPECT_NE(page.find("<img border=\"0\" src=\"data:image/svg+xml,"), std::string::npos) << c.name << ": logo";
      // The logo has to be embedded as a data URI, so the page needs no second file beside it.
      EXPECT_EQ(page.find("file:"), std::string::npos) << c.name << ": no other file is reached";
    }
  }
}

TEST_F(NewsBody, AReplyWithoutHeaderRewritesAndNoticeBodiesUseField6) {
  const std::string header = PageHeader(1, 1);
  // Vendor 2 with page 1 of 1 would normally earn a notice, so its absence after the second reply
  // is due to the missing header alone.
  SetValue("vndid", "2");
  Reply("lnkBody", &header, NewsReply("old"));
  Reply("lnkBody", nullptr, NewsReply("new"));
  EXPECT_EQ(Page(), "new") << "no header: rewritten, no notice";
  // The six fields before the body add up to 259 bytes, which is where the text is put below.
  // Counted from zero, the body is field 6.
  RecordBytes notice(50 + 25 + 150 + 30 + 2 + 2 + 4000);
  notice.Put(0, "S1").Put(259, "notice\nbody");
  EXPECT_EQ(Export<ReplyHandler>("SCR5121_NewsRecv")(Find("lnkNotice"), nullptr, notice.Data(), notice.Size(), 0, ""),
            1);
  EXPECT_EQ(Page(), "notice<BR>body");
  EXPECT_EQ(Export<ReplyHandler>("SCR5131_NewsRecv")(Find("lnkNotice"), nullptr, nullptr, 0, 0, ""), 1);
  EXPECT_EQ(Page(), "") << "no header and no data empties the page";
}

// The reply is 106 bytes long while the body field would run to 4100. The six letters fill the
// data to its last byte, so there is no terminator and the handler has to stop at the size it was
// given.
TEST_F(NewsBody, ABodyFieldRunningPastTheDataIsCutAtTheDataEnd) {
  RecordBytes reply(100 + 6);
  reply.Put(0, "1").Put(100, "abcdef");
  EXPECT_EQ(Export<ReplyHandler>("SCR5111_NewsRecv")(Find("lnkBody"), nullptr, reply.Data(), reply.Size(), 0, ""),
            1);
  EXPECT_EQ(Page(), "abcdef");
  // 60 bytes end inside the second field, well before the body's offset of 100.
  RecordBytes shorter(60);
  EXPECT_EQ(Export<ReplyHandler>("SCR5111_NewsRecv")(Find("lnkBody"), nullptr, shorter.Data(), shorter.Size(), 0, ""),
            1);
  EXPECT_EQ(Page(), "") << "a reply that ends before the body field has no body";
}

// The browser records the verbs it is given, and -4 is the one expected after a page with text.
// The first check accepts an empty list as well, and tests for that first because back() must not
// be called on an empty vector.
TEST_F(NewsBody, OnlyANonEmptyPageMakesTheBrowserActive) {
  Export<ControlHandler>("ClearBrowser")(Find("grid"));
  EXPECT_TRUE(Browser()->verbs.empty() || Browser()->verbs.back() != -4) << "an empty page";
  const std::string header = PageHeader(1, 1);
  Reply("lnkBody", &header, NewsReply("text"));
  ASSERT_FALSE(Browser()->verbs.empty());
  EXPECT_EQ(Browser()->verbs.back(), -4);
}

// Rows count from 1 in the order the records are added, and 0 means no selection. A click on the
// item already shown must leave everything alone: with nwsid at N1 and row 1 chosen, vndid and
// HasBody stay empty, where a real load would have set them to 2 and 1.
TEST_F(NewsBody, DoubleClicksLoadTheChosenItemOnce) {
  IUXDataRecordset* rs = Records("rs_news");
  ASSERT_NE(rs, nullptr);
  RecordBytes withBody = NewsRecord("1", "2", "N1"), noBody = NewsRecord("0", "1", "N2"),
              emptyId = NewsRecord("1", "1", "");
  rs->AddRecord(withBody.Data(), withBody.Size());
  rs->AddRecord(noBody.Data(), noBody.Size());
  rs->AddRecord(emptyId.Data(), emptyId.Size());
  auto click = Export<ControlHandler>("SCR5110_GrdDblClick");
  struct Case {
    const char* name;
    LONG row;
    const char* shownBefore;
    const char* vndid;
    const char* nwsid;
    const char* hasBody;
    bool cleared;
  } cases[] = {
      {"an item with a body", 1, "", "2", "N1", "1", false},
      {"the item already shown", 1, "N1", "", "N1", "", false},
      {"an item without a body", 2, "", "", "", "", true},
      {"an item without an id", 3, "x", "", "", "", true},
      {"no row", 0, "x", "", "", "", true},
  };
  for (const Case& c : cases) {
    SetValue("vndid", "");
    SetValue("HasBody", "");
    SetValue("nwsid", c.shownBefore);
    // Puts text on the page first, since otherwise a cleared page could not be told from one that
    // was never filled. The temporary reply lives until the end of the full expression, so its
    // pointer is valid during the call; 4100 is its size.
    Export<ReplyHandler>("SCR5111_NewsRecv")(Find("lnkBody"), nullptr, NewsReply("shown").Data(), 4100, 0, "");
    Grid("grid")->SetSelectPos(c.row);
    EXPECT_EQ(click(Find("grid")), 1) << c.name;
    EXPECT_EQ(Value("vndid"), c.vndid) << c.name;
    EXPECT_EQ(Value("nwsid"), c.nwsid) << c.name;
    EXPECT_EQ(Value("HasBody"), c.hasBody) << c.name;
    EXPECT_EQ(Page().empty(), c.cleared) << c.name;
  }
}

// Opens a screen with the notice controls in place of the news ones. Both screens' handlers take
// the id from the first field of the chosen row, and with no row chosen they empty it.
TEST_F(NewsBody, ANoticeDoubleClickSetsTheShownIdOrClears) {
  ASSERT_NE(Open("notice", R"(<dialog frame-size="0" width="300" height="300">
    <datarecordset name="rs"><item name="id" type="char" len="50"/><item name="date" type="char" len="25"/><item name="title" type="char" len="150"/></datarecordset>
    <grid name="grid" left="0" top="0" width="300" height="100" recordset="rs" select-single="TRUE">
      <body width="300" height="20" row="1" col="1"><item cell="0,0" data-idx="2" width="300"/></body>
    </grid>
    <cell name="infoId" left="0" top="100" width="10" height="10"/>
    <cell name="webBrows" left="0" top="120" width="300" height="180"><embed progid="Shell.Explorer.2" left="0" top="0" width="300" height="180"/></cell>
  </dialog>)"),
            nullptr);
  // 50 + 25 + 150, the three field lengths declared above.
  RecordBytes record(225);
  record.Put(0, "S9");
  Records("rs")->AddRecord(record.Data(), record.Size());
  for (const char* name : {"SCR5120_GrdDblClick", "SCR5140_GrdDblClick"}) {
    auto click = Export<ControlHandler>(name);
    ASSERT_NE(click, nullptr) << name;
    SetValue("infoId", "");
    Grid("grid")->SetSelectPos(1);
    EXPECT_EQ(click(Find("grid")), 1);
    EXPECT_EQ(Value("infoId"), "S9") << name;
    Grid("grid")->SetSelectPos(0);
    EXPECT_EQ(click(Find("grid")), 1);
    EXPECT_EQ(Value("infoId"), "") << name;
    EXPECT_EQ(Page(), "") << name;
  }
}

// The screen has one plain cell and neither grid, browser nor item controls, so each handler has
// to cope with lookups that find nothing. The double-click handlers return 0 here, against 1 when
// their grid exists; the reply handlers still return 1, even with a null control and null data.
TEST_F(NewsBody, HandlersWithoutTheirControlsChangeNothing) {
  ASSERT_NE(Open("bare", R"(<dialog frame-size="0" width="100" height="100"><cell name="c" left="0" top="0" width="10" height="10" param="2"/></dialog>)"),
            nullptr);
  RecordBytes reply = NewsReply("x");
  EXPECT_EQ(Export<ReplyHandler>("SCR5111_NewsRecv")(Find("c"), nullptr, reply.Data(), reply.Size(), 0, ""), 1);
  EXPECT_EQ(Export<ReplyHandler>("SCR5121_NewsRecv")(Find("c"), nullptr, reply.Data(), reply.Size(), 0, ""), 1);
  EXPECT_EQ(Export<ControlHandler>("SCR5110_GrdDblClick")(Find("c")), 0);
  EXPECT_EQ(Export<ControlHandler>("SCR5120_GrdDblClick")(Find("c")), 0);
  EXPECT_EQ(Export<ControlHandler>("ClearBrowser")(Find("c")), 0);
  EXPECT_EQ(Export<ControlHandler>("SCR5000_HookBrowser")(Find("c")), 1);
  EXPECT_EQ(Export<ControlHandler>("SCR5000_CloseBrowser")(Find("c")), 1);
  EXPECT_EQ(Export<ReplyHandler>("SCR5111_NewsRecv")(nullptr, nullptr, nullptr, 0, 0, ""), 1);
}

// The handler shortens the category inside the record itself. The title is the next field, so
// checking it shows that the cut does not spill over. A null record is accepted and also returns
// 1.
TEST_F(NewsBody, CategoriesLongerThan14BytesAreCut) {
  struct Case {
    const char* category;
    const char* shown;
  } cases[] = {{"short", "short"}, {"exactly14bytes", "exactly14bytes"}, {"fifteen-bytes!!", "fifteen-bytes!"},
               {"", ""}};
  auto cut = Export<RecordHandler>("CutNewsCategory");
  for (const Case& c : cases) {
    RecordBytes r = NewsRecord("1", "1", "N", "title", c.category);
    EXPECT_EQ(cut(nullptr, 0, r.Data()), 1);
    EXPECT_EQ(r.Text(L::kNewsCate), c.shown) << c.category;
    EXPECT_EQ(r.Text(L::kNewsTitle), "title") << c.category;
  }
  EXPECT_EQ(cut(nullptr, 0, nullptr), 1);
}

// The hook has to be set before the document completes, because the targets are rewritten at that
// moment. An existing target such as _self is replaced too, and ABBR is there to show that the tag
// name is compared whole, not by its first letter.
TEST_F(NewsBody, AnchorsOpenOutsideOnceThePageIsComplete) {
  EXPECT_EQ(Export<ControlHandler>("SCR5000_HookBrowser")(Find("grid")), 1);
  Element& body = Browser()->document.body;
  body.Add("A", {{"href", "https://a.example/"}});
  Element* nested = body.Add("DIV")->Add("P");
  nested->Add("A", {{"href", "https://b.example/"}, {"target", "_self"}});
  body.Add("ABBR");
  Browser()->CompleteDocument();
  EXPECT_EQ(body.children[0]->Attribute("target"), "_blank");
  EXPECT_EQ(nested->children[0]->Attribute("target"), "_blank") << "an anchor inside nested elements";
  EXPECT_EQ(body.children[2]->Attribute("target"), "") << "only tag A";
  EXPECT_EQ(Export<ControlHandler>("SCR5000_CloseBrowser")(Find("grid")), 1);
}

TEST_F(NewsBody, PageFilesLiveInAPrivateFolderAndGoAtClose) {
  const std::string header = PageHeader(1, 1);
  SetValue("vndid", "1");
  Reply("lnkBody", &header, NewsReply("body"));
  const std::string path = PagePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).parent_path(), PageEnvironment::PageFolder());
  char name[64];
  // The name holds the address of the IWebBrowser2 interface. The cast to that interface comes
  // first because an object with several bases can have a different address for each of them.
  std::snprintf(name, sizeof name, "web_%p.html", static_cast<void*>(static_cast<IWebBrowser2*>(Browser())));
  EXPECT_EQ(std::filesystem::path(path).filename(), name) << "one file per browser";
  // lstat describes the entry itself, so a symbolic link in place of the folder or the file would
  // not pass for its target.
  struct stat st {};
  ASSERT_EQ(::lstat(PageEnvironment::PageFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "nobody else reads a body";
  EXPECT_EQ(Export<ControlHandler>("SCR5000_CloseBrowser")(Find("grid")), 1);
  EXPECT_FALSE(std::filesystem::exists(path)) << "closing removes the page";
}

// Both ways of writing are tried, since appending and rewriting may open the file differently: a
// reply with a header, then one without. Neither may change the file the link points to, and
// neither may send the browser to the page.
TEST_F(NewsBody, APlantedLinkIsNeverWrittenThrough) {
  const std::string header = PageHeader(1, 1);
  Reply("lnkBody", &header, NewsReply("first"));
  const std::string path = PagePath();
  const auto victim = std::filesystem::path(uxtest::ControlFolder::Folder().Root()) / "victim.txt";
  { std::ofstream(victim) << "untouched"; }
  std::filesystem::remove(path);
  std::filesystem::create_symlink(victim, path);
  const size_t visits = Browser()->visited.size();
  Reply("lnkBody", &header, NewsReply("appended"));
  Reply("lnkBody", nullptr, NewsReply("rewritten"));
  EXPECT_EQ(ReadFile(victim.string()), "untouched");
  EXPECT_EQ(Browser()->visited.size(), visits) << "a page that cannot be written is not shown";
  std::filesystem::remove(path);
  // A folder swapped for a link is refused as a whole.
  const auto folder = PageEnvironment::PageFolder();
  // The link leads back to the real folder under its new name, so a write that followed it would
  // succeed. Only a check of the folder itself can make the reply fail here.
  const auto aside = folder.string() + ".aside";
  std::filesystem::rename(folder, aside);
  std::filesystem::create_directory_symlink(aside, folder);
  Reply("lnkBody", nullptr, NewsReply("through a link"));
  EXPECT_EQ(Browser()->visited.size(), visits);
  // Removes just the link. The real folder then gets its name back, because the page folder is
  // shared with the other tests.
  std::filesystem::remove(folder);
  std::filesystem::rename(aside, folder);
}

}  // namespace
