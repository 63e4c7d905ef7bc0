// Font filling by the skip rules with a fake enumerator, bevel captions,
// check-box frames enabling their members and sorting a list by column.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QNDlgControls.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// Supplies a visible host window for the controls and a helper that reads a combo's entries.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
  }
  // The enumerator belongs to the class and not to one combo, so a fake left in place would feed
  // later tests.
  void TearDown() override {
    CFontNameCombo::SetEnumerator({});
    host_.DestroyWindow();
  }
  // Returns the entries in list order, so comparisons also check the order of filling.
  std::vector<std::string> Items(const CComboBox& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      out.push_back(text.GetString());
    }
    return out;
  }
  CWnd host_;
};

TEST_F(FrameTest, FontsAreFilledOnceEachInTheCharsetWithoutVerticalOrPrefixedFaces) {
  // With charset 128 asked for, "ms gothic" falls out as a repeat in other letter case, "@MS
  // Gothic" as a vertical face and "MS" because the listed "MS Gothic" begins with it. The reverse
  // is allowed: "MS Gothic UI" stays although it begins with a listed name.
  CFontNameCombo::SetEnumerator([] {
    return std::vector<CFontNameCombo::Face>{{"MS Gothic", 128}, {"Arial", 0},       {"ms gothic", 128},
                                             {"@MS Gothic", 128}, {"MS", 128},         {"Meiryo", 128},
                                             {"MS Gothic UI", 128}};
  });
  CFontNameCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 150, 100), &host_, 1));
  // Set before the fill, which selects this face once the list is built.
  combo.m_strFaceName = "Meiryo";
  combo.FillFonts(0, 128);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"MS Gothic", "Meiryo", "MS Gothic UI"}));
  EXPECT_EQ(std::string(combo.GetSelectedFont()), "Meiryo");
  // A face not installed: the face its text is drawn with in its place.
  combo.m_strFaceName = "Gone";
  // With 1 as the first argument Arial is listed too, though its charset is 0; with 0 it was left
  // out.
  combo.FillFonts(1, 128);
  std::vector<std::string> items{"MS Gothic", "Arial", "Meiryo", "MS Gothic UI"};
  const std::string drawn(CFontNameCombo::DrawnFace("Gone"));
  // The substitute depends on the fonts of the machine, so it is expected as an extra last entry
  // when the list lacks it.
  if (std::find(items.begin(), items.end(), drawn) == items.end()) items.push_back(drawn);
  EXPECT_EQ(Items(combo), items);
  EXPECT_EQ(std::string(combo.GetSelectedFont()), drawn);
  EXPECT_EQ(std::string(combo.FaceToStore()), "Gone");
  combo.DestroyWindow();
}

// A stored face is shown: an installed one by its entry (a prefix finds
// it), one this machine lacks as the face its text is drawn with in its
// place (added once where the list lacks that face). That face still chosen
// stores the stored face again; another choice stores itself.
TEST_F(FrameTest, AStoredFaceIsShownAsTheFaceItIsDrawnWith) {
  CFontNameCombo::SetEnumerator(
      [] { return std::vector<CFontNameCombo::Face>{{"Noto Sans CJK JP", 128}, {"IPAGothic", 128}}; });
  CFontNameCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 150, 100), &host_, 1));
  combo.FillFonts(0, 128);
  const std::string drawn(CFontNameCombo::DrawnFace("MS UI Gothic"));
  ASSERT_FALSE(drawn.empty());
  ASSERT_NE(drawn, "MS UI Gothic") << "the face is not installed here";
  // Two entries if the substitute is one of the enumerated faces, three if it has to be added.
  const size_t withDrawn = drawn == "Noto Sans CJK JP" || drawn == "IPAGothic" ? 2 : 3;
  // The cases share one combo and run in order: the first two expect the original two entries, so
  // they come before the one that may add a third. The last repeats its predecessor to show that
  // the substitute is not added twice.
  struct Case {
    const char* face;
    std::string shown;
    size_t count;
    const char* stored;
  } cases[] = {{"IPAGothic", "IPAGothic", 2, "IPAGothic"},
               {"Noto", "Noto Sans CJK JP", 2, "Noto Sans CJK JP"},
               {"MS UI Gothic", drawn, withDrawn, "MS UI Gothic"},
               {"MS UI Gothic", drawn, withDrawn, "MS UI Gothic"}};
  for (const Case& c : cases) {
    EXPECT_GE(combo.ShowStoredFace(c.face, true), 0) << c.face;
    EXPECT_EQ(std::string(combo.GetSelectedFont()), c.shown) << c.face;
    EXPECT_EQ(Items(combo).size(), c.count) << c.face;
    EXPECT_EQ(std::string(combo.FaceToStore()), c.stored) << c.face;
  }
  // Leaves the substitute that stood for "MS UI Gothic", so the remembered face no longer applies.
  combo.SetCurSel(combo.FindStringExact(-1, "IPAGothic"));
  EXPECT_EQ(std::string(combo.FaceToStore()), "IPAGothic") << "another face chosen";
  // An empty face selects nothing and also clears what would be stored.
  EXPECT_EQ(combo.ShowStoredFace("", true), CB_ERR);
  EXPECT_EQ(std::string(combo.FaceToStore()), "");
  combo.DestroyWindow();
}

