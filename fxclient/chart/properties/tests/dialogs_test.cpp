// The entry points on a real chart of the chart library: where a new series
// goes (AskShare, AskInsert) answered by clicks in their position pages,
// the dispatch of Run, and the chart window kept around nested calls.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "DialogDrive.h"
#include "StubDrawObj.h"
#include "KVPDlg.h"
#include "KVPModule.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"

namespace {

using kvptest::Click;
using kvptest::Keep;

// Drives the property dialogs and the module's entry points against a live chart, with a modal
// hook in the user's place. The fixture creates and feeds the chart; Answer installs a hook that
// hands the running dialog and its position page to a test's callback. The callback clicks in the
// page and then OK or Cancel, and the entry point's answer shows what was taken. A hook has to be
// set before the call that opens the dialog, because that call returns only once the dialog has
// closed. Later tests put CDynamicDlg, CInnerWnd and CPropWnd together directly and look at
// layout, commits and tabs.
class KvpDialogs : public kvctest::ControlTest {
 protected:
  // The module folder is set before the chart exists, so it already holds for everything the chart
  // library loads later.
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    ASSERT_TRUE(Create());
    ASSERT_TRUE(Feed(60));
  }
  // Removes the hook before the chart goes, since its callback may refer to locals of the finished
  // test.
  void TearDown() override {
    platform::mfc::SetModalHook({});
    ControlTest::TearDown();
  }

  // Answers the next dialog: `drive` gets the dialog and its position page.
  template <class Drive>
  void Answer(Drive drive) {
    // The callback is copied into the hook, but what it captures by reference still belongs to the
    // test. The hook stays until the next one replaces it, so one Answer serves several dialogs in
    // a row.
    platform::mfc::SetModalHook([this, drive](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dlg = dynamic_cast<CDynamicDlg*>(loop.window);
      // Another kind of modal window is cancelled at once, neither counted nor passed on.
      if (!dlg) return IDCANCEL;
      ++shown;
      CString title;
      dlg->GetWindowText(title);
      titles.emplace_back(title.GetString());
      CInnerWnd* inner = dlg->GetInnerWnd(0);
      // The position page has the id 7. The callback gets null when the dialog has no inner
      // window, so callbacks that use the page depend on the dialog they expect.
      drive(*dlg, inner ? inner->FindPage(7) : nullptr);
      // An empty answer lets the modal loop go on; it ends through the button the callback has
      // clicked.
      return std::nullopt;
    });
  }

  int shown = 0;
  std::vector<std::string> titles;
};

// A chart on a screen inside a main window: its property dialogs open
// within the main window's screen area, below the rows of bars above it,
// even where centred on a chart near the area's top they would reach over
// those rows; the dialog is the active window and holds the focus.
TEST_F(KvpDialogs, ADialogOfAChartInsideAMainWindowOpensWithinItsScreenArea) {
  // The windows are nested as on a real screen: main window, screen area, host, chart. The area
  // starts 120 pixels down, and the chart is only 90 high at its top, so a dialog merely centred
  // on the chart would reach up over the rows above.
  CWnd main, area;
  kvctest::HostWnd screen;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 760, 560, nullptr, nullptr));
  ASSERT_TRUE(area.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 120, 760, 440, main.m_hWnd, nullptr));
  ASSERT_TRUE(screen.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 20, 0, 600, 90, area.m_hWnd, nullptr));
  HWND chart = nullptr;
  ASSERT_TRUE(SEF_CreateChartEx(&chart, screen.m_hWnd, 1, base.Path().c_str(), (base.Path() + "chart.ini").c_str(),
                                Style(0, 1).c_str(), "", "", nullptr));
  ::MoveWindow(chart, 0, 0, 600, 90, TRUE);
  CGateWnd* onScreen = SF_GetGate(chart, nullptr);
  ASSERT_NE(onScreen, nullptr);
  CRect shown, mainClient;
  area.GetClientRect(&shown);
  area.ClientToScreen(&shown);
  main.GetClientRect(&mainClient);
  main.ClientToScreen(&mainClient);
  // The area's lower end falls below the main window's client area, because the title bar takes
  // part of the 560 pixels. Only the visible part counts as room for the dialog.
  shown.IntersectRect(&shown, &mainClient);
  struct Case {
    const char* name;
    int (*ask)(CIWnd*);
  };
  for (const Case& c : {Case{"AskShare", AskShare}, Case{"AskInsert", AskInsert}}) {
    CRect placed;
    // Position, activation and focus are noted inside the hook, while the dialog is open; after
    // the call there is nothing left to ask.
    bool active = false, focused = false;
    Answer([&](CDynamicDlg& dlg, CPropWnd*) {
      dlg.GetWindowRect(&placed);
      active = ::GetActiveWindow() == dlg.m_hWnd;
      const HWND focus = ::GetFocus();
      // The focus may be on the dialog itself or on one of its controls.
      focused = focus && (focus == dlg.m_hWnd || ::IsChild(dlg.m_hWnd, focus));
      Click(&dlg, CDynamicDlg::kCancel);
    });
    c.ask(onScreen);
    // The rectangle starts empty, so this also fails when no dialog came up at all.
    ASSERT_FALSE(placed.IsRectEmpty()) << c.name;
    EXPECT_GE(placed.top, shown.top) << c.name << ": below the rows above the screen area";
    EXPECT_LE(placed.bottom, shown.bottom) << c.name;
    EXPECT_GE(placed.left, shown.left) << c.name;
    EXPECT_LE(placed.right, shown.right) << c.name;
    EXPECT_TRUE(active) << c.name;
    EXPECT_TRUE(focused) << c.name;
  }
  ::DestroyWindow(chart);
  main.DestroyWindow();
}

