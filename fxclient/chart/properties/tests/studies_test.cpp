// The style groups that every property page shares and the dialogs of the
// one-point line studies on a real chart: what each group builds where,
// what its write-back keeps or mends, and the study written only on OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ControlFixture.h"
#include "DialogDrive.h"
#include "KVPGroups.h"
#include "KVPList.h"
#include "KVPModule.h"
#include "KVPStudy.h"
#include "LineStudy.h"
#include "ObjFactory.h"
#include "PageFixture.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "qntest/LayoutFaults.h"

namespace {

using kvptest::Click;
using kvptest::ClickTab;
using kvptest::Keep;

// A page whose controls answer the values a test gives them.
class AnsweringPage : public CPropWnd {
 public:
  std::map<int, double> values;
  // Stands in for a page with real windows, so the write-back functions can be tested alone. An id
  // without a value gives 0 and leaves *out untouched, which is how a page lacking that control
  // looks to them.
  int GetCtrlValue(int id, double* out) override {
    auto it = values.find(id);
    if (it == values.end()) return 0;
    *out = it->second;
    return 1;
  }
};

struct Placed {
  int id;
  double x, y;
  std::string text;
};

// Reads the records in the order they were added, so it works on a page whose windows were never
// created. The tests rely on that order when they compare ids by index.
std::vector<Placed> PlacedOn(CPropWnd& page) {
  std::vector<Placed> out;
  for (CCtrlInfo* info : page.Records()) out.push_back({info->ctrlId, info->pos.x, info->pos.y, info->text.GetString()});
  return out;
}

TEST(KvpGroups, OptionBoxesOnlyForWhatTheObjectOffers) {
  struct Case {
    const char* what;
    _ST_EXTEND_STYLE ext;
    std::vector<int> ids;
  };
  // The fifth value offers the snap box 261. The sixth is 1 in the first case and 0 in the second,
  // and the box appears in both, so the state of an option does not decide whether it is offered.
  const Case cases[] = {
      {"snap only", {0, 0, 0, 0, 1, 1}, {261}},
      {"all three", {1, 1, 1, 0, 1, 0}, {263, 264, 261}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    CPropWnd page;
    _ST_EXTEND_STYLE ext = c.ext;
    _ST_POS_INFO base{0.5, 0.5, 41, 20};
    // The row is passed by reference and moves on by one for each box added. It starts at 2 to
    // show that the group continues below existing rows: the first box stands at 0.5 + 2 * 2.1 =
    // 4.7, and a group with nothing to offer leaves the row at 2.
    int row = 2;
    InsExtendProp(nullptr, &page, &ext, &base, row);
    EXPECT_EQ(row, 2 + static_cast<int>(c.ids.size())) << c.what;
    const auto placed = PlacedOn(page);
    ASSERT_EQ(placed.size(), c.ids.size()) << c.what;
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].id, c.ids[i]) << c.what;
      EXPECT_DOUBLE_EQ(placed[i].x, 25.5) << c.what;
      EXPECT_NEAR(placed[i].y, 0.5 + (2 + i) * 2.1, 1e-9) << c.what;
    }
  }
  // Flags: the same rows in column 0; the write-back touches offered ones only.
  _ST_FLAGSTYLE flag{};
  flag.globalValid = 1;
  flag.uptextValid = 1;
  flag.anchor = 1;
  AnsweringPage page;
  _ST_POS_INFO base{0.5, 0.5, 41, 20};
  int row = 0;
  InsFlagProp(nullptr, &page, &flag, &base, row);
  EXPECT_EQ(row, 2);
  // Control 265 answers 0 although the anchor was not offered, so a write-back that ignored the
  // valid flag would clear it. The 1.9 for control 277 has to end as 1, not rounded up to 2.
  page.values = {{262, 1}, {265, 0}, {277, 1.9}};
  EndFlagProp(&page, &flag);
  EXPECT_EQ(flag.global, 1);
  EXPECT_EQ(flag.anchor, 1) << "not offered: never written";
  EXPECT_EQ(flag.uptext, 1);
}