// Measures 6 pixels per character and 12 in height, so the expected rectangles can be worked out
// by hand and do not depend on installed fonts.
CSize FixedExtent(const CString& text, void*) { return CSize(6 * text.GetLength(), 12); }

// The caption is passed in and rewritten by the call, so shown holds the text after padding and
// removal of the direction mark.
struct BevelCase {
  const char* name;
  CRect client;
  DWORD style;
  const char* caption;
  const char* shown;
  int angle;
  CRect text;
};

class BevelTest : public ::testing::TestWithParam<BevelCase> {};

TEST_P(BevelTest, TheCaptionSitsWhereItsAlignmentAndDirectionPutIt) {
  const BevelCase& c = GetParam();
  CString caption = c.caption;
  // Not a result a case expects, so a call that leaves the angle unset fails.
  int angle = -1;
  const CRect text = CQNBevelLine::CaptionRect(c.client, c.style, caption, FixedExtent, nullptr, &angle);
  EXPECT_EQ(std::string(caption), c.shown);
  EXPECT_EQ(angle, c.angle);
  EXPECT_EQ(text, c.text);
}

// Centred, "Ab" is padded on both sides to 6 characters, 36 pixels: (200 - 36) / 2 = 82, up to
// 118. On the right, 4 characters take 24 pixels and the rectangle starts one pixel earlier than
// 200 - 24, at 175. The vertical caption at the bottom starts at 200 - 24 = 176. A leading "~" is
// taken off and turns the angle from 90 to 270.
INSTANTIATE_TEST_SUITE_P(
    Captions, BevelTest,
    ::testing::Values(
        // Horizontal 200 x 20: line at y 10..12; "Ab" padded behind to 4 characters, 24 x 12.
        BevelCase{"left", CRect(0, 0, 200, 20), SS_LEFT, "Ab", "Ab  ", 0, CRect(0, 6, 24, 19)},
        BevelCase{"centre", CRect(0, 0, 200, 20), SS_CENTER, "Ab", "  Ab  ", 0, CRect(82, 6, 118, 19)},
        BevelCase{"right", CRect(0, 0, 200, 20), SS_RIGHT, "Ab", "  Ab", 0, CRect(175, 6, 200, 19)},
        // Vertical 20 x 200: line at x 10..12.
        BevelCase{"vertical left at the bottom", CRect(0, 0, 20, 200), SS_LEFT, "Ab", "Ab  ", 90, CRect(3, 176, 15, 201)},
        BevelCase{"reversed left at the top without the mark", CRect(0, 0, 20, 200), SS_LEFT, "~Ab", "Ab  ", 270,
                  CRect(5, 0, 17, 25)}),
    [](const auto& info) {
      // googletest accepts no blanks in parameter names, so they become underscores.
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// Places a frame from (10, 30) to (210, 200) among four controls: one above it, two wholly inside
// and one that crosses its right edge, reaching x 260.
class CheckFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    before_.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 60, 20), &host_, 50);
    frame_.Create("Options", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 30, 210, 200), &host_, 100);
    inside_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(20, 60, 120, 80), &host_, 101);
    across_.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(150, 150, 260, 170), &host_, 102);
    // Created after the crossing control, so it shows that collecting goes on past a control that
    // does not fit.
    last_.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 120, 120, 140), &host_, 103);
  }
  CButton before_, across_, last_;
  CEdit inside_;
  CCheckStatic frame_;
};

