// The series property dialog on real indicators of a real chart: the pages
// a series gets, what each page lists and shows, the write-back that comes
// only with OK, and the panel the position page chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "DialogDrive.h"
#include "KVPList.h"
#include "SFService.h"
#include "KVPModule.h"
#include "KVPSeries.h"
#include "ObjKinds.h"
#include "Series.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

using kvptest::Click;
using kvptest::ClickTab;
using kvptest::Keep;
using kvptest::PageIds;
using kvptest::Pick;

constexpr int kMacd = 0x1000D, kIchimoku = 0x10036, kExpAverage = 0x1003D;

// Each test starts with a created control that has been fed 120 bars, and adds the indicator it
// needs itself. The tests call Run directly, except the double-click test, which goes through the
// chart library.
class KvpSeriesDialog : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    // Both files are written under the base folder before Create(), so they are already in place
    // when the control starts and when a test adds its first indicator.
    base.Write("sys/DataEng.crt", kvctest::TempFolder::Read(std::string(QN_FX_HOME) + "/Chart/System/DataEng.crt"));
    base.Write("Chart/EDI/Indicator.crt", kvctest::TempFolder::Read(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt"));
    ASSERT_TRUE(Create());
    ASSERT_TRUE(Feed(120));
  }
  void TearDown() override {
    // The drive callbacks capture locals of the test body by reference, and those locals are gone
    // once the body has ended. The hook is therefore emptied before the control is torn down, so
    // that nothing left in it can run against them.
    platform::mfc::SetModalHook({});
    ControlTest::TearDown();
  }

  CDOSeries* Add(int kind, int code) {
    // The count before the call doubles as the index of the new series: with one series in the
    // buffer, the added one is expected at index 1. If the count did not grow by exactly one, or
    // the object is not a CDOSeries, the result is null, so callers assert on it before use.
    const int before = gate->GetBuffer()->GetSeriesCount();
    SEF_AddSeries(ctrl, kind, code, nullptr);
    if (gate->GetBuffer()->GetSeriesCount() != before + 1) return nullptr;
    return dynamic_cast<CDOSeries*>(gate->GetBuffer()->GetSeries(before));
  }

  // Runs the series dialog; `drive` gets the dialog and its inner window
  // while it is shown and ends it.
  int RunDialog(CDOSeries* series, _ST_RUN_INFO record, std::function<void(CDynamicDlg&, CInnerWnd&)> drive) {
    // The drive has to be handed over before Run, because Run does not return until the dialog has
    // ended and the drive is what ends it. The same call fills the members shown and title, which
    // the tests read afterwards.
    kvptest::AnswerDialogs(std::move(drive), shown, title);
    // The record is a by-value parameter, so Run works on a private copy and the constant case
    // table of the position test stays as written. The tests expect 0 when OK was carried out, and
    // -1 for Cancel or for an OK that could not be written.
    return ::Run(gate, series->GetType(), series, &record);
  }

  // Describes a series that already stands in the chart and has no target panel. The panel count
  // is read at the moment of the call, so call this after Add, when the chart has its final
  // panels.
  _ST_RUN_INFO Shown() const { return {1, 0, -1, gate->CountPanels()}; }

  int shown = 0;
  std::string title;
};

// A null page or a control without values gives an empty array. A test then fails on a size or
// content check instead of crashing inside the dialog callback.
MultiValArray Entries(CPropWnd* page, int id) {
  MultiValArray out;
  if (page) page->GetCtrlValues(id, &out);
  return out;
}

// Selects a row of a plot page's list as a click would.
void Select(CPropWnd* page, int list, int row) {
  auto* box = dynamic_cast<CListBox*>(page->GetDlgItem(list));
  // ASSERT in a void helper leaves only the helper. The calling drive carries on with its next
  // step, so a failure here may be followed by others that are mere consequences.
  ASSERT_NE(box, nullptr);
  box->SetCurSel(row);
  // Setting the selection from code does not raise LBN_SELCHANGE, as a real click would. Without
  // this message the page would not learn of the new row, and a following Pick or Click would not
  // apply to it.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box->m_hWnd));
}

