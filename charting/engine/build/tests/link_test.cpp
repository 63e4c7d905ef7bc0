// The editor link: the record list in the named shared memory and the
// broadcast that follows it.
#include <gtest/gtest.h>

#include <cstring>

#include "BuildFixture.h"
#include "platform/ipc.h"

namespace {

const char kArea[] = "__ql2Editor_to_Orvane_Memory_File__";

class EditorLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { qntest::UseOwnIpcScope(); }

  // The area as this process sees it through a handle of its own: its size,
  // the text at its start and the number of non-zero bytes after the text.
  static std::string Area() {
    // Opening the area by name, apart from the link under test, shows what another reader would
    // find.
    auto shm = platform::SharedMemory::Open(kArea);
    if (!shm) return "<no area>";
    auto* view = static_cast<char*>(shm->MapView());
    // The length is bounded by the area's size, so text without a closing zero cannot lead the
    // read past the view.
    std::string text(view, strnlen(view, shm->size()));
    size_t stray = 0;
    for (size_t i = text.size(); i < shm->size(); ++i) stray += view[i] != 0;
    shm->UnmapView(view);
    return std::to_string(shm->size()) + ":" + std::to_string(stray) + ":" + text;
  }
  static std::string Padded(const std::string& text) { return "40960:0:" + text; }
};

TEST_F(EditorLinkTest, RecordsFollowedByZeroBytes) {
  CQLEditorLink link;
  // A record is code, name and verified flag, closed by a double bar; the next one follows
  // directly.
  std::string records = "lid|Avg|1||lsi|Cross|1||";
  ASSERT_EQ(link.WriteSharedMemory(records), 1);
  EXPECT_EQ(Area(), Padded(records));
}

TEST_F(EditorLinkTest, ShortListAfterLongOneLeavesNothingBehind) {
  CQLEditorLink link;
  ASSERT_EQ(link.WriteSharedMemory(std::string(3000, 'x')), 1);
  ASSERT_EQ(link.WriteSharedMemory("lfn|F|0||"), 1);
  // Had the second write stored only its nine characters and a zero, 2990 of the old x bytes would
  // be counted as stray.
  EXPECT_EQ(Area(), Padded("lfn|F|0||"));
}

TEST_F(EditorLinkTest, SizesAtTheLimit) {
  CQLEditorLink link;
  struct Case {
    const char* name;
    std::string text;
    std::string stored;
  };
  std::string record = "lid|" + std::string(92, 'n') + "|1||";  // 100 characters
  std::string full(CQLEditorLink::kAreaSize - 1, 'y');
  // 410 records make 41,000 characters. The area takes 40,959 and a closing zero, so 409 whole
  // records, 40,900 characters, remain.
  std::vector<std::string> many(410, record);
  Case cases[] = {
      {"exactly 40,959 characters fit", full, full},
      {"over-long list keeps its whole records", JoinStrings(many, ""), JoinStrings({409, record}, "")},
      {"over-long text without records writes nothing", full + "zz", ""},
  };
  for (const auto& c : cases) {
    // The cases share one link and one area, so the last one also shows that the list before it is
    // cleared, although the call still returns 1.
    ASSERT_EQ(link.WriteSharedMemory(c.text), 1) << c.name;
    std::string area = Area();
    EXPECT_EQ(area.size(), Padded(c.stored).size()) << c.name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing some 40,000 characters; the first
    // 40 are enough.
    EXPECT_TRUE(area == Padded(c.stored)) << c.name << ": " << area.substr(0, 40);
  }
}

TEST_F(EditorLinkTest, AreaOutlivesTheWriterForTheReaders) {
  {
    CQLEditorLink link;
    ASSERT_EQ(link.WriteSharedMemory("lsi|S|1||"), 1);
  }
  ipctest::Peer reader({"read", kArea, "9"});
  // The peer prints the area's size and the nine bytes in hex: 6c 73 69 7c is "lsi|". The link
  // that wrote them has already been destroyed.
  EXPECT_EQ(reader.Line(), "40960:6c73697c537c317c7c");
  // A later writer replaces it.
  CQLEditorLink next;
  ASSERT_EQ(next.WriteSharedMemory("lid|B|0||"), 1);
  EXPECT_EQ(Area(), Padded("lid|B|0||"));
}

TEST_F(EditorLinkTest, PublishBroadcastsOnlyAfterAWrite) {
  UINT verified = RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
  std::vector<std::pair<WPARAM, LPARAM>> got;
  HWND reader = CreateMessageWindow("EditorLinkReader", "", [&](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == verified) got.emplace_back(w, l);
    return 0;
  });
  CQLEditorLink link;
  ASSERT_EQ(link.WriteSharedMemory("before"), 1);
  EXPECT_EQ(link.PublishRecords(""), -1);
  // Pumping gives a posted broadcast the chance to arrive; without it the empty list below would
  // prove nothing.
  platform::PumpThreadMessages();
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(Area(), Padded("before"));

  EXPECT_EQ(link.PublishRecords("lid|A|1||"), 1);
  platform::PumpThreadMessages();
  ASSERT_EQ(got.size(), 1u);
  // The message carries no text, only 1 and 0, so a reader has to fetch the records from the area.
  EXPECT_EQ(got[0].first, 1u);
  EXPECT_EQ(got[0].second, 0);
  EXPECT_EQ(Area(), Padded("lid|A|1||"));
  DestroyWindow(reader);
}

TEST_F(EditorLinkTest, BaseOperationsDoNothing) {
  CQLEditorLink link;
  // The link by itself gives neutral answers: the template keeps its $x$, lists are empty and
  // verification returns -1.
  EXPECT_EQ(link.ApplyParameters("a $x$", "x=1"), "a $x$");
  EXPECT_TRUE(link.ParseParameterText("x=1").empty());
  EXPECT_TRUE(link.GetExportList("A", "lid").empty());
  EXPECT_EQ(link.VerifyList({{"A", "lid"}}), -1);
  EXPECT_EQ(link.VerifyAll(), -1);
}

}  // namespace