// The radios 1032 to 1035 answer 1 to 4, and OK without a click answers the preset last one, 4.
TEST_F(KvpDialogs, AskShareAnswersTheChosenAxisOption) {
  struct Case {
    int click;  // 0: none
    int answer;
  };
  const Case cases[] = {{0, 4}, {1032, 1}, {1033, 2}, {1034, 3}, {1035, 4}};
  for (const Case& c : cases) {
    Answer([&](CDynamicDlg& dlg, CPropWnd* page) {
      ASSERT_NE(page, nullptr);
      if (c.click) Click(page, c.click);
      // Exactly one radio may be checked: the clicked one, or 1035 when nothing was clicked.
      for (int id = 1032; id <= 1035; ++id)
        EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(id))->GetCheck(), id == (c.click ? c.click : 1035))
            << "radio " << id << " after clicking " << c.click;
      Click(&dlg, CDynamicDlg::kOK);
    });
    EXPECT_EQ(AskShare(gate), c.answer) << "clicked " << c.click;
  }
  EXPECT_EQ(titles.front(), "Select Share");
  // Cancel outweighs a choice already made: 1032 alone would have answered 1.
  Answer([&](CDynamicDlg& dlg, CPropWnd* page) {
    Click(page, 1032);
    Click(&dlg, CDynamicDlg::kCancel);
  });
  EXPECT_EQ(AskShare(gate), -1) << "Cancel";
  EXPECT_EQ(AskShare(nullptr), -1);
  // The chart window is set only while an entry point runs, so nothing may be left of it here.
  EXPECT_EQ(kvp::ChartHandle(), nullptr);
}

// A new chart always answers 6, whatever the axis option; inserting answers 1 to 4 by the axis
// radio. The last case picks 1033 while inserting, then goes back to 1030 and so gets 6.
TEST_F(KvpDialogs, AskInsertAddsANewChartUnlessInsertIsChosen) {
  struct Case {
    std::vector<int> clicks;
    int answer;
  };
  const Case cases[] = {
      {{}, 6}, {{1031}, 4}, {{1031, 1032}, 1}, {{1031, 1034}, 3}, {{1031, 1033, 1030}, 6},
  };
  for (const Case& c : cases) {
    Answer([&](CDynamicDlg& dlg, CPropWnd* page) {
      ASSERT_NE(page, nullptr);
      // Keeps the last choice between 1030 and 1031, which alone decides whether the axis radios
      // are enabled.
      bool insert = false;
      for (int id : c.clicks) {
        if (id == 1030 || id == 1031) insert = id == 1031;
        Click(page, id);
      }
      for (int id = 1032; id <= 1035; ++id)
        EXPECT_EQ(page->GetDlgItem(id)->IsWindowEnabled(), insert) << "axis radio " << id;
      Click(&dlg, CDynamicDlg::kOK);
    });
    EXPECT_EQ(AskInsert(gate), c.answer) << "after " << c.clicks.size() << " clicks";
  }
}