TEST_F(CheckFrameTest, AnEmptyExplicitListTogglesExactlyTheControlsLyingWhollyInsideTheFrame) {
  ASSERT_TRUE(frame_.CreateCheckButton(1));
  // With m_aIds left empty, the frame gathers the ids by position and keeps them in a list of
  // their own.
  EXPECT_GT(frame_.m_aCollectedIds.GetSize(), 0);
  CString caption;
  frame_.GetWindowText(caption);
  EXPECT_TRUE(caption.IsEmpty());
  // The caption has moved from the frame to its check box, so it is not drawn twice.
  frame_.CheckBox().GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "Options");
  frame_.SetCheck(0);
  EXPECT_FALSE(inside_.IsWindowEnabled());
  EXPECT_FALSE(last_.IsWindowEnabled());
  EXPECT_TRUE(across_.IsWindowEnabled());
  EXPECT_TRUE(before_.IsWindowEnabled());
  EXPECT_EQ(frame_.GetCheck(), 0);
  // Stands for a click on the check box: the frame receives the command, turns its state from 0 to
  // 1, and updates the box and the members.
  frame_.SendMessage(WM_COMMAND, MAKEWPARAM(CCheckStatic::kCheckId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(frame_.CheckBox().GetSafeHwnd()));
  EXPECT_EQ(frame_.GetCheck(), 1);
  EXPECT_EQ(frame_.CheckBox().GetCheck(), BST_CHECKED);
  EXPECT_TRUE(inside_.IsWindowEnabled());
}

TEST_F(CheckFrameTest, AnExplicitListTogglesOnlyItsControls) {
  // An explicit id replaces the search by position: control 102 crosses the frame's edge and is
  // still switched, while 101 inside it is left alone.
  frame_.m_aIds.Add(102);
  frame_.SetCheckValue(0);
  ASSERT_TRUE(frame_.CreateCheckButton(1));
  // Applies the stored state to the members. The 0 set earlier has to survive
  // CreateCheckButton(1), otherwise across_ would stay enabled.
  frame_.SetCheck(frame_.GetCheck());
  EXPECT_FALSE(across_.IsWindowEnabled());
  EXPECT_TRUE(inside_.IsWindowEnabled());
}

TEST_F(FrameTest, TheSortableListOrdersItsRowsByTheAskedColumnKeepingTheirData) {
  CSortListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 200), &host_, 7));
  list.InsertColumn(0, "name", LVCFMT_LEFT, 100);
  list.InsertColumn(1, "date", LVCFMT_LEFT, 100);
  const char* rows[][2] = {{"b", "2024"}, {"c", "2023"}, {"a", "2025"}};
  for (int i = 0; i < 3; ++i) {
    list.InsertItem(i, rows[i][0]);
    list.SetItemText(i, 1, rows[i][1]);
    // Ties each row to its insertion place: "c" goes in second and carries 11, so the data shows
    // whether it moved with its row.
    list.SetItemData(i, static_cast<DWORD_PTR>(10 + i));
  }
  // Ascending by date puts 2023 first, which is row "c".
  list.SortColumn(1, TRUE);
  EXPECT_EQ(std::string(list.GetItemText(0, 0)), "c");
  EXPECT_EQ(list.GetItemData(0), 11u);
  // Descending by name gives c, b, a, so "a" ends last and must bring its date 2025 along.
  list.SortColumn(0, FALSE);
  EXPECT_EQ(std::string(list.GetItemText(0, 0)), "c");
  EXPECT_EQ(std::string(list.GetItemText(2, 0)), "a");
  EXPECT_EQ(std::string(list.GetItemText(2, 1)), "2025");
  EXPECT_EQ(list.SortedColumn(), 0);
  EXPECT_FALSE(list.SortAscending());
  list.DestroyWindow();
}

}  // namespace