TEST(KvpGroups, PriceFieldAndPowerUnitAreHeldToTheirRanges) {
  const struct {
    double typed;
    int field, unit;
  } cases[] = {{4, 8, 4}, {9, 8, 9}, {6, 6, 6}, {5, 5, 5}, {0, 8, 1}, {-3, 8, 1}, {2.9, 8, 2}};
  for (const auto& c : cases) {
    AnsweringPage page;
    page.values = {{1024, c.typed}, {800, c.typed}};
    // Neither start value occurs among the expected results, 7 for the field and 3 for the unit,
    // so a function that wrote nothing cannot pass a case by chance.
    int field = 7, unit = 3;
    EndCVPProp(&page, &field);
    EndPUProp(&page, &unit);
    EXPECT_EQ(field, c.field) << c.typed;
    EXPECT_EQ(unit, c.unit) << c.typed;
  }
  AnsweringPage empty;
  int field = 7, unit = 3;
  EndCVPProp(&empty, &field);
  EndPUProp(&empty, &unit);
  EXPECT_EQ(field, 7) << "no control: unchanged";
  EXPECT_EQ(unit, 3);
}

TEST(KvpGroups, TheFontButtonStandsBelowTheFillGroupWhenThereIsOne) {
  for (int valid : {0, 1}) {
    CPropWnd page;
    _ST_PENSTYLE pen{};
    _ST_FILLSTYLE fill{};
    fill.valid = valid;
    _ST_FONTSTYLE font;
    _ST_POS_INFO base{0.5, 0.5, 41, 20};
    ProcessColor(nullptr, &page, &pen, &base, &fill, &font);
    CCtrlInfo* button = page.FindCtrl(768);
    ASSERT_NE(button, nullptr);
    // The button is placed by rows of 2.1: without a fill group it is at row 4 (8.4), with one at
    // row 6 (12.6). The fill group thus takes two rows, and control 512 exists only along with it.
    EXPECT_NEAR(button->pos.y, 0.5 + (valid ? 12.6 : 8.4), 1e-9) << valid;
    EXPECT_EQ(page.FindCtrl(512) != nullptr, valid == 1);
    ASSERT_EQ(button->items.GetSize(), 1);
    EXPECT_EQ(button->items[0].hasFont, 0) << "a record without a font object";
  }
}

class KvpSequence : public kvptest::BasicPageTest<CPropSeqWnd> {
 protected:
  void Build(int integer, const char* unit, std::vector<double> values) {
    CArray<double, double> defaults;
    for (double v : {1.0, 2.0}) defaults.Add(v);
    // SetSeqData has to come before the first Entry call, because Entry builds its text from the
    // integer flag and the unit set here. The values 1 and 2 are the defaults that button 771
    // brings back.
    page.SetSeqData(integer, unit, &defaults);
    MultiValArray entries;
    for (double v : values) {
      _ST_MULTIVAL e = page.Entry(v);
      entries.Add(e);
    }
    const _ST_POS_INFO edit{0.5, 0.5, 12, 1.6}, list{0.5, 2.6, 12, 10.5};
    page.AddCtrlPos(11, &edit, 800, 0, "", 0, 2);
    page.AddListCtrlPos(16, &list, 293, &entries, "", WS_VSCROLL);
    for (int id : {769, 770, 771}) {
      // Ids count the rows: 769 gives 0.5 + 3 * 2.1 = 6.8, then 770 is at 8.9 and 771 at 11.0. All
      // records are added before Make().
      const _ST_POS_INFO button{25.5, 0.5 + (id - 766) * 2.1, 12, 1.6};
      page.AddCtrlPos(13, &button, id, 0, "", 0, -1);
    }
    Make();
  }
  void Press(int id, const char* typed = nullptr) {
    // A null text presses the button with the edit field as it stands. When a text is given, the
    // page hears of it through EN_CHANGE before the click arrives, as it would with a user typing.
    if (typed) {
      page.GetDlgItem(800)->SetWindowText(typed);
      page.SendMessage(WM_COMMAND, MAKEWPARAM(800, EN_CHANGE), 0);
    }
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  std::vector<std::string> Texts() {
    MultiValArray out;
    page.GetCtrlValues(293, &out);
    std::vector<std::string> texts;
    for (const _ST_MULTIVAL& e : out) texts.push_back(e.text.GetString());
    auto* box = static_cast<CListBox*>(page.GetDlgItem(293));
    // Every read also checks that the visible rows and the stored entries have the same count.
    // Deletion works from the selected row, so a list box that fell behind would remove the wrong
    // value.
    EXPECT_EQ(box->GetCount(), static_cast<int>(texts.size())) << "the rows are the entries";
    return texts;
  }
};

TEST_F(KvpSequence, ValuesStaySortedWithoutRepeats) {
  Build(1, "", {10, 20, 30});
  Press(769, "25");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "20", "25", "30"}));
  Press(769, "40");
  // The value 20 is already there, so this press must change nothing, whereas 25 went between its
  // neighbours and 40 to the end.
  Press(769, "20");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "20", "25", "30", "40"}));
  // Deletion applies to the selected row. Row 1 of the sorted list holds 20, so 10, 25, 30 and 40
  // remain; button 771 then replaces them all with the defaults.
  static_cast<CListBox*>(page.GetDlgItem(293))->SetCurSel(1);
  Press(770);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "25", "30", "40"}));
  Press(771);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(KvpSequence, TextsWithAndWithoutTheIntegerFlag) {
  Build(1, "%", {23.6, 38});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"23%", "38%"}));
  Press(769, "12.7");
  MultiValArray out;
  page.GetCtrlValues(293, &out);
  // The new value is found at index 0 because 12.7 sorts before 23.6. The integer flag cuts the
  // text only, without rounding: 12.7 reads as 12%, while the entry still carries 12.7.
  EXPECT_EQ(std::string(out[0].text.GetString()), "12%");
  EXPECT_DOUBLE_EQ(out[0].value, 12.7) << "the value keeps its fraction";
  // Formatting needs no windows, so an unbuilt page will do here. With the flag off, the text has
  // two decimals.
  CPropSeqWnd plain;
  CArray<double, double> none;
  plain.SetSeqData(0, "%", &none);
  EXPECT_EQ(std::string(plain.Entry(23.6).text.GetString()), "23.60%");
}