// The message file is written in Shift-JIS, and the texts must come back byte for byte in the
// window title and in the label of radio 1032.
TEST_F(KvpDialogs, TextsComeFromTheChartsMessageFile) {
  const std::string title = platform::Utf8ToSjis("共有の選択"), left = platform::Utf8ToSjis("左共有");
  base.Write("sys/Message.crt", "<MESSAGE>\n<D-20003 disp=\"" + title + "\"/>\n<P-10039 disp=\"" + left +
                                    "\"/>\n</MESSAGE>\n");
  ASSERT_TRUE(SEF_LoadMsg((base.Path() + "sys/Message.crt").c_str(), 1));
  std::string radio;
  Answer([&](CDynamicDlg& dlg, CPropWnd* page) {
    CString text;
    page->GetDlgItem(1032)->GetWindowText(text);
    radio = text.GetString();
    CWindowDC dc(&dlg);
    Keep(dc.SourceImage(), "askshare_ja.png");
    Click(&dlg, CDynamicDlg::kOK);
  });
  EXPECT_EQ(AskShare(gate), 4);
  EXPECT_EQ(titles.back(), title) << "the title in the template in the ANSI code page and back";
  EXPECT_EQ(radio, left);
  // Loading an empty message file takes the Japanese texts out again; other tests expect the
  // English ones, such as "Select Share".
  SEF_LoadMsg(base.Write("sys/Empty.crt", "<MESSAGE/>").c_str(), 1);
}

// The chart library reaches the module by name at run time, so each entry point has to be exported
// under its plain name.
TEST_F(KvpDialogs, TheChartLibraryFindsTheModuleByName) {
  SF_SetPropInfo("KVP.dll", "", "");
  ASSERT_NE(SF_GetPropModule(), nullptr);
  for (const char* name : {"Run", "RunConfig", "RunPrice", "AskShare", "AskInsert"})
    EXPECT_NE(platform::FindExport(SF_GetPropModule(), name), nullptr) << name;
  // 1033 is the second axis option, so the 2 below shows that both the chart and the answer pass
  // through the forwarder.
  Answer([](CDynamicDlg& dlg, CPropWnd* page) {
    Click(page, 1033);
    Click(&dlg, CDynamicDlg::kOK);
  });
  EXPECT_EQ(SF_AskShare(gate), 2) << "through the chart library's forwarder";
}

// A line-study page for the dispatch: records its calls, answers `result`.
struct PageProbe {
  // A page function is a plain function pointer without an object, so its record has to be static,
  // and each case resets it.
  static inline int calls = 0, result = 0;
  static inline HWND chartSeen = nullptr;
  static int Page(void*, void*) {
    ++calls;
    // The handle is noted during the call because Run clears it before returning.
    chartSeen = kvp::ChartHandle();
    return result;
  }
};

// A study object that records its default saves.
class Study : public kvctest::StubDrawObj {
 public:
  int saves = 0;
  // Counts instead of saving, so a test can tell whether the default was asked for and how often.
  void SaveDefault(void*) override { ++saves; }
  CDrawObj* Clone() override { return new Study; }
};