void Type(CPropWnd* page, int id, const char* text) {
  CWnd* edit = page->GetDlgItem(id);
  ASSERT_NE(edit, nullptr) << id;
  edit->SetWindowText(text);
  // The page is told of the change explicitly, so the helper does not depend on whether setting
  // the text notifies the parent by itself.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(edit->m_hWnd));
}

// Edits a parameter through the list's own cell editor: column 1 is opened, filled and committed
// with EndEdit(TRUE). A value outside the range is refused with a message box by the time this
// helper returns, which the OK test relies on when it counts boxes around the call.
void TypeParam(CPropWnd* page, int row, const char* text) {
  auto* list = dynamic_cast<CCtrlListCtrl*>(page->GetDlgItem(292));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->StartEdit(row, 1));
  list->GetCellEdit()->SetWindowText(text);
  list->EndEdit(TRUE);
}

// The result serves both as an index into m_arrParam and as a row of list 292, because the list
// shows the parameters in the same order. The search uses the internal name, not the alias the
// user sees, and gives -1 when nothing matches.
int ParamRow(CDOSeries& s, const char* name) {
  for (INT_PTR i = 0; i < s.m_arrParam.GetSize(); ++i)
    if (s.m_arrParam[i]->m_strName == name) return static_cast<int>(i);
  return -1;
}

// A snapshot holds copies of the values and no pointers, so one taken before the dialog does not
// follow later edits. The defaulted comparison covers all the fields, which lets the Cancel test
// check everything with a single expression.
struct Styles {
  std::vector<std::string> params;
  std::vector<DWORD> colours;
  std::vector<int> shows;
  std::vector<double> baseValues;
  int share;
  bool operator==(const Styles&) const = default;
};

Styles StylesOf(CDOSeries& s) {
  Styles out{{}, {}, {}, {}, s.GetShareWord()};
  for (CParamObj* p : s.m_arrParam) out.params.push_back(p->m_strValue);
  for (CDrawObj* plot : s.m_arrPlot[PLOT_LINE]) {
    // A plot without a style object still gets an entry, 0 here and -1 for the show flag below.
    // This keeps both vectors aligned with the plot index, so colours[2] is the third plot
    // whatever the others lack.
    out.colours.push_back(plot->GetSingleSty() ? plot->GetSingleSty()->clr : 0);
    out.shows.push_back(plot->GetFlagStyle() ? plot->GetFlagStyle()->show : -1);
  }
  for (_ST_BASELINE* line : s.m_arrBaseLine) out.baseValues.push_back(line->value);
  return out;
}