// ---- the one-point studies on a real chart

class KvpStudies : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    // No bars are loaded here. Each test calls Bars first, because the time type decides which
    // rows a study's pages get.
    ASSERT_TRUE(Create());
  }
  void TearDown() override {
    platform::mfc::SetModalHook({});
    ControlTest::TearDown();
  }
  // Day bars (3) or minute bars (1).
  void Bars(int timeType) {
    _ST_DODPRICE* info = SEF_PrepareHData(ctrl, 0, 60, 0, 0, 0);
    ASSERT_NE(info, nullptr);
    // The time type, gap and decimals are filled in together with the 60 bars before SEF_DrawPrice
    // takes them up. Tests call this again on the same chart to change the time type; one case
    // also uses 2 for hour bars.
    info->nTimeType = timeType;
    info->nTimeGap = 1;
    info->nDecimals = 2;
    WriteBars(info, 0, 60);
    ASSERT_TRUE(SEF_DrawPrice(ctrl));
  }
  std::unique_ptr<CDOLS> Study(int code, std::vector<_ST_DODLS> points) {
    // The study belongs to the test and is never added to the chart. A failed creation gives null,
    // since dynamic_cast passes null through, and the points are replaced as a whole, so the study
    // has exactly those given, possibly none.
    std::unique_ptr<CDOLS> study(dynamic_cast<CDOLS*>(EC_CreateDrawObj(3, code)));
    if (study) study->Points() = std::move(points);
    return study;
  }
  // Runs the study's dialog through RunLS; `drive` ends it.
  int RunStudy(CDOLS& study, std::function<void(CDynamicDlg&, CInnerWnd&)> drive) {
    kvptest::AnswerDialogs(std::move(drive), shown, title);
    // Studies pass no run record, as nothing about a panel has to be chosen. When Run refuses to
    // open a dialog, the drive is never called and shown keeps its value.
    return ::Run(gate, study.GetType(), &study, nullptr);
  }
  int shown = 0;
  std::string title;
};

// Each page shown in turn, checked for layout faults and kept as a
// picture; then the dialog is cancelled.
void KeepEveryPage(CDynamicDlg& dlg, CInnerWnd& inner, const std::string& file) {
  for (int i = 0; i < inner.GetPageCount(); ++i) {
    ClickTab(inner, i);
    for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << file << " page " << i << ": " << f;
    CWindowDC dc(&dlg);
    Keep(dc.SourceImage(), file + "_" + std::to_string(i) + ".png");
  }
  Click(&dlg, CDynamicDlg::kCancel);
}

// Dates count years from 1900, so 1250110 is 10 January 2025 and 1060512 is 12 May 2006. Times are
// written as hours, minutes and seconds in one number: 93000 is 09:30:00, and 0 is midnight or a
// day bar.
_ST_DODLS Point(double date, double time, double value, const char* text = "") {
  _ST_DODLS p;
  p.date = date;
  p.time = time;
  p.value = value;
  p.text = text;
  return p;
}