// The upper 16 bits of the type give the class and the lower ones the type within it: 0x30002 is
// class 3, type 2, which leads to the page in slot 2.
TEST_F(KvpDialogs, RunDispatchesByTypeWord) {
  kvp::LSPageFn* slot = kvp::FindLSPage(2);
  ASSERT_NE(slot, nullptr);
  // The slot belongs to the module and outlives the test, so its page is kept here and put back at
  // the end.
  const kvp::LSPageFn kept = *slot;
  *slot = PageProbe::Page;
  EXPECT_EQ(kvp::FindLSPage(16), nullptr) << "type 16 has no page";
  EXPECT_EQ(kvp::FindLSPage(2305), nullptr) << "an order unit has no page";
  struct Case {
    const char* what;
    int type;
    int pageResult;
    bool withObject;
    int answer, calls, saves;
  };
  // A page's 0 means OK, and 1 means OK plus a default save: Run answers 0 for both, and the save
  // takes place only if there is an object. Other codes, such as -1 and -7, pass through
  // unchanged. Where no page is found the answer is -1 and the probe is never called.
  const Case cases[] = {
      {"plot object", 0x20001, 0, true, -1, 0, 0},
      {"price bar", 0x00000, 0, true, -1, 0, 0},
      {"study without page", 0x30010, 0, true, -1, 0, 0},
      {"horizontal line OK", 0x30002, 0, true, 0, 1, 0},
      {"horizontal line with default save", 0x30002, 1, true, 0, 1, 1},
      {"default save without object", 0x30002, 1, false, 0, 1, 0},
      {"cancelled", 0x30002, -1, true, -1, 1, 0},
      {"a page's own code", 0x30002, -7, true, -7, 1, 0},
      {"a class-1 object that is no series", 0x10000, 0, true, -1, 0, 0},
  };
  for (const Case& c : cases) {
    PageProbe::calls = 0;
    PageProbe::result = c.pageResult;
    PageProbe::chartSeen = nullptr;
    Study study;
    _ST_RUN_INFO record{1, 0, -1, 1};
    // The leading :: is needed because the test class inherits a member named Run from GoogleTest.
    // Only class 1 types get a record.
    EXPECT_EQ(::Run(gate, c.type, c.withObject ? &study : nullptr, c.type >> 16 == 1 ? &record : nullptr), c.answer)
        << c.what;
    EXPECT_EQ(PageProbe::calls, c.calls) << c.what;
    EXPECT_EQ(study.saves, c.saves) << c.what;
    if (c.calls) {
      EXPECT_EQ(PageProbe::chartSeen, gate->m_hWnd) << c.what << ": the chart window is set meanwhile";
    }
    // Checked after each case, so a cancelled or refused run has to clear the handle as well.
    EXPECT_EQ(kvp::ChartHandle(), nullptr) << c.what;
  }
  EXPECT_EQ(::Run(nullptr, 0x30002, nullptr, nullptr), -1) << "no chart";
  *slot = kept;
}

// Each call lacks something it needs, a chart, an object or a record, and must answer -1 without
// opening a dialog or touching the object.
TEST_F(KvpDialogs, SeriesAndPriceNeedTheirObjectAndRecord) {
  Study series;
  // 1234 is a marker in the user data; finding it again at the end shows that no refused call has
  // replaced it.
  series.SetUserData(intptr_t{1234});
  _ST_RUN_INFO record{1, 0, -1, 1};
  EXPECT_EQ(::Run(gate, 0x10000, &series, nullptr), -1) << "no record";
  EXPECT_EQ(::Run(gate, 0x10000, nullptr, &record), -1) << "no object";
  EXPECT_EQ(RunPrice(gate, nullptr, nullptr, &record), -1);
  EXPECT_EQ(RunPrice(nullptr, nullptr, &series, &record), -1);
  EXPECT_EQ(RunConfig(nullptr, nullptr), -1);
  EXPECT_EQ(series.GetUserData(), 1234) << "nothing answered OK: the user data stays";
  EXPECT_EQ(RunSingle(gate, 0, nullptr), -1);
  EXPECT_EQ(AskSeries(0), -1);
}

// A page function that opens a second entry point while it runs, then
// throws: the outer chart window survives the inner call, the throw is -1.
struct NestedProbe {
  static inline CIWnd* chart = nullptr;
  static inline HWND afterInner = nullptr;
  static inline int inner = 0;
  static int Page(void*, void*) {
    // Opens a second entry point on the same chart while the outer Run is still in progress.
    inner = AskShare(chart);
    // Read after the inner call: had that cleared the handle instead of restoring the outer one,
    // this would be null.
    afterInner = kvp::ChartHandle();
    // The exception must not get out of the entry point; Run turns it into -1 and still clears the
    // chart window.
    throw std::invalid_argument("a date the picker refuses");
  }
};

TEST_F(KvpDialogs, NestedEntryPointsAndThrownErrors) {
  kvp::LSPageFn* slot = kvp::FindLSPage(4);
  const kvp::LSPageFn kept = *slot;
  *slot = NestedProbe::Page;
  NestedProbe::chart = gate;
  // Answers the inner AskShare with a bare OK, hence the 4 checked below.
  Answer([](CDynamicDlg& dlg, CPropWnd*) { Click(&dlg, CDynamicDlg::kOK); });
  Study study;
  EXPECT_EQ(::Run(gate, 0x30004, &study, nullptr), -1) << "a thrown error ends the entry point";
  EXPECT_EQ(NestedProbe::inner, 4);
  EXPECT_EQ(NestedProbe::afterInner, gate->m_hWnd) << "the inner dialog leaves the outer chart window";
  EXPECT_EQ(kvp::ChartHandle(), nullptr);
  EXPECT_EQ(study.saves, 0);
  *slot = kept;
}

