// The application's recent-file list: order, removal, the profile and the
// names a menu shows.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mfc/app.h"

namespace {

// Empty slots are included, so the result has as many names as the list has places and shows gaps
// too.
std::vector<std::string> Names(const CRecentFileList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetSize(); ++i) names.emplace_back(list[i].GetString());
  return names;
}

TEST(RecentFileList, AddMovesUpRemovesAndDropsTheOldest) {
  CRecentFileList list(0, "Recent File List", "File%d", 3);
  using Names_ = std::vector<std::string>;
  const struct {
    const char* what;
    std::function<void()> step;
    Names_ expected;
  } steps[] = {
      {"first", [&] { list.Add("/w/a.qws"); }, {"/w/a.qws", "", ""}},
      {"newest first", [&] { list.Add("/w/b.qws"); }, {"/w/b.qws", "/w/a.qws", ""}},
      {"again moves up, once", [&] { list.Add("/w/A.QWS"); }, {"/w/A.QWS", "/w/b.qws", ""}},
      {"fills", [&] { list.Add("/w/c.qws"); }, {"/w/c.qws", "/w/A.QWS", "/w/b.qws"}},
      {"the oldest falls off", [&] { list.Add("/w/d.qws"); }, {"/w/d.qws", "/w/c.qws", "/w/A.QWS"}},
      {"empty and null paths are ignored", [&] { list.Add(""); list.Add(nullptr); }, {"/w/d.qws", "/w/c.qws", "/w/A.QWS"}},
      {"removal closes the gap", [&] { list.Remove(0); }, {"/w/c.qws", "/w/A.QWS", ""}},
      {"out of range removes nothing", [&] { list.Remove(3); list.Remove(-1); }, {"/w/c.qws", "/w/A.QWS", ""}},
  };
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(Names(list), s.expected) << s.what;
  }
  // A list of no places takes an Add without growing or writing anywhere.
  CRecentFileList none(0, "Recent File List", "File%d", 0);
  none.Add("/w/a.qws");
  EXPECT_EQ(none.GetSize(), 0);
}

// Two application objects with the same name and key follow each other, so what the second one
// lists can only have come from the profile.
TEST(RecentFileList, TheApplicationKeepsItInItsProfile) {
  const auto store = std::filesystem::path(testing::TempDir()) / ("recent_registry_" + std::to_string(::getpid()));
  std::filesystem::remove(store);
  ::setenv("QN_REGISTRY_FILE", store.c_str(), 1);
  {
    CWinApp app("recent_tests");
    app.SetRegistryKey("Tests");
    app.AddToRecentFileList("/w/x.qws");  // no list yet: nothing
    app.LoadStdProfileSettings(4);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    EXPECT_EQ(app.m_pRecentFileList->GetSize(), 4);
    EXPECT_EQ(app.m_pRecentFileList->m_nStart, 0u);
    EXPECT_TRUE((*app.m_pRecentFileList)[0].IsEmpty());
    app.AddToRecentFileList("/w/a.qws");
    app.AddToRecentFileList("/w/b.qws");
    // The entries count from 1 while the list counts from 0, with the newest in File1. They are
    // read while the application still runs, so adding a file writes them at once.
    EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File1", "")), "/w/b.qws");
    EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File2", "")), "/w/a.qws");
  }
  {
    CWinApp app("recent_tests");
    app.SetRegistryKey("Tests");
    app.LoadStdProfileSettings(4);
    EXPECT_EQ(Names(*app.m_pRecentFileList), (std::vector<std::string>{"/w/b.qws", "/w/a.qws", "", ""}));
    // Asking for no entries drops the list loaded before and leaves the pointer null.
    app.LoadStdProfileSettings(0);
    EXPECT_EQ(app.m_pRecentFileList, nullptr);
  }
  ::unsetenv("QN_REGISTRY_FILE");
  std::filesystem::remove(store);
  std::filesystem::remove(store.string() + ".lock");
}

TEST(RecentFileList, DisplayNamesRelativeToTheFolder) {
  // The slots are assigned directly, without Add's reordering, so each index below keeps its path;
  // slot 5 stays empty.
  CRecentFileList list(0, "Recent File List", "File%d", 6);
  list[0] = "/home/u/work/a.qws";
  list[1] = "/home/u/work/sub/b.qws";
  list[2] = "/home/u/other/c.qws";
  list[3] = "\xE6\x5C.qws";  // a double-byte name whose second byte is a backslash
  list[4] = "/home/u/work/\x95\x5C.qws";
  // The folder ends in a backslash where the paths have a slash, and the two must count as equal.
  // Its 13 characters match the start of "/home/u/work/a.qws", which leaves "a.qws". For the file
  // in sub a separator remains in the rest, so the whole path is shown. In slot 4 the remaining
  // 0x5C is the second byte of a character and no separator.
  const std::string folder = "/home/u/work\\";
  const struct {
    int index;
    BOOL shown;
    std::string name;
  } cases[] = {
      {0, TRUE, "a.qws"},  {1, TRUE, "/home/u/work/sub/b.qws"}, {2, TRUE, "/home/u/other/c.qws"},
      {3, TRUE, "\xE6\x5C.qws"}, {4, TRUE, "\x95\x5C.qws"},      {5, FALSE, ""},
      {6, FALSE, ""},      {-1, FALSE, ""},
  };
  for (const auto& c : cases) {
    CString name;
    EXPECT_EQ(list.GetDisplayName(name, c.index, folder.c_str(), static_cast<int>(folder.size())), c.shown) << c.index;
    // The name is compared only where one is promised; for an empty slot or an index out of range
    // just the result counts.
    if (c.shown) {
      EXPECT_EQ(std::string(name.GetString()), c.name) << c.index;
    }
  }
  CString name;
  ASSERT_TRUE(list.GetDisplayName(name, 0, nullptr, 0));
  EXPECT_EQ(std::string(name.GetString()), "/home/u/work/a.qws") << "no folder: the whole path";
}

}  // namespace
