// The user's own files read at creation (user style, the per-chart saved
// chart) and the user price style written and applied to new price objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "KVCChart.h"
#include "PropObj.h"
#include "qntest/QtApplication.h"

// Checks which of the user's files a chart control takes into its configuration while it is being
// created. CreateWith writes a system style with the switches under test, makes a new control from
// it and looks up its gate; Cfg then shows what the control has read. Since ctrl and gate are
// replaced at each call, a test saves with one control and looks for the result in the next, with
// the files under the base folder as the link between them. The order inside a test therefore
// matters: write or save, create again, then compare.
QNTEST_QT_APPLICATION();

namespace {

using kvctest::ControlTest;

class UserFilesTest : public ControlTest {
 protected:
  // A chart whose system style sets the given JUSTSYS switches, made with
  // creation mode `mode` for the chart file "mine" and key "K".
  bool CreateWith(const std::string& switches, int mode = 0, const char* chartFile = "mine") {
    // The switches are pasted into the tag as they stand, so they must be whole attributes:
    // use-userstyle="1" gives <JUSTSYS use-userstyle="1"/>. Each call writes user.csf again before
    // the control is made.
    const std::string style = base.Write("user.csf", "<CONFIG>\n<JUSTSYS " + switches + "/>\n</CONFIG>\n");
    // Both are cleared first, so that a creation that fails cannot leave a test working on the
    // previous control.
    ctrl = nullptr;
    gate = nullptr;
    if (!SEF_CreateChartEx(&ctrl, host.m_hWnd, mode, base.Path().c_str(), (base.Path() + "chart.ini").c_str(),
                           style.c_str(), chartFile, "K", nullptr))
      return false;
    gate = SF_GetGate(ctrl, nullptr);
    return gate != nullptr;
  }
  // Dereferences gate without a check, so it may be used only after CreateWith has returned true.
  CCtrlCfg& Cfg() { return *gate->GetCtrlCfg(); }
  std::string UserFile(const std::string& name) { return base.Path() + "Chart/CUF/" + name; }
};

TEST_F(UserFilesTest, UserStyleSetsTheSystemRecordsWhenAllowed) {
  base.Write("Chart/CUF/userStyle.cuf",
             "<CONFIG>\n<CFG_AXIS yl_fntsize=\"4\" x_pxsize=\"12\"/>\n<CFG_PENSTYLE grid_clr=\"#000000FF\"/>\n"
             "<CFG_FLAG show-tip=\"1\"/>\n</CONFIG>\n");
  ASSERT_TRUE(CreateWith("use-userstyle=\"1\""));
  EXPECT_EQ(Cfg().m_axisSysLY.nfntsize, 4);
  // The 12 from the file is refused and the field is 0, while yl_fntsize="4" in the same tag is
  // taken: a bad value costs its own field and not the record.
  EXPECT_EQ(Cfg().m_axisSysX.npxsize, 0) << "pixels out of range";
  EXPECT_EQ(Cfg().m_axisUserLY.nfntsize, 4) << "the user records follow the system ones";
  EXPECT_EQ(Cfg().m_penGrid.clr, 0x0000FFu);
  EXPECT_EQ(Cfg().m_bShowTip, 1);

  ASSERT_TRUE(CreateWith("use-userstyle=\"0\""));
  // userStyle.cuf is still in the folder, so the switch alone keeps its grid colour out.
  EXPECT_NE(Cfg().m_penGrid.clr, 0x0000FFu);
  EXPECT_EQ(Cfg().LoadUserStyle(""), 0);

  // A wrong root is read as nothing, but counts as read.
  ASSERT_TRUE(CreateWith("use-userstyle=\"1\""));
  const std::string other = base.Write("other.cuf", "<DOBJ>\n<CFG_PENSTYLE grid_clr=\"#00000011\"/>\n</DOBJ>\n");
  // The result tells whether the file could be read, not whether it changed anything: 1 for this
  // file with its foreign root, 0 for the missing one below.
  EXPECT_EQ(Cfg().LoadUserStyle(other), 1);
  EXPECT_EQ(Cfg().m_penGrid.clr, 0x0000FFu);
  EXPECT_EQ(Cfg().LoadUserStyle(base.Path() + "missing.cuf"), 0);
}

// The style is written to the system folder's user style file only once a
// new configuration has changed it, and once for each change.
TEST_F(UserFilesTest, TheStyleIsSavedOnlyWhenChanged) {
  ASSERT_TRUE(CreateWith(""));
  const std::filesystem::path file = base.Path() + Cfg().m_strSystemDir + Cfg().m_strUserStyleFile;
  // Any file already there is taken away, so that its existence afterwards can only come from
  // SaveStyleIfDirty.
  std::filesystem::remove(file);
  gate->SaveStyleIfDirty();
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed";

  // A copy with one colour altered goes to SetConfig. The comparison needs a second object, as a
  // change made through Cfg() would leave nothing to differ from.
  CCtrlCfg changed;
  changed.CopyInfo(Cfg());
  changed.m_penGrid.clr = 0x123456;
  gate->SetConfig(&changed);
  gate->SaveStyleIfDirty();
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), Cfg().GetSaveData(0, 0));
  EXPECT_NE(text.str().find("<CONFIG"), std::string::npos);

  // Deleting the file makes a second write visible, since it would bring the file back.
  std::filesystem::remove(file);
  gate->SaveStyleIfDirty();
  EXPECT_FALSE(std::filesystem::exists(file)) << "written once for the change";
}