// Opens both placement dialogs, keeps a picture of each, and checks the layout, the texts and a
// minimum size.
TEST_F(KvpDialogs, PicturesOfThePlacementDialogs) {
  struct Case {
    const char* file;
    int (*ask)(CIWnd*);
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"askshare.png", AskShare, {"Left Share", "Right Share", "Left Add", "Right Add"}},
      {"askinsert.png", AskInsert,
       {"Chart Scale Add", "Add new chart", "Insert chart", "Axis Option", "Left Share", "Right Add"}},
  };
  for (const Case& c : cases) {
    QImage picture;
    std::vector<std::string> faults;
    CSize window;
    Answer([&](CDynamicDlg& dlg, CPropWnd* page) {
      CRect r;
      dlg.GetWindowRect(&r);
      window = r.Size();
      // Everything is gathered before the Cancel click, because the window must still exist to be
      // measured and drawn.
      faults = qntest::LayoutFaults(dlg);
      for (const std::string& t : c.texts) {
        bool found = false;
        // The texts are looked up in the page's records, not in the picture, so this check does
        // not depend on how they are drawn.
        for (CCtrlInfo* info : page->Records()) found = found || t == info->text.GetString();
        EXPECT_TRUE(found) << c.file << ": " << t;
      }
      CWindowDC dc(&dlg);
      picture = dc.SourceImage();
      Click(&dlg, CDynamicDlg::kCancel);
    });
    c.ask(gate);
    Keep(picture, c.file);
    EXPECT_TRUE(faults.empty()) << c.file << ": " << (faults.empty() ? "" : faults.front());
    ASSERT_FALSE(picture.isNull()) << c.file;
    EXPECT_GT(window.cx, 150) << c.file;
    EXPECT_GT(window.cy, 120) << c.file;
  }
}

