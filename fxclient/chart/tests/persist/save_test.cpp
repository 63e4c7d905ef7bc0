// The chart's save block: its bytes, the CONFIG section, the files it is
// written to, and reading it back with the version gate and bad input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlCfg.h"
#include "KVCChart.h"
#include "XmlPack.h"
#include "platform/mfc/cstring.h"
#include "qntest/QtApplication.h"

// Saves a chart's settings as text, changes or replaces the chart, loads the text back and
// compares the settings. Saving goes through SEF_SaveUserDataEx, into a string or a file, or
// through SEF_SaveUserData, into the user style folder. Loading goes through SEF_ExLoadData, which
// finds a block in a file by an attribute and its value or takes a parsed node. The load returns 0
// whether or not it applied anything, so the tests first put a known value into a setting and look
// at it afterwards. Both ways need a control, made by Create() before the settings are touched.
QNTEST_QT_APPLICATION();

namespace {

using kvctest::ControlTest;

class SaveTest : public ControlTest {
 protected:
  // Saves into a string by passing no folder and no file name. The check is an EXPECT because
  // gtest's ASSERT macros return without a value and cannot be used in a function that returns
  // one.
  std::string SaveText(int indent, const char* key = "K1", const char* head = "") {
    CString out;
    EXPECT_EQ(SEF_SaveUserDataEx(ctrl, &out, nullptr, nullptr, key, head, indent, 0), 1);
    return out.GetString();
  }
  // Goes through `gate` on each call, so after a second Create() it reaches the new chart's
  // settings.
  CCtrlCfg& Cfg() { return *gate->GetCtrlCfg(); }
};

// A text shorter than `start` compares as different, so the result is false and nothing is read
// past its end.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
  // The size test must come first: with a shorter text the subtraction would wrap round to a huge
  // position and compare() would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(SaveTest, EnvelopeBytesAtIndentZeroAndTwo) {
  ASSERT_TRUE(Create());
  // The head goes in unchanged right after the SAVE line. Opening lines end in a bare line feed
  // and closing lines in CR LF, and the comparison is by bytes, so both matter.
  const std::string text = SaveText(0, "K1", "<CTRLINFO\t>\n</CTRLINFO>\r\n");
  EXPECT_TRUE(StartsWith(text, "\r\n<SAVE\t\tkey\t=\"K1\"\t>\n<CTRLINFO\t>\n</CTRLINFO>\r\n"
                               "\t<CHARTINFO\t\tversion\t=\"0\"\t>\n"
                               // The store's sections come before the layout's, which begin with CONFIG.
                               "\t\t<SERIESINFO\t\tversion\t=\"0\"\t>\n\t\t</SERIESINFO>\r\n\t\t<CONFIG\t>\n"))
      << text.substr(0, 120);
  EXPECT_TRUE(EndsWith(text, "\t</CHARTINFO>\r\n</SAVE>\r\n"));

  // A head without a line feed runs straight into the CHARTINFO line's tabs.
  const std::string two = SaveText(2, "K2", "HEAD");
  EXPECT_TRUE(StartsWith(two, "\r\n\t\t<SAVE\t\tkey\t=\"K2\"\t>\nHEAD\t\t\t<CHARTINFO\t\tversion\t=\"0\"\t>\n"
                              "\t\t\t\t<SERIESINFO\t"))
      << two.substr(0, 120);
  EXPECT_NE(two.find("\r\n\t\t\t\t<CONFIG\t>\n"), std::string::npos);
  EXPECT_TRUE(EndsWith(two, "\t\t\t</CHARTINFO>\r\n\t\t</SAVE>\r\n"));
  EXPECT_EQ(SEF_SaveUserDataEx(nullptr, nullptr, base.Path().c_str(), "x", "K", "", 0, 0), 0);
}