TEST_F(KvpStudies, TheVerticalLineShowsTheTimeOnlyOnIntradayCharts) {
  const struct {
    int timeType;
    bool timeRow;
    double flagY;
  } cases[] = {{3, false, 4.7}, {1, true, 6.8}};
  for (const auto& c : cases) {
    Bars(c.timeType);
    auto line = Study(0x1003, {Point(1250110, 93000, 150)});
    ASSERT_NE(line, nullptr);
    // Offers the box with id 262, whose height is measured below. Without the box flagY would stay
    // at -1 and the comparison would fail.
    line->GetFlagStyle()->globalValid = 1;
    bool timeRow = false;
    double flagY = -1;
    EXPECT_EQ(RunStudy(*line,
                       [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                         CPropWnd* page = inner.FindPage(0);
                         timeRow = page->FindCtrl(2) != nullptr;
                         if (CCtrlInfo* global = page->FindCtrl(262)) flagY = global->pos.y;
                         for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << f;
                         Click(&dlg, CDynamicDlg::kCancel);
                       }),
              -1);
    EXPECT_EQ(timeRow, c.timeRow) << c.timeType;
    EXPECT_NEAR(flagY, c.flagY, 1e-9) << c.timeType;
  }
}

TEST_F(KvpStudies, OKWritesTheStudyAndCancelLeavesIt) {
  Bars(1);
  auto line = Study(0x1003, {Point(1250110, 93000, 150)});
  ASSERT_NE(line, nullptr);
  const DWORD colour = line->GetPenStyle()->clr;
  // Cancel: edits are thrown away.
  EXPECT_EQ(RunStudy(*line,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       // Values are set on both pages, so Cancel has to discard the point as well
                       // as the style. The same colour is used again in the OK part, where it must
                       // arrive.
                       inner.FindPage(0)->FindCtrl(1)->val->SetValue(20250201000000.0);
                       ClickTab(inner, 1);
                       inner.FindPage(1)->FindCtrl(258)->val->SetValue(RGB(1, 2, 3));
                       Click(&dlg, CDynamicDlg::kCancel);
                     }),
            -1);
  EXPECT_DOUBLE_EQ(line->Points()[0].date, 1250110);
  EXPECT_EQ(line->GetPenStyle()->clr, colour);
  // OK: the date and the time round trip, the colour is taken.
  EXPECT_EQ(RunStudy(*line,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       CPropWnd* page = inner.FindPage(0);
                       // The control holds the date with its year counted from 1900 followed by
                       // the time. For this point PickerTime gives 20250110093000, and taking off
                       // 19000000000000 leaves 1250110093000.
                       EXPECT_DOUBLE_EQ(page->FindCtrl(1)->val->GetValue(), kvp::PickerTime(1250110, 93000) - 19000000000000.0)
                           << "the picker shows the point";
                       ClickTab(inner, 1);
                       inner.FindPage(1)->FindCtrl(258)->val->SetValue(RGB(1, 2, 3));
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0);
  EXPECT_DOUBLE_EQ(line->Points()[0].date, 1250110);
  EXPECT_DOUBLE_EQ(line->Points()[0].time, 93000);
  EXPECT_EQ(line->GetPenStyle()->clr, RGB(1, 2, 3));
  EXPECT_EQ(title, "Line Study Property - " + line->GetName());
}