TEST_F(KvpSeriesDialog, AnIndicatorGetsItsPagesAndCancelChangesNothing) {
  CDOSeries* macd = Add(0, kMacd);
  ASSERT_NE(macd, nullptr);
  // The value -1 is a marker: the position page stores a panel choice in the user data, so finding
  // -1 again after Cancel shows that the page's write-back did not run.
  macd->SetUserData(intptr_t{-1});
  // The second plot is left out of the editing.
  macd->m_arrPlot[PLOT_LINE][1]->GetFlagStyle()->ignore = 1;
  const Styles before = StylesOf(*macd);
  std::vector<int> ids;
  std::vector<std::string> plots, faults;
  MultiValArray params, baseLines;
  bool boxes[2] = {false, false};
  EXPECT_EQ(RunDialog(macd, Shown(),
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        ids = PageIds(inner);
                        // The entries are read before anything is typed, and compared with the
                        // series after the dialog has gone. The check therefore covers both what
                        // the page showed at the start and that the typed 30 never reached the
                        // series.
                        params = Entries(inner.FindPage(0), 292);
                        for (const _ST_MULTIVAL& e : Entries(inner.FindPage(1), 288)) plots.push_back(e.text.GetString());
                        baseLines = Entries(inner.FindPage(2), 289);
                        boxes[0] = inner.FindPage(0)->FindCtrl(2310) != nullptr;
                        boxes[1] = inner.FindPage(0)->FindCtrl(2311) != nullptr;
                        // Every page is edited and then thrown away.
                        TypeParam(inner.FindPage(0), 1, "30");
                        // ClickTab takes a position in the tab row, while FindPage takes a page
                        // id. The two agree only for the first pages here: the position page has
                        // id 7 but is tab 3.
                        ClickTab(inner, 1);
                        Pick(inner.FindPage(1), 258, RGB(1, 2, 3));
                        for (int i = 0; i < inner.GetPageCount(); ++i) {
                          ClickTab(inner, i);
                          // Faults are gathered with all edits pending and reported after the
                          // dialog has closed, so one bad page does not keep the remaining pages
                          // from being examined.
                          for (const std::string& f : qntest::LayoutFaults(dlg)) faults.push_back(f);
                        }
                        Click(&dlg, CDynamicDlg::kCancel);
                      }),
            -1);
  EXPECT_EQ(shown, 1);
  std::string name;
  macd->GetTitle(name);
  EXPECT_EQ(title, "Series Property - " + name);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 7})) << "no bars: no bar page";
  ASSERT_EQ(params.GetSize(), macd->m_arrParam.GetSize());
  for (INT_PTR i = 0; i < params.GetSize(); ++i) {
    EXPECT_EQ(params[i].text.GetString(), macd->m_arrParam[i]->m_strAlias);
    EXPECT_EQ(params[i].text2.GetString(), macd->m_arrParam[i]->m_strValue);
    EXPECT_EQ(params[i].obj, macd);
    EXPECT_EQ(params[i].param, macd->m_arrParam[i]);
  }
  const int price = ParamRow(*macd, "Price");
  ASSERT_GE(price, 0);
  EXPECT_FALSE(params[price].choices.IsEmpty()) << "a choice parameter offers the series' list";
  const auto sjis = [](const char* utf8) { return platform::Utf8ToSjis(utf8); };
  // The ignored plot with index 1 is missing from the list, so rows and plot indexes drift apart
  // after it: row 1, "MACD", is plot index 2. Code that maps a row back to a plot has to skip
  // ignored plots in the same way.
  EXPECT_EQ(plots, (std::vector<std::string>{sjis("長期EMA"), "MACD", sjis("シグナル"), sjis("オシレーター")}));
  ASSERT_EQ(baseLines.GetSize(), 1);
  EXPECT_EQ(baseLines[0].detail.n1, 2) << "pen style";
  EXPECT_EQ(boxes[0], macd->GetUseLogFlag() != nullptr);
  EXPECT_TRUE(boxes[1]) << "Apply Reverse is always there";
  for (const std::string& f : faults) ADD_FAILURE() << f;
  EXPECT_TRUE(StylesOf(*macd) == before) << "Cancel writes nothing";
  EXPECT_EQ(macd->GetUserData(), -1) << "Cancel leaves the user data as it was";
}