TEST_F(SaveTest, ConfigSectionsInOrderWithColours) {
  ASSERT_TRUE(Create());
  // Colours are written as # and eight hex digits of the stored number, with no bytes swapped:
  // 0x0000FF gives #000000FF and 0x00102030 gives #00102030.
  Cfg().m_penGrid.clr = 0x0000FF;
  Cfg().m_clrBackground = 0x00102030;
  Cfg().m_hDiff.ratio = 0.15;
  const std::string text = Cfg().GetSaveData(1, 0);
  EXPECT_TRUE(StartsWith(text, "\t<CONFIG\t>\n\t\t<CFG_AXIS\t"));
  EXPECT_TRUE(EndsWith(text, "\t</CONFIG>\r\n"));
  size_t at = 0;
  for (const char* name : {"<CFG_AXIS\t", "<CFG_PENSTYLE\t", "<CFG_AREADIFF\t", "<CFG_COLOR\t", "<CFG_FLAG\t",
                           "<CFG_NUMBER\t"}) {
    // Each search starts where the last section was found, so a section written too early is not
    // found and the order is checked along with the presence.
    const size_t found = text.find(name, at);
    ASSERT_NE(found, std::string::npos) << name;
    at = found;
  }
  EXPECT_NE(text.find("\r\n\t\t\t\tgrid_clr\t=\"#000000FF\"\t"), std::string::npos);
  EXPECT_NE(text.find("background\t=\"#00102030\"\t"), std::string::npos);
  EXPECT_NE(text.find("dRatio\t=\"0.15\"\t/>\r\n"), std::string::npos);
  // The free vertical scale is written where it is read back.
  const size_t fpos = text.find("fpos-series"), ydir = text.find("y-dir-move"), order = text.find("show-order-data");
  // npos is the largest size_t, so a missing y-dir-move would pass the first comparison below;
  // hence the ASSERT.
  ASSERT_NE(ydir, std::string::npos);
  EXPECT_LT(fpos, ydir);
  EXPECT_LT(ydir, order);
  // Never written: the display and normal pens, the bar style.
  EXPECT_EQ(text.find("disp_"), std::string::npos);
  EXPECT_EQ(text.find("normal_"), std::string::npos);
}

TEST_F(SaveTest, SaveReloadSaveGivesTheSameText) {
  ASSERT_TRUE(Create());
  // In order: style, weight and colour, as the checks after the reload show.
  Cfg().m_penGrid = {2, 3, 0x00FF00};
  Cfg().m_clrText = 0x123456;
  Cfg().m_bYDirMove = 1;
  Cfg().m_bShowTip = 1;
  Cfg().m_nSBEndDiff = 7;
  Cfg().m_hDiff.ratio = 0.2;
  ASSERT_EQ(SEF_SaveUserData(ctrl, "one", "K1", 0), 1);
  // SEF_SaveUserData takes a bare name; the folder and the extension come from the settings.
  const std::string file = base.Path() + Cfg().m_strUserStyleDir + "one" + Cfg().m_strSymbolExt;
  const std::string first = kvctest::TempFolder::Read(file);
  // In the file the text begins at SAVE itself, without the line break that leads the string form.
  ASSERT_TRUE(StartsWith(first, "<SAVE\t\tkey\t=\"K1\"\t>\n\t<CHARTINFO"));

  // A second chart with other settings takes the saved ones.
  HWND firstCtrl = ctrl;
  // With `ctrl` cleared, Create() fills in a new control; the ASSERT_NE below makes sure it is not
  // the first one.
  ctrl = nullptr;
  ASSERT_TRUE(Create());
  ASSERT_NE(ctrl, firstCtrl);
  // Shows that the new chart starts with another value, so the 1 found after loading must come
  // from the file.
  EXPECT_EQ(Cfg().m_bYDirMove, 0);
  EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, file.c_str(), "key", "K1"), 0);
  EXPECT_EQ(Cfg().m_penGrid.style, 2);
  EXPECT_EQ(Cfg().m_penGrid.weight, 3);
  EXPECT_EQ(Cfg().m_penGrid.clr, 0x00FF00u);
  EXPECT_EQ(Cfg().m_clrText, 0x123456u);
  EXPECT_EQ(Cfg().m_bYDirMove, 1);
  EXPECT_EQ(Cfg().m_nSBEndDiff, 7);
  EXPECT_DOUBLE_EQ(Cfg().m_hDiff.ratio, 0.2);
  ASSERT_EQ(SEF_SaveUserData(ctrl, "two", "K1", 0), 1);
  // Both files are saved under the key K1, so any difference would come from a setting lost or
  // changed on the way.
  EXPECT_EQ(kvctest::TempFolder::Read(base.Path() + Cfg().m_strUserStyleDir + "two" + Cfg().m_strSymbolExt), first);

  // One block per file: saving again overwrites.
  ASSERT_EQ(SEF_SaveUserData(ctrl, "one", "K9", 0), 1);
  const std::string again = kvctest::TempFolder::Read(file);
  // The old key is gone, and the first and last SAVE are the same one, so the file was replaced
  // and not added to.
  EXPECT_EQ(again.find("K1"), std::string::npos);
  EXPECT_EQ(again.find("<SAVE"), again.rfind("<SAVE"));
}