// A page with a control of every kind the pages use.
CPropWnd* EveryKindPage() {
  // Made with new because the page has to outlive this function; the caller hands it to an inner
  // window.
  auto* page = new CPropWnd;
  const _ST_POS_INFO base{0.5, 0.5, 0, 0};
  int row = 0;
  // Places a label in the given column and its control in the next. The ids follow from the place:
  // row 0, column 0 gives label 2000 and control 3000; row 1, column 2 gives 2012 and 3012.
  auto add = [&](int kind, const char* text, double value, int col) {
    const _ST_POS_INFO label = GetPosInfo(base, row, col, -1);
    page->AddCtrlPos(-1, &label, 2000 + row * 10 + col, 0, text, 0, -1);
    // The drop-down kinds 0, 1, 2, 4 and 5 share the position rule of kind 0; the others added
    // here use that of a label.
    const _ST_POS_INFO pos = GetPosInfo(base, row, col + 1, kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 5 ? 0 : -1);
    page->AddCtrlPos(kind, &pos, 3000 + row * 10 + col, value, kind == 13 ? "Push" : kind == 21 ? "Check" : kind == 22 ? "Radio" : "", 0, 2);
  };
  add(0, "Price", 8, 0);
  add(1, "Colour", 0xFF, 2);
  ++row;
  add(2, "Pen", 1, 0);
  add(5, "Width", 3, 2);
  ++row;
  add(6, "Line plot", 0, 0);
  add(7, "Bar plot", 1, 2);
  ++row;
  add(4, "Size", 1, 0);
  add(11, "Number", 1.25, 2);
  ++row;
  add(15, "Spin", 14, 0);
  add(17, "Picker", 0x00C000, 2);
  ++row;
  add(9, "Date", 20241230000000.0, 0);
  add(8, "Time", 20241230093000.0, 2);
  ++row;
  add(21, "Check box", 1, 0);
  add(22, "Radio", 1, 2);
  ++row;
  add(13, "Button", 0, 0);
  MultiValArray font;
  font.SetSize(1);
  const _ST_POS_INFO fontPos = GetPosInfo(base, row, 3, -1);
  page->AddListCtrlPos(14, &fontPos, 3100, &font, "Font...", 0);
  ++row;
  MultiValArray numbers;
  // The first 5 is the current value and the other three are the entries.
  for (double v : {5.0, 5.0, 10.0, 20.0}) {
    _ST_MULTIVAL r;
    r.value = v;
    r.text = std::to_string(static_cast<int>(v)).c_str();
    numbers.Add(r);
  }
  const _ST_POS_INFO numberLabel = GetPosInfo(base, row, 0, -1);
  page->AddCtrlPos(-1, &numberLabel, 3200, 0, "Numbers", 0, -1);
  _ST_POS_INFO numberPos = GetPosInfo(base, row, 1, 0);
  page->AddListCtrlPos(3, &numberPos, 3201, &numbers, "", 0);
  MultiValArray text;
  text.SetSize(1);
  text[0].text = "Text edit";
  const _ST_POS_INFO textPos = GetPosInfo(base, row, 3, -1);
  page->AddListCtrlPos(12, &textPos, 3202, &text, "", 0);
  ++row;
  _ST_POS_INFO group = GetPosInfo(base, row, 0, 25);
  // The size from GetPosInfo is replaced so that each frame spans 24 cells by 3.6; the row then
  // moves on by two to clear it.
  group.cx = 24;
  group.cy = 3.6;
  page->AddCtrlPos(25, &group, 3300, 0, "Group", 0, -1);
  _ST_POS_INFO drawn = GetPosInfo(base, row, 2, 24);
  drawn.cx = 24;
  drawn.cy = 3.6;
  page->AddCtrlPos(24, &drawn, 3301, 0, "Drawn group", 0, -1);
  row += 2;
  add(26, "Pen drop", 1, 0);
  add(27, "Width drop", 5, 2);
  ++row;
  add(28, "Line drop", 0, 0);
  add(29, "Bar drop", 2, 2);
  ++row;
  MultiValArray params;
  const char* names[] = {"Period", "Method", "Price"};
  const char* values[] = {"14", "Simple", "Close"};
  for (int i = 0; i < 3; ++i) {
    _ST_MULTIVAL r;
    r.text = names[i];
    r.text2 = values[i];
    // Only the first parameter, "14", is marked as a number.
    r.isNumber = i == 0;
    params.Add(r);
  }
  // Only the second parameter gets choices; the others have none.
  params[1].choices.Add("Simple");
  params[1].choices.Add("Exponential");
  _ST_POS_INFO listPos = GetPosInfo(base, row, 0, 19);
  listPos.cx = 24;
  listPos.cy = 7;
  page->AddListCtrlPos(19, &listPos, 3400, &params, "", 0);
  _ST_POS_INFO boxPos = GetPosInfo(base, row, 2, 16);
  boxPos.cx = 24;
  boxPos.cy = 7;
  page->AddListCtrlPos(16, &boxPos, 3401, &params, "", 0);
  return page;
}