// The price and averaging choices show the installed message file's texts
// (終値, 指数平滑 ...) and keep the indicator engine's words: a choice the
// user makes stores its word, one left alone keeps the stored spelling
// ("EXP", which shows as its word "Exponential" does).
TEST_F(KvpSeriesDialog, ChoiceParametersShowTheirTextsAndStoreTheirWords) {
  ASSERT_TRUE(SEF_LoadMsg((std::string(QN_FX_HOME) + "/Chart/System/Message.crt").c_str(), 1));
  // A failed ASSERT returns from the test body at once. The destructor still runs then, so the
  // second SEF_LoadMsg call is made on every way out and not just at the end of a passing test.
  struct Unload {
    ~Unload() { SEF_LoadMsg("", 1); }
  } unload;
  CDOSeries* average = Add(0, kExpAverage);
  ASSERT_NE(average, nullptr);
  const int price = ParamRow(*average, "Price"), method = ParamRow(*average, "Method");
  ASSERT_GE(price, 0);
  ASSERT_GE(method, 0);
  // This spelling is the precondition of the test. It differs from both the text shown and the
  // word a fresh choice would store, so any needless rewrite of the parameter would be visible at
  // the end.
  ASSERT_EQ(average->m_arrParam[method]->m_strValue, "EXP");
  std::vector<std::string> prices, methods;
  std::string priceShown, methodShown;
  EXPECT_EQ(RunDialog(average, Shown(),
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        auto* list = dynamic_cast<CCtrlListCtrl*>(inner.FindPage(0)->GetDlgItem(292));
                        ASSERT_NE(list, nullptr);
                        CDComboText* p = list->GetChoice(price);
                        CDComboText* m = list->GetChoice(method);
                        ASSERT_TRUE(p && m) << "drop-downs";
                        for (int i = 0; i < p->GetEntryCount(); ++i) prices.push_back(p->GetSelText(i).GetString());
                        for (int i = 0; i < m->GetEntryCount(); ++i) methods.push_back(m->GetSelText(i).GetString());
                        // The selected entries are read before SelectEntry(0) below changes one of
                        // them. Entry 0 of the price list shows 始値 and has to be stored as "Open",
                        // while the averaging choice is not touched at all.
                        priceShown = p->GetSelText(p->GetSelIndex()).GetString();
                        methodShown = m->GetSelText(m->GetSelIndex()).GetString();
                        {
                          CWindowDC dc(&dlg);
                          Keep(dc.SourceImage(), "series_choices_ja.png");
                        }
                        p->SelectEntry(0);
                        Click(&dlg, CDynamicDlg::kOK);
                      }),
            0);
  const auto sjis = [](const char* utf8) { return platform::Utf8ToSjis(utf8); };
  EXPECT_EQ(prices, (std::vector<std::string>{sjis("始値"), sjis("高値"), sjis("安値"), sjis("終値"), sjis("出来高"),
                                              sjis("売買代金"), sjis("ティピカル")}));
  EXPECT_EQ(methods, (std::vector<std::string>{sjis("単純"), sjis("指数平滑"), sjis("加重")}));
  EXPECT_EQ(priceShown, sjis("終値"));
  EXPECT_EQ(methodShown, sjis("指数平滑")) << "EXP is the exponential average";
  EXPECT_EQ(average->m_arrParam[price]->m_strValue, "Open") << "the word chosen";
  EXPECT_EQ(average->m_arrParam[method]->m_strValue, "EXP") << "left alone";
}

TEST_F(KvpSeriesDialog, OKWritesEveryPageBackIntoTheSeries) {
  CDOSeries* macd = Add(0, kMacd);
  ASSERT_NE(macd, nullptr);
  macd->m_arrPlot[PLOT_LINE][1]->GetFlagStyle()->ignore = 1;
  const Styles before = StylesOf(*macd);
  const int longPeriod = ParamRow(*macd, "LongPeriod");
  ASSERT_GE(longPeriod, 0);
  std::vector<std::string> warnings;
  EXPECT_EQ(RunDialog(macd, Shown(),
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        CPropWnd* params = inner.FindPage(0);
                        // The fixture's list of message boxes may already hold some, so only those
                        // added after this point count as warnings. The value 5000 breaks the 1 to
                        // 999 limit and must add exactly one; the 30 typed next is accepted
                        // without a box.
                        const size_t had = boxes.size();
                        TypeParam(params, longPeriod, "5000");
                        warnings.assign(boxes.begin() + static_cast<std::ptrdiff_t>(had), boxes.end());
                        TypeParam(params, longPeriod, "30");
                        ClickTab(inner, 1);
                        CPropWnd* plots = inner.FindPage(1);
                        Select(plots, 288, 1);  // "MACD", the third plot
                        Pick(plots, 258, RGB(10, 20, 30));
                        // This toggles the visibility of the plot selected above, which is why the
                        // expected show flag is the negation of the earlier one. Selection, colour
                        // and toggle must stay in this order, since both edits apply to the
                        // current row.
                        Click(plots, 266);
                        ClickTab(inner, 2);
                        Type(inner.FindPage(2), 800, "-0.5");
                        Click(&dlg, CDynamicDlg::kOK);
                      }),
            0);
  ASSERT_EQ(warnings.size(), 1u) << "a value outside the parameter's range is refused with the series' warning";
  EXPECT_EQ(warnings[0], "Valid value is 1 ~ 999.");
  // The expectation starts as a copy of the old state and changes four values only. A write that
  // lands on a neighbouring parameter or plot, for example on index 1 instead of 2, fails the
  // comparison as surely as a lost edit.
  Styles want = before;
  want.params[longPeriod] = "30";
  want.colours[2] = RGB(10, 20, 30);
  want.shows[2] = !before.shows[2];
  want.baseValues[0] = -0.5;
  const Styles after = StylesOf(*macd);
  // The share word is taken from the result, because OK also writes the position page. What that
  // page stores is checked in its own test.
  want.share = after.share;
  EXPECT_EQ(after.params, want.params);
  EXPECT_EQ(after.colours, want.colours) << "the ignored plot keeps its style";
  EXPECT_EQ(after.shows, want.shows);
  EXPECT_EQ(after.baseValues, want.baseValues) << "the base line keeps its fraction";
}