TEST_F(KvpStudies, TheHorizontalLineChangesOnlyItsFirstPoint) {
  Bars(3);
  // This study needs only one point. The second is there to show that the write-back reaches index
  // 0 and nothing after it. Control 1 is the price here, not a date as in the vertical line.
  auto line = Study(2, {Point(1250110, 0, 150), Point(1250111, 0, 151)});
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(RunStudy(*line,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       EXPECT_EQ(inner.FindPage(0)->FindCtrl(2), nullptr);
                       CWnd* edit = inner.FindPage(0)->GetDlgItem(1);
                       edit->SetWindowText("152.25");
                       // Saving the defaults does not end the dialog, so the drive still has to
                       // click OK, and the result must be that of a plain OK.
                       Click(&dlg, CDynamicDlg::kSaveDefault);
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0)
      << "a default save is still OK";
  EXPECT_DOUBLE_EQ(line->Points()[0].value, 152.25);
  EXPECT_DOUBLE_EQ(line->Points()[1].value, 151);
}

TEST_F(KvpStudies, AStudyWithoutPointsOpensNoDialog) {
  Bars(3);
  for (int code : {2, 0x1003, 0x1010, 8, 9}) {
    auto study = Study(code, {});
    ASSERT_NE(study, nullptr) << code;
    // The counter belongs to the fixture and runs on through the loop, so it is cleared for each
    // study. The drive would click OK if a dialog did open, which makes such a failure show as a
    // wrong result and a count of 1.
    shown = 0;
    EXPECT_EQ(RunStudy(*study, [](CDynamicDlg& dlg, CInnerWnd&) { Click(&dlg, CDynamicDlg::kOK); }), -1) << code;
    EXPECT_EQ(shown, 0) << code;
  }
}

TEST_F(KvpStudies, TheTimeZoneEditsItsCountsOnTheThirdTab) {
  Bars(3);
  auto zone = Study(0x1010, {Point(1250110, 0, 150)});
  ASSERT_NE(zone, nullptr);
  std::vector<std::string> texts;
  EXPECT_EQ(RunStudy(*zone,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       ASSERT_EQ(inner.GetPageCount(), 3);
                       // GetPage goes by tab position and FindPage by page id. For this study both
                       // are 2, which this line pins down.
                       EXPECT_EQ(inner.GetPage(2)->GetPageId(), 2);
                       ClickTab(inner, 2);
                       CPropWnd* seq = inner.GetPage(2);
                       MultiValArray entries;
                       seq->GetCtrlValues(293, &entries);
                       for (const _ST_MULTIVAL& e : entries) texts.push_back(e.text.GetString());
                       static_cast<CListBox*>(seq->GetDlgItem(293))->SetCurSel(0);
                       seq->SendMessage(WM_COMMAND, MAKEWPARAM(770, BN_CLICKED), 0);
                       for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << f;
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0);
  // With at least three counts to begin with, deleting one leaves a sequence that is still filled.
  // The texts were read before the deletion, so the stored number must be one smaller.
  ASSERT_GE(texts.size(), 3u);
  for (const std::string& t : texts) EXPECT_EQ(t.find('.'), std::string::npos) << t << ": whole numbers";
  ASSERT_EQ(static_cast<size_t>(zone->GetSequence()->values.GetSize()), texts.size() - 1) << "one count deleted";
}

TEST_F(KvpStudies, SymbolAndText) {
  Bars(3);
  auto symbol = Study(8, {Point(1250110, 0, 150, "note")});
  ASSERT_NE(symbol, nullptr);
  ASSERT_NE(symbol->GetSizeProp(), nullptr);
  int previewCode = -9;
  EXPECT_EQ(RunStudy(*symbol,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       CPropWnd* page = inner.FindPage(3);
                       ASSERT_NE(page, nullptr);
                       auto* size = static_cast<CComboBox*>(page->GetDlgItem(275));
                       size->SetCurSel(2);
                       // Choosing a combo entry from code raises no CBN_SELCHANGE, so it is sent
                       // by hand; the preview picture is updated in answer to it.
                       page->SendMessage(WM_COMMAND, MAKEWPARAM(275, CBN_SELCHANGE), reinterpret_cast<LPARAM>(size->m_hWnd));
                       auto* picture = dynamic_cast<CCtrlBitmap*>(page->FindCtrl(276)->wnd);
                       // A control that is no bitmap gives -1, and a drive that never got this far
                       // leaves -9, so the two failures can be told apart from a wrong picture.
                       previewCode = picture ? picture->Pictures()[0].code : -1;
                       ClickTab(inner, 1);
                       // The text page has id 4 but is the second tab. Size and text are edited on
                       // separate pages, and a single OK must write both.
                       inner.FindPage(4)->GetDlgItem(800)->SetWindowText("changed");
                       for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << f;
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0);
  EXPECT_EQ(previewCode, 2) << "the picture follows the size";
  EXPECT_EQ(*symbol->GetSizeProp(), 2);
  EXPECT_EQ(symbol->Points()[0].text, "changed");

  auto text = Study(9, {Point(1250110, 0, 150, "hello")});
  ASSERT_NE(text, nullptr);
  // Remembers whether the record had a font object at all. The drive edits only the text, so OK
  // must neither create a font object nor drop the one there.
  const bool hadFont = text->GetFontStyle() && text->GetFontStyle()->font;
  std::vector<int> ids;
  EXPECT_EQ(RunStudy(*text,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       for (int i = 0; i < inner.GetPageCount(); ++i) ids.push_back(inner.GetPage(i)->GetPageId());
                       inner.FindPage(0)->GetDlgItem(800)->SetWindowText("world");
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0);
  EXPECT_EQ(ids, (std::vector<int>{0, 1})) << "the frame page after the text page";
  EXPECT_EQ(text->Points()[0].text, "world");
  EXPECT_EQ(text->GetFontStyle() && text->GetFontStyle()->font, hadFont) << "no font picked: the record keeps its own";
}

TEST_F(KvpStudies, PicturesOfTheOnePointDialogs) {
  Bars(1);
  const struct {
    int code;
    const char* file;
  } cases[] = {{2, "ls_horz"}, {0x1003, "ls_vert"}, {0x1010, "ls_ftz"}, {8, "ls_symbol"}, {9, "ls_text"}};
  for (const auto& c : cases) {
    auto study = Study(c.code, {Point(1250110, 93000, 150, "Text of the study")});
    ASSERT_NE(study, nullptr);
    RunStudy(*study, [&](CDynamicDlg& dlg, CInnerWnd& inner) {
      KeepEveryPage(dlg, inner, c.file);
    });
  }
}

// ---- the studies with two or three points and the Gann studies

struct Row {
  int id;
  double y;
};

// Keeps the controls a user edits: labels stand at the left edge and are dropped by the position
// test, and records without a positive id are dropped as well. Option boxes in the right-hand
// column remain.
std::vector<Row> RowsOf(CPropWnd& page) {
  std::vector<Row> rows;
  for (CCtrlInfo* info : page.Records())
    if (info->ctrlId > 0 && info->pos.x > 1) rows.push_back({info->ctrlId, info->pos.y});
  return rows;
}

TEST_F(KvpStudies, PointRowsAndIdsOnDayAndMinuteCharts) {
  struct Case {
    const char* what;
    int code, timeType;
    std::vector<Row> rows;  // controls right of the labels
  };
  // Ids belong to a point's part, not to a row: 1 to 3 are date, time and value of the first
  // point, 4 to 6 of the second. A day chart leaves out 2 and 5 without renumbering, and the rows
  // close up, so id 4 moves from 6.8 to 4.7. The option boxes count their rows from 0.5 again in
  // their own column.
  const Case cases[] = {
      {"trend line, day", 4, 3, {{1, 0.5}, {3, 2.6}, {4, 4.7}, {6, 6.8}, {263, 0.5}, {264, 2.6}}},
      {"trend line, minute", 4, 1, {{1, 0.5}, {2, 2.6}, {3, 4.7}, {4, 6.8}, {5, 8.9}, {6, 11.0}, {263, 0.5}, {264, 2.6}}},
      {"regression, hour", 23, 2, {{1, 0.5}, {2, 2.6}, {4, 4.7}, {5, 6.8}, {1024, 8.9}, {264, 0.5}}},
      {"regression, day", 23, 3, {{1, 0.5}, {4, 2.6}, {1024, 4.7}, {264, 0.5}}},
      {"deviation channel, day", 26, 3, {{1, 0.5}, {4, 2.6}, {1024, 4.7}, {800, 6.8}, {264, 0.5}}},
      {"pitchfork, day", 12, 3, {{1, 0.5}, {3, 2.6}, {4, 4.7}, {6, 6.8}, {7, 8.9}, {9, 11.0}}},
      {"Gann fan, minute", 18, 1, {{1, 0.5}, {2, 2.6}, {3, 4.7}, {4, 6.8}, {5, 8.9}, {264, 0.5}}},
  };
  for (const Case& c : cases) {
    Bars(c.timeType);
    // Three points are enough for every study in the table; those that need fewer show only their
    // own.
    auto study = Study(c.code, {Point(1060512, 143000, 150), Point(1060520, 100000, 152), Point(1060601, 0, 149)});
    ASSERT_NE(study, nullptr) << c.what;
    if (_ST_EXTEND_STYLE* ext = study->GetExtendStyle()) {
      // The offers are set here, so the expected boxes do not depend on what a new study starts
      // with. Only the trend line gets 263, and snap is off throughout. A study without an extend
      // style, such as the pitchfork, gets no boxes.
      ext->lextValid = c.code == 4;
      ext->rextValid = 1;
      ext->snapValid = 0;
    }
    std::vector<Row> rows;
    EXPECT_EQ(RunStudy(*study,
                       [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                         rows = RowsOf(*inner.FindPage(0));
                         for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << c.what << ": " << f;
                         Click(&dlg, CDynamicDlg::kCancel);
                       }),
              -1)
        << c.what;
    // Both lists are sorted by id because the order in which records were added is not under test.
    // The ids in a case are unique, so equal indexes then mean the same control.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    std::vector<Row> want = c.rows;
    std::sort(want.begin(), want.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    std::string got;
    for (const Row& row : rows) got += " " + std::to_string(row.id);
    ASSERT_EQ(rows.size(), want.size()) << c.what << ":" << got;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].id, want[i].id) << c.what;
      EXPECT_NEAR(rows[i].y, want[i].y, 1e-9) << c.what << " id " << rows[i].id;
    }
  }
}

TEST_F(KvpStudies, PointsComeBackAsTheyWereAndEditsAreTaken) {
  Bars(1);
  auto line = Study(4, {Point(1060512, 143000, 150), Point(1060520, 100000, 152)});
  ASSERT_NE(line, nullptr);
  // This local hides the fixture's dialog counter of the same name. It takes the picker's value:
  // the date 1060512 times 1000000 plus the time 143000 gives 1060512143000.
  double shown = 0;
  EXPECT_EQ(RunStudy(*line,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       shown = inner.FindPage(0)->FindCtrl(1)->val->GetValue();
                       inner.FindPage(0)->GetDlgItem(6)->SetWindowText("153.5");
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0);
  EXPECT_DOUBLE_EQ(shown, 1060512143000.0) << "the picker holds 2006-05-12 14:30:00";
  EXPECT_DOUBLE_EQ(line->Points()[0].date, 1060512);
  EXPECT_DOUBLE_EQ(line->Points()[0].time, 143000);
  EXPECT_DOUBLE_EQ(line->Points()[1].date, 1060520);
  EXPECT_DOUBLE_EQ(line->Points()[1].time, 100000);
  EXPECT_DOUBLE_EQ(line->Points()[1].value, 153.5);
}

TEST_F(KvpStudies, TheGannPointItComputesAndTheAngleLinesSecondPointAreNeverWritten) {
  Bars(3);
  auto fan = Study(18, {Point(1060512, 0, 150), Point(1060601, 0, 170)});
  ASSERT_NE(fan, nullptr);
  fan->Points()[1].flag = 2;
  EXPECT_EQ(RunStudy(*fan,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       CPropWnd* page = inner.FindPage(0);
                       // In the fan, controls 4 and 5 are rise and run, whereas in a trend line
                       // the same ids are the second point's date and time. A write-back by id
                       // alone would turn 2.5 into a date.
                       page->GetDlgItem(4)->SetWindowText("2.5");
                       page->FindCtrl(5)->val->SetValue(12);
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0);
  auto* gann = dynamic_cast<CDOLS1PGann*>(fan.get());
  ASSERT_NE(gann, nullptr);
  EXPECT_DOUBLE_EQ(gann->m_dRise, 2.5);
  EXPECT_EQ(gann->m_nRun, 12);
  EXPECT_DOUBLE_EQ(fan->Points()[1].date, 1060601) << "the rise control (4) is not the computed point's date";
  EXPECT_DOUBLE_EQ(fan->Points()[1].value, 170);

  auto byAngle = Study(20, {Point(1060512, 0, 150), Point(1060601, 0, 170)});
  ASSERT_NE(byAngle, nullptr);
  EXPECT_EQ(RunStudy(*byAngle,
                     [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                       EXPECT_EQ(inner.FindPage(0)->FindCtrl(4), nullptr) << "only the first point is shown";
                       // The angle is kept as typed: 400 is stored as 400 and not brought down to
                       // 40. The second point must survive even though no control shows it.
                       inner.FindPage(0)->GetDlgItem(273)->SetWindowText("400");
                       inner.FindPage(0)->GetDlgItem(3)->SetWindowText("151");
                       Click(&dlg, CDynamicDlg::kOK);
                     }),
            0);
  EXPECT_DOUBLE_EQ(dynamic_cast<CDOLS2PTLBA*>(byAngle.get())->m_dAngle, 400);
  EXPECT_DOUBLE_EQ(byAngle->Points()[0].value, 151);
  EXPECT_DOUBLE_EQ(byAngle->Points()[1].value, 170);
}

TEST_F(KvpStudies, TooFewPointsOpenNoDialog) {
  Bars(3);
  const struct {
    int code;
    size_t points;
  } cases[] = {{4, 1}, {12, 2}, {7, 2}, {20, 1}, {18, 0}, {15, 1}};
  for (const auto& c : cases) {
    std::vector<_ST_DODLS> points(c.points, Point(1060512, 0, 150));
    auto study = Study(c.code, points);
    ASSERT_NE(study, nullptr) << c.code;
    shown = 0;
    EXPECT_EQ(RunStudy(*study, [](CDynamicDlg& dlg, CInnerWnd&) { Click(&dlg, CDynamicDlg::kOK); }), -1) << c.code;
    EXPECT_EQ(shown, 0) << c.code;
  }
}

TEST_F(KvpStudies, TheTrioneMethodRadios) {
  Bars(3);
  const struct {
    int method;
    int click;  // 0 none
    bool mid, mean;
    int after;
  } cases[] = {{1, 271, false, true, 0}, {2, 0, false, false, 2}, {0, 272, true, false, 1}};
  for (const auto& c : cases) {
    auto study = Study(22, {Point(1060512, 0, 150), Point(1060601, 0, 170)});
    auto* trione = dynamic_cast<CDOLS2PTrL*>(study.get());
    ASSERT_NE(trione, nullptr);
    trione->m_nMethod = c.method;
    bool mid = false, mean = false;
    EXPECT_EQ(RunStudy(*study,
                       [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                         CPropWnd* page = inner.FindPage(0);
                         // Both radios are read before the click, so they show what the stored
                         // method led to and not the new choice.
                         mid = static_cast<CButton*>(page->GetDlgItem(271))->GetCheck() != 0;
                         mean = static_cast<CButton*>(page->GetDlgItem(272))->GetCheck() != 0;
                         if (c.click) Click(page, c.click);
                         Click(&dlg, CDynamicDlg::kOK);
                       }),
              0);
    EXPECT_EQ(mid, c.mid) << c.method;
    EXPECT_EQ(mean, c.mean) << c.method;
    EXPECT_EQ(trione->m_nMethod, c.after) << c.method;
  }
}

TEST_F(KvpStudies, PicturesOfTheStudyFamilies) {
  Bars(1);
  const struct {
    int code;
    const char* file;
  } cases[] = {{4, "ls_trend"}, {12, "ls_pitchfork"}, {15, "ls_retracement"}, {22, "ls_trione"},
               {18, "ls_gannfan"}, {26, "ls_channel"}, {20, "ls_byangle"}, {27, "ls_daycalc"},
               {6, "ls_rect"}};
  for (const auto& c : cases) {
    auto study = Study(c.code, {Point(1250110, 93000, 150), Point(1250120, 100000, 152), Point(1250128, 0, 149)});
    ASSERT_NE(study, nullptr) << c.file;
    std::string name = study->GetName();
    RunStudy(*study, [&](CDynamicDlg& dlg, CInnerWnd& inner) {
      KeepEveryPage(dlg, inner, c.file);
    });
    // The result of RunStudy is not checked here, but this title can match only if a dialog was
    // opened for this very study, since the previous case left another name behind unless the
    // names are equal.
    EXPECT_EQ(title, "Line Study Property - " + name) << c.file;
  }
}

TEST_F(KvpStudies, ThePowerUnitIsShownAsAWholeNumber) {
  Bars(1);
  auto channel = Study(26, {Point(1250110, 0, 150), Point(1250120, 0, 152)});
  ASSERT_NE(channel, nullptr);
  ASSERT_NE(channel->GetPowerUnit(), nullptr);
  *channel->GetPowerUnit() = 3;
  CString shown;
  RunStudy(*channel, [&](CDynamicDlg& dlg, CInnerWnd& inner) {
    CWnd* edit = inner.FindPage(0) ? inner.FindPage(0)->GetDlgItem(800) : nullptr;
    ASSERT_NE(edit, nullptr);
    // The visible text is compared, not the control's value, because 3 and 3.00 are the same
    // number and only the text tells them apart.
    edit->GetWindowText(shown);
    Click(&dlg, CDynamicDlg::kCancel);
  });
  EXPECT_STREQ(shown.GetString(), "3");
}

}  // namespace