// Two inner windows in one dialog bring up the selector; the test switches between them, then
// saves as default and confirms.
TEST_F(KvpDialogs, EveryControlKindOnAPage) {
  CDynamicDlg dlg(gate);
  dlg.SetDlgFont(gate->GetSysFont());
  dlg.SetTitle("Every control");
  dlg.SetDlgRect(0, 0, 55.0, 50);
  auto* inner = new CInnerWnd;
  inner->SetFont(dlg.GetDlgFont());
  inner->SetTitle("Controls");
  // With -1 the page takes the number of pages already there as its id: 0 for this one and 1 for
  // the next.
  inner->AddPage(EveryKindPage(), "Kinds", -1);
  inner->AddPage(new CPropWnd, "Empty", -1);
  auto* second = new CInnerWnd;
  second->SetFont(dlg.GetDlgFont());
  second->SetTitle("Second");
  second->AddPage(new CPropWnd, "Only", 5);
  dlg.AddInnerWnd(inner);
  dlg.AddInnerWnd(second);
  std::vector<std::string> faults;
  QImage picture;
  CSize cell, size;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* d = static_cast<CDynamicDlg*>(loop.window);
    cell = d->GetDlgCell();
    CRect r;
    d->GetWindowRect(&r);
    size = r.Size();
    faults = qntest::LayoutFaults(*d);
    CWindowDC dc(d);
    picture = dc.SourceImage();
    // The second inner window through the selector.
    auto* selector = static_cast<CComboBox*>(d->GetDlgItem(CDynamicDlg::kSelector));
    // With two inner windows the selector must exist; the check after it keeps the hook from using
    // a null pointer if it does not.
    EXPECT_NE(selector, nullptr);
    if (selector) {
      EXPECT_EQ(selector->GetCount(), 2);
      selector->SetCurSel(1);
      // SetCurSel does not tell the parent, so the selection notice is sent by hand to make the
      // dialog switch windows.
      d->SendMessage(WM_COMMAND, MAKEWPARAM(CDynamicDlg::kSelector, CBN_SELCHANGE), reinterpret_cast<LPARAM>(selector->m_hWnd));
      EXPECT_FALSE(inner->IsWindowVisible()) << "the first inner window hides";
      EXPECT_TRUE(second->IsWindowVisible());
    }
    // The default save is only marked here; the dialog still needs OK to close.
    Click(d, CDynamicDlg::kSaveDefault);
    Click(d, CDynamicDlg::kOK);
    return std::nullopt;
  });
  dlg.DoModal();
  Keep(picture, "everykind.png");
  EXPECT_TRUE(dlg.IsOK());
  EXPECT_EQ(*dlg.GetSaveDefault(), 1);
  // The dialog is given in cells and its pixel size is cut to a whole number: a cell 7 wide gives
  // 385 pixels for 55 cells.
  EXPECT_EQ(size.cx, static_cast<int>(cell.cx * 55.0)) << "cell " << cell.cx;
  EXPECT_EQ(size.cy, static_cast<int>(cell.cy * 50)) << "cell " << cell.cy;
  for (const std::string& f : faults) ADD_FAILURE() << f;
  EXPECT_EQ(inner->FindPage(1)->GetPageId(), 1) << "a page added with -1 takes the count of pages";
  double value = 0;
  // 3000 is the price field in row 0. Its value can still be read after the dialog has closed.
  EXPECT_TRUE(inner->FindPage(0)->GetCtrlValue(3000, &value));
  EXPECT_DOUBLE_EQ(value, 8) << "read back after OK";
}

// A page that records the commit notices it receives.
class CommitPage : public CPropWnd {
 public:
  std::vector<HWND> commits;
  // Notes the sender of a commit and still passes it on, so the page's own commit handling goes on
  // working.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (wParam == KVP_NOTIFY_COMMIT) commits.push_back(reinterpret_cast<NMHDR*>(lParam)->hwndFrom);
    return CPropWnd::OnNotify(wParam, lParam, result);
  }
};

TEST_F(KvpDialogs, TheDialogFontAndTheCommitOnOK) {
  {
    // A chart without fonts: the stock font when it can be read, else no
    // font of the dialog's own; either way the dialog runs on a real cell.
    CDynamicDlg plain(gate);
    plain.SetDlgFont(nullptr);
    plain.SetDlgRect(0, 0, 30, 20);
    CSize cell;
    // This dialog has no inner window, so the callback gets a null page and leaves it unnamed.
    Answer([&](CDynamicDlg& d, CPropWnd*) {
      cell = d.GetDlgCell();
      Click(&d, CDynamicDlg::kCancel);
    });
    plain.DoModal();
    EXPECT_GT(cell.cx, 0);
    EXPECT_GT(cell.cy, 0);
  }
  CDynamicDlg dlg(gate);
  dlg.SetDlgFont(gate->GetSysFont());
  LOGFONT lf{};
  ASSERT_NE(dlg.GetDlgFont(), nullptr);
  ASSERT_TRUE(dlg.GetDlgFont()->GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, 12) << "the chart's font at height 12";
  dlg.SetDlgRect(0, 0, 30, 20);
  auto* inner = new CInnerWnd;
  // The inner window takes the dialog's font, so this has to come after SetDlgFont.
  inner->SetFont(dlg.GetDlgFont());
  auto* first = new CommitPage;
  auto* second = new CommitPage;
  inner->AddPage(first, "One", -1);
  inner->AddPage(second, "Two", -1);
  dlg.AddInnerWnd(inner);
  Answer([](CDynamicDlg& d, CPropWnd*) { Click(&d, CDynamicDlg::kOK); });
  dlg.DoModal();
  EXPECT_TRUE(dlg.IsOK());
  // OK must reach each page exactly once, whether it is in view or not; otherwise edits on a
  // hidden tab would be lost.
  EXPECT_EQ(first->commits.size(), 1u);
  EXPECT_EQ(second->commits.size(), 1u) << "a page not shown commits too";
  ASSERT_FALSE(first->commits.empty());
  EXPECT_NE(first->commits.front(), nullptr) << "the header names the inner window";
}