TEST_F(KvpSeriesDialog, AListShorterThanTheSeriesWritesNothing) {
  CDOSeries* macd = Add(0, kMacd);
  ASSERT_NE(macd, nullptr);
  macd->m_arrPlot[PLOT_LINE][1]->GetFlagStyle()->ignore = 1;
  const int longPeriod = ParamRow(*macd, "LongPeriod");
  EXPECT_EQ(RunDialog(macd, Shown(),
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        TypeParam(inner.FindPage(0), longPeriod, "30");
                        // The plot comes back while the dialog is open: one
                        // more qualifying plot than the list has entries.
                        macd->m_arrPlot[PLOT_LINE][1]->GetFlagStyle()->ignore = 0;
                        // The list was built with four entries, but five plots qualify by now. Run
                        // must give -1 although OK was clicked, and the valid period typed on the
                        // first page must not arrive either, so the lengths have to be checked
                        // before the first page writes.
                        Click(&dlg, CDynamicDlg::kOK);
                      }),
            -1);
  const Styles after = StylesOf(*macd);
  EXPECT_EQ(after.params[longPeriod], "26") << "not even the pages before the short one";
}

TEST_F(KvpSeriesDialog, BarsAndTheirUpDownColours) {
  CDOSeries* ichimoku = Add(0, kIchimoku);
  ASSERT_NE(ichimoku, nullptr);
  ASSERT_FALSE(ichimoku->m_arrPlot[PLOT_SIMPLEBAR].IsEmpty());
  CDrawObj* bar = ichimoku->m_arrPlot[PLOT_SIMPLEBAR][0];
  // The same bar is run without and then with separate up and down colours. Pickers 267 (up) and
  // 268 (down) may exist only in the second pass, so the drive touches them only when upDown is
  // set.
  for (int upDown : {0, 1}) {
    bar->GetSingleSty()->useSB = upDown;
    bar->GetSingleSty()->clrSBUp = RGB(0, 200, 0);
    std::vector<int> ids;
    bool pickers = false;
    DWORD shownUp = 0;
    EXPECT_EQ(RunDialog(ichimoku, Shown(),
                        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                          ids = PageIds(inner);
                          CPropWnd* bars = inner.FindPage(3);
                          ASSERT_NE(bars, nullptr);
                          pickers = bars->FindCtrl(267) && bars->FindCtrl(268);
                          // Without a base line page the bar page moves up: it has id 3 but is the
                          // third tab, index 2.
                          ClickTab(inner, 2);
                          if (upDown) {
                            shownUp = static_cast<DWORD>(bars->FindCtrl(267)->val->GetValue());
                            Pick(bars, 268, RGB(200, 0, 0));
                          }
                          EXPECT_EQ(bars->FindCtrl(258), nullptr) << "a bar page has no colour row";
                          Click(&dlg, CDynamicDlg::kOK);
                        }),
              0);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 7})) << upDown;
    EXPECT_EQ(pickers, upDown == 1);
    if (upDown) {
      EXPECT_EQ(shownUp, RGB(0, 200, 0));
      EXPECT_EQ(bar->GetSingleSty()->clrSBDn, RGB(200, 0, 0));
    }
  }
}