TEST_F(SaveTest, FileThatCannotBeWrittenReportsZeroAndKeepsTheOldFile) {
  ASSERT_TRUE(Create());
  // Written first because this also makes the folder out/, and mkdir makes only the last folder of
  // a path.
  const std::string old = base.Write("out/keep.psf", "old contents");
  // The target is a folder: nothing can be renamed over it.
  ASSERT_EQ(::mkdir((base.Path() + "out/dir.psf").c_str(), 0755), 0);
  // The name "dir" with its extension gives out/dir.psf, the folder just made. keep.psf beside it
  // has to come through the failed save unchanged.
  EXPECT_EQ(SEF_SaveUserDataEx(ctrl, nullptr, (base.Path() + "out/").c_str(), "dir", "K", "", 0, 0), 0);
  EXPECT_EQ(kvctest::TempFolder::Read(old), "old contents");
  // An empty name is refused with 0.
  EXPECT_EQ(SEF_SaveUserData(ctrl, "", "K", 0), 0);
  // A missing folder is made.
  EXPECT_EQ(SEF_SaveUserDataEx(ctrl, nullptr, (base.Path() + "new/deep/").c_str(), "c", "K", "", 0, 0), 1);
  EXPECT_TRUE(StartsWith(kvctest::TempFolder::Read(base.Path() + "new/deep/c.psf"), "<SAVE\t"));
}

// A saved block with the grid pen red and a version.
std::string Block(const std::string& key, const std::string& version, bool chartInfo = true) {
  // `version` is the whole attribute with its leading space, so an empty string leaves it out,
  // while " version=\"1\"" gives <CHARTINFO version="1">.
  std::string info = "<CHARTINFO" + version + ">\n<CONFIG>\n<CFG_PENSTYLE grid_clr=\"#000000FF\"/>\n</CONFIG>\n</CHARTINFO>\n";
  return "<SAVE key=\"" + key + "\">\n" + (chartInfo ? info : "<OTHER/>\n") + "</SAVE>\n";
}

TEST_F(SaveTest, VersionGate) {
  // A block is read when its version is not above the control's saveLoadVersion, and a missing
  // version counts as 0. So 1 on 0 and 2 on 1 are refused, while 0 on 1 and 3 on 3 are read.
  struct Row {
    const char* version;
    int control;
    bool read;
  } rows[] = {{" version=\"1\"", 0, false}, {" version=\"0\"", 1, true}, {"", 0, true},
              {" version=\"2\"", 1, false}, {" version=\"3\"", 3, true}};
  for (const Row& row : rows) {
    // A new control for each row, so no setting loaded by an earlier row can affect the result.
    ctrl = nullptr;
    ASSERT_TRUE(Create());
    Cfg().m_sys.saveLoadVersion = row.control;
    Cfg().m_penGrid.clr = 0x00FF00;
    const std::string file = base.Write("v.crt", Block("A", row.version));
    EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, file.c_str(), "key", "A"), 0);
    // The block carries 0x0000FF; finding 0x00FF00 means the value set before the load was left
    // alone.
    EXPECT_EQ(Cfg().m_penGrid.clr, row.read ? 0x0000FFu : 0x00FF00u) << row.version << " on " << row.control;
  }
}