TEST_F(KvpDialogs, PagesShowAsTabsUnlessThereIsOneWithoutTabs) {
  struct Case {
    const char* what;
    int alwaysTab, pages, initialPage;
    bool tabs;
    int shown;
  };
  // Tabs appear when they are always wanted or when there is more than one page. Page ids start at
  // 10, so the initial id 12 picks the third page, index 2, while the unknown id 99 falls back to
  // the first.
  const Case cases[] = {
      {"one page, no tabs asked", 0, 1, -1, false, 0},
      {"one page, tabs always", 1, 1, -1, true, 0},
      {"two pages", 0, 2, -1, true, 0},
      {"initial page id", 1, 3, 12, true, 2},
      {"an initial page no page has", 1, 3, 99, true, 0},
  };
  for (const Case& c : cases) {
    CDynamicDlg dlg(gate);
    dlg.SetDlgFont(gate->GetSysFont());
    dlg.SetDlgRect(0, 0, 40, 30);
    auto* inner = new CInnerWnd;
    inner->SetFont(dlg.GetDlgFont());
    inner->SetAlwaysTab(c.alwaysTab);
    inner->SetInitPage(c.initialPage);
    for (int i = 0; i < c.pages; ++i) inner->AddPage(new CPropWnd, "Page", 10 + i);
    dlg.AddInnerWnd(inner);
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* d = static_cast<CDynamicDlg*>(loop.window);
      EXPECT_EQ(d->GetDlgItem(CDynamicDlg::kSelector), nullptr) << c.what << ": one inner window, no selector";
      EXPECT_EQ(inner->GetTabCtrl() != nullptr, c.tabs) << c.what;
      EXPECT_EQ(inner->GetCurTab(), c.shown) << c.what;
      // Exactly one page may be visible, the one the case names.
      for (int i = 0; i < c.pages; ++i)
        EXPECT_EQ(inner->GetPage(i)->IsWindowVisible() != FALSE, i == c.shown) << c.what << " page " << i;
      const CSize cellSize = GetFontSize(static_cast<CWnd*>(inner), dlg.GetDlgFont());
      CRect client, page;
      inner->GetClientRect(&client);
      inner->GetPage(0)->GetWindowRect(&page);
      if (!c.tabs) {
        // Without tabs the page sits half a cell in from each edge, so it is one whole cell
        // narrower and lower than the inner window: 6 by 12 pixels less for a cell of that size.
        EXPECT_EQ(page.Width(), client.Width() - cellSize.cx) << c.what << ": half a cell on either side";
        EXPECT_EQ(page.Height(), client.Height() - cellSize.cy) << c.what;
      }
      if (c.tabs && c.pages > 1) {
        // The user clicks the second tab.
        CRect tab;
        EXPECT_TRUE(inner->GetTabCtrl()->GetItemRect(1, &tab)) << c.what;
        // The item's rectangle is in the tab control's own coordinates, so its centre can be
        // clicked as it stands.
        QTest::mouseClick(inner->GetTabCtrl()->GetWidget(), Qt::LeftButton, {}, QPoint(tab.CenterPoint().x, tab.CenterPoint().y));
        EXPECT_EQ(inner->GetCurTab(), 1) << c.what;
        EXPECT_TRUE(inner->GetPage(1)->IsWindowVisible()) << c.what;
        // The page shown before must have gone, unless it was the second page itself.
        EXPECT_FALSE(inner->GetPage(c.shown)->IsWindowVisible() && c.shown != 1) << c.what;
      }
      Click(d, CDynamicDlg::kCancel);
      return std::nullopt;
    });
    dlg.DoModal();
    // The dialog was closed with Cancel, and switching tabs must not have counted as a
    // confirmation.
    EXPECT_FALSE(dlg.IsOK()) << c.what;
  }
}

}  // namespace