TEST_F(UserFilesTest, PerChartFileWrittenBySaveComesBackAtCreation) {
  ASSERT_TRUE(CreateWith("permit-load=\"1\""));
  // Two values that the rows below look for. They have to differ from the defaults, or the rows
  // that expect nothing to be read would fail.
  Cfg().m_clrText = 0x00ABCDEF;
  Cfg().m_bYDirMove = 1;
  ASSERT_EQ(SEF_SaveUserData(ctrl, "mine", "K", 0), 1);
  ASSERT_FALSE(kvctest::TempFolder::Read(UserFile("mine.psf")).empty()) << "the folders are made";

  // The first row is the case that loads; each other row changes one thing in it, the switch, the
  // mode or the chart file, so a row that fails points at its cause. mine.psf stays on disk
  // throughout.
  struct Row {
    const char* switches;
    int mode;
    const char* file;
    bool read;
  } rows[] = {{"permit-load=\"1\"", 0, "mine", true},
              {"permit-load=\"0\"", 0, "mine", false},
              {"permit-load=\"1\"", 1, "mine", false},
              {"permit-load=\"1\"", 0, "", false},
              {"permit-load=\"1\"", 0, "other", false}};
  for (const Row& row : rows) {
    ASSERT_TRUE(CreateWith(row.switches, row.mode, row.file));
    EXPECT_EQ(Cfg().m_clrText == 0x00ABCDEFu, row.read) << row.switches << " mode " << row.mode << " " << row.file;
    EXPECT_EQ(Cfg().m_bYDirMove == 1, row.read);
    // Set in every row, also where nothing was loaded, so this flag does not tell that a file was
    // found.
    EXPECT_EQ(Cfg().m_bUserDataRequested, 1);
  }
  // A file of another key reads nothing.
  ASSERT_TRUE(CreateWith("permit-load=\"1\""));
  Cfg().m_clrText = 0;
  EXPECT_EQ(Cfg().LoadDataFromFile(UserFile("mine.psf"), ""), 1);
  // The records are looked up by the key they were saved under: K is found and any other key gives
  // null.
  EXPECT_EQ(Cfg().LoadUserDataFromStorage("nope"), nullptr);
  EXPECT_NE(Cfg().LoadUserDataFromStorage("K"), nullptr);
  EXPECT_EQ(Cfg().LoadDataFromFile("", ""), 0);
}

TEST_F(UserFilesTest, UserPriceStyleAppliedToNewPriceObjects) {
  ASSERT_TRUE(CreateWith("use-defprice=\"1\""));
  ASSERT_TRUE(Feed(10));
  CDrawObj* price = gate->GetPriceObj();
  ASSERT_NE(price, nullptr);
  price->GetPropObj()->GetBarStyle()->clrUL = 0x00123456;
  gate->SaveObjDefault(price);
  const std::string saved = kvctest::TempFolder::Read(UserFile("userPrice.upf"));
  // A search with rfind from position 0 can match only at the start, so 0 means that the text
  // begins with the DOBJ tag and its tab.
  ASSERT_EQ(saved.rfind("<DOBJ\t", 0), 0u) << saved.substr(0, 40);

  ASSERT_TRUE(CreateWith("use-defprice=\"1\""));
  // The style is looked for on the price object of the new control, so this one needs its own bars
  // before the object is read.
  ASSERT_TRUE(Feed(10));
  EXPECT_EQ(gate->GetPriceObj()->GetPropObj()->GetBarStyle()->clrUL, 0x00123456u);

  // The saved style file is still there, and only the switch differs from the creation above.
  ASSERT_TRUE(CreateWith("use-defprice=\"0\""));
  ASSERT_TRUE(Feed(10));
  EXPECT_NE(gate->GetPriceObj()->GetPropObj()->GetBarStyle()->clrUL, 0x00123456u);

  // A PROP root without DOBJ changes nothing.
  base.Write("Chart/CUF/userPrice.upf", "<PROP>\n<BARSTYLE clrUL=\"#00654321\"/>\n</PROP>\n");
  ASSERT_TRUE(CreateWith("use-defprice=\"1\""));
  ASSERT_TRUE(Feed(10));
  EXPECT_NE(gate->GetPriceObj()->GetPropObj()->GetBarStyle()->clrUL, 0x00654321u);
}

}  // namespace