TEST_F(SaveTest, BlockFoundByAttributeThroughNestedElements) {
  ASSERT_TRUE(Create());
  // The first SAVE in tree order with that key; CHARTINFO below CTRLINFO.
  const std::string file = base.Write(
      "many.crt", "<ROOT>\n<SAVE key=\"B\">\n<CTRLINFO>\n<CHARTINFO>\n<CONFIG>\n<CFG_COLOR text=\"#00000011\"/>\n"
                  "</CONFIG>\n</CHARTINFO>\n</CTRLINFO>\n</SAVE>\n<SAVE key=\"B\">\n<CHARTINFO>\n<CONFIG>\n"
                  "<CFG_COLOR text=\"#00000022\"/>\n</CONFIG>\n</CHARTINFO>\n</SAVE>\n</ROOT>\n");
  EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, file.c_str(), "key", "B"), 0);
  // 0x11 belongs to the first block, where CHARTINFO sits one level deeper; 0x22 would mean that
  // the search had passed it over for the second.
  EXPECT_EQ(Cfg().m_clrText, 0x11u);
  // A node handed directly.
  CXmlPack pack;
  ASSERT_TRUE(pack.Parse(Block("C", "").c_str()));
  Cfg().m_penGrid.clr = 0;
  // With a node given, the file, attribute and value stay empty: the block has the key C, and it
  // is read without any match on it.
  EXPECT_EQ(SEF_ExLoadData(ctrl, 0, pack.GetRoot(), "", "", ""), 0);
  EXPECT_EQ(Cfg().m_penGrid.clr, 0x0000FFu);
}

TEST_F(SaveTest, BadInputLeavesTheSettingsAlone) {
  ASSERT_TRUE(Create());
  const std::string full = Block("A", "");
  // Each text fails at a different point. The full block has 104 characters, so "cut" ends after
  // 52, inside the CFG_PENSTYLE tag and before its colour. "binary" gives its length, 9, because a
  // string made from the literal alone would stop at the first zero byte. "other root" has the
  // right key and a valid colour, but not in a SAVE element.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"cut", full.substr(0, full.size() / 2)},
      {"binary", std::string("\0\x01\xff<SAVE\0", 9)},
      {"other root", "<DOBJ key=\"A\">\n<CHARTINFO>\n<CONFIG>\n<CFG_PENSTYLE grid_clr=\"#000000FF\"/>\n</CONFIG>\n"
                     "</CHARTINFO>\n</DOBJ>\n"},
      {"no chartinfo", Block("A", "", false)},
      {"other key", Block("Z", "")},
      {"unknown sections", "<SAVE key=\"A\">\n<CHARTINFO>\n<WHAT x=\"1\"/>\n<CONFIG>\n<CFG_NONE a=\"1\"/>\n</CONFIG>\n"
                           "</CHARTINFO>\n</SAVE>\n"},
  };
  for (const auto& [name, text] : files) {
    // Set again for each text, so a colour taken from one of them would show up under its own
    // name.
    Cfg().m_penGrid.clr = 0x00FF00;
    const std::string file = base.Write("bad.crt", text);
    EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, file.c_str(), "key", "A"), 0) << name;
    EXPECT_EQ(Cfg().m_penGrid.clr, 0x00FF00u) << name;
  }
  EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, (base.Path() + "missing.crt").c_str(), "key", "A"), 0);
  EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, "", "key", "A"), 0);
  EXPECT_EQ(SEF_ExLoadData(ctrl, 0, nullptr, "", "", ""), 0);
  // Only the missing control gives -1; a missing file, an empty path and no source at all give 0,
  // just like a load that worked.
  EXPECT_EQ(SEF_ExLoadData(nullptr, 0, nullptr, "", "", ""), -1);
  EXPECT_EQ(Cfg().m_penGrid.clr, 0x00FF00u);
}

}  // namespace