TEST_F(KvpSeriesDialog, ThePositionPageChoosesThePanel) {
  CDOSeries* macd = Add(0, kMacd);
  ASSERT_NE(macd, nullptr);
  struct Case {
    const char* what;
    _ST_RUN_INFO record;
    int share;
    std::vector<int> clicks;  // control ids on the position page
    // The marker for no choice is -2 because -1 is a value in its own right: the last case sets it
    // in control 1029 and expects a user data of -1.
    int chooseWindow;         // index in 1029, -2 none
    int initialTab;
    int share_after;
    intptr_t userData;
  };
  const Case cases[] = {
      {"moved to panel 2 of 3, confirmed", {0, 1, 2, 3}, 4, {}, -2, 3, 4, 2},
      {"moved, add new chart below", {0, 1, 2, 3}, 4, {1030}, -2, 3, 6, -1},
      {"shown in its own chart, confirmed", {1, 0, -1, 3}, (1 << 16) | 6, {}, -2, 0, (1 << 16) | 6, -1},
      {"insert with left share into window 1", {1, 0, -1, 3}, 6, {1031, 1032}, 0, 0, 1, 0},
      {"insert to the reference", {1, 0, -1, 3}, 3, {1034}, -1, 0, 3, -1},
  };
  for (const Case& c : cases) {
    // The cases share one series, and every OK leaves a new share word behind. Setting it here
    // gives each case its own starting state regardless of the one before.
    macd->SetShareWord(c.share);
    int tab = -1, insert = -1;
    std::vector<int> items;
    EXPECT_EQ(RunDialog(macd, c.record,
                        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                          tab = inner.GetCurTab();
                          ClickTab(inner, 3);
                          CPropWnd* pos = inner.FindPage(7);
                          ASSERT_NE(pos, nullptr);
                          double v = -1;
                          // Control 1025 is read before the clicks, as they may change it. It
                          // starts at -1, so a control that does not answer cannot pass for either
                          // 0 or 1.
                          pos->GetCtrlValue(1025, &v);
                          insert = static_cast<int>(v);
                          for (int id : c.clicks) Click(pos, id);
                          if (c.chooseWindow > -2) pos->FindCtrl(1029)->val->SetValue(c.chooseWindow);
                          Click(&dlg, CDynamicDlg::kOK);
                        }),
              0)
        << c.what;
    EXPECT_EQ(tab, c.initialTab) << c.what;
    // A moved series follows its target flag. One already in the chart is judged by the low 16
    // bits of its share word: 6 and (1 << 16) | 6 both give 6 % 6 = 0, so insert is off, while 3
    // gives 3 and insert is on.
    EXPECT_EQ(insert, c.record.existing == 0 ? c.record.hasTarget : (c.share & 0xFFFF) % 6 != 0) << c.what;
    EXPECT_EQ(macd->GetShareWord(), c.share_after) << c.what;
    EXPECT_EQ(macd->GetUserData(), c.userData) << c.what;
  }
}

TEST_F(KvpSeriesDialog, AccumulatedVolumeHasNoPositionPageNorAxisBoxes) {
  CDOSeries* volume = Add(6, 0x10001);
  ASSERT_NE(volume, nullptr);
  ASSERT_EQ(volume->GetType() & 0xFFFF, 6);
  volume->SetUserData(intptr_t{-1});
  std::vector<int> ids;
  // It starts as true so that the check below fails if the drive never ran. A missing page 0 also
  // counts as having no boxes.
  bool boxes = true;
  EXPECT_EQ(RunDialog(volume, Shown(),
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        ids = PageIds(inner);
                        boxes = inner.FindPage(0) && (inner.FindPage(0)->FindCtrl(2310) || inner.FindPage(0)->FindCtrl(2311));
                        Click(&dlg, CDynamicDlg::kOK);
                      }),
            0);
  EXPECT_TRUE(std::find(ids.begin(), ids.end(), 7) == ids.end());
  EXPECT_FALSE(boxes);
  EXPECT_EQ(volume->GetUserData(), -1) << "no page chose a panel: the user data stays";
}

TEST_F(KvpSeriesDialog, PicturesOfEveryPage) {
  CDOSeries* ichimoku = Add(0, kIchimoku);
  ASSERT_NE(ichimoku, nullptr);
  // With this set, the bar page includes its two colour pickers, so the largest form of that page
  // gets pictured.
  ichimoku->m_arrPlot[PLOT_SIMPLEBAR][0]->GetSingleSty()->useSB = 1;
  CDOSeries* macd = Add(0, kMacd);
  ASSERT_NE(macd, nullptr);
  for (CDOSeries* s : {ichimoku, macd}) {
    std::vector<QImage> pictures;
    RunDialog(s, Shown(), [&](CDynamicDlg& dlg, CInnerWnd& inner) {
      for (int i = 0; i < inner.GetPageCount(); ++i) {
        ClickTab(inner, i);
        for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << s->GetName() << " page " << i << ": " << f;
        CWindowDC dc(&dlg);
        pictures.push_back(dc.SourceImage());
      }
      Click(&dlg, CDynamicDlg::kCancel);
    });
    ASSERT_GE(pictures.size(), 4u);
    for (size_t i = 0; i < pictures.size(); ++i) {
      EXPECT_FALSE(pictures[i].isNull());
      // The first number tells the series and the second the tab: series_0_2.png is the third page
      // of the MACD, and series_1_0.png the first page of the other indicator.
      Keep(pictures[i], "series_" + std::to_string(s == macd ? 0 : 1) + "_" + std::to_string(i) + ".png");
    }
  }
}

// What a user does: a double click on an indicator of a real chart opens
// its dialog through the chart library; a new period and colour, OK, and
// the chart draws the new line; Cancel draws what was there.
TEST_F(KvpSeriesDialog, ADoubleClickedIndicatorIsRedrawnAfterOK) {
  // The double click finds the dialog through this registered module, unlike the other tests,
  // which call Run themselves. It has to be set before EventDblClk, and the next line confirms
  // that the module was really loaded.
  SF_SetPropInfo("KVP.dll", "", "");
  ASSERT_NE(SF_GetPropModule(), nullptr);
  CDOSeries* macd = Add(0, kMacd);
  ASSERT_NE(macd, nullptr);
  auto picture = [this] {
    // The chart is painted first, because the memory image only shows the state of the last paint.
    // If there is no image, a null QImage is returned, which the first use asserts against.
    gate->PaintNow(0);
    CDC* image = Layout()->GetMemDC();
    return image ? image->SourceImage() : QImage();
  };
  constexpr COLORREF kMagenta = RGB(255, 0, 255);
  auto magenta = [&](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 255;
      }
    return n;
  };
  const QImage before = picture();
  ASSERT_FALSE(before.isNull());
  const int shortPeriod = ParamRow(*macd, "ShortPeriod");
  ASSERT_GE(shortPeriod, 0);
  // Cancel comes first, so its picture can be compared pixel for pixel with the untouched chart.
  // After OK the period and the colour have changed, and that comparison would no longer be
  // possible.
  for (bool ok : {false, true}) {
    kvptest::AnswerDialogs(
        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
          TypeParam(inner.FindPage(0), shortPeriod, "3");
          ClickTab(inner, 1);
          // No plot is ignored in this test, so "MACD" is row 2 here and not row 1 as in the OK
          // test.
          Select(inner.FindPage(1), 288, 2);  // "MACD"
          Pick(inner.FindPage(1), 258, kMagenta);
          Click(&dlg, ok ? CDynamicDlg::kOK : CDynamicDlg::kCancel);
        },
        shown, title);
    EXPECT_EQ(macd->EventDblClk(gate, nullptr), ok ? 0 : -1) << ok;
    const QImage after = picture();
    Keep(after, ok ? "series_dblclick_ok.png" : "series_dblclick_cancel.png");
    if (!ok) {
      EXPECT_TRUE(after == before) << "Cancel draws the chart as it was";
      EXPECT_EQ(magenta(after), 0);
    } else {
      EXPECT_GT(magenta(after), 40) << "the MACD line in its new colour";
      EXPECT_EQ(macd->m_arrParam[shortPeriod]->m_strValue, "3");
    }
  }
  EXPECT_EQ(shown, 2);
}

}  // namespace
