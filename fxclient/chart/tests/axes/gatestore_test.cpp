// The chart window and its object store: the environment file, marker
// records, trade-data flags, series by id, tools that need data, host
// notifications, printing scaled into another DC, the 75 % blend of a new
// window; price objects by index, volumes, fixed slots, the store's save
// sections by version.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "StubDrawObj.h"
#include "platform/mfc/app.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// A series computed from a price object, with a save text of its own.
class SeriesObj : public kvctest::StubDrawObj {
 public:
  SeriesObj(int subtype, int extra, CDrawObj* price = nullptr) {
    SetType(1, subtype);
    SetExtraID(extra);
    SetDORef(price);
    ++alive;
  }
  ~SeriesObj() override { --alive; }
  CDrawObj* Clone() override { return new SeriesObj(GetType() & 0xFFFF, GetExtraID()); }
  // Writes one line that shows both depth and identity: with indent 2 and extra id 1 it gives two
  // tabs, S1 and a newline, which the save test searches for literally.
  std::string GetSaveData(void*, int indent) override {
    return std::string(static_cast<size_t>(indent), '\t') + "S" + std::to_string(GetExtraID()) + "\n";
  }
  static int alive;
};
int SeriesObj::alive = 0;

class ChartWindowTest : public kvctest::ChartTest {};

TEST_F(ChartWindowTest, EnvironmentFileSetsFoldersFilesAndModules) {
  // 3000 characters, so that a reader with a small fixed buffer would show up as a shortened menu
  // file name.
  const std::string longValue(3000, 'v');
  const std::string ini = base.Write("env.ini",
                                     "[DIR]\nSYSTEM=\nSTYLE=Styles/\n[FILE]\nMESSAGE=Msg.crt\nMENU=" + longValue +
                                         "\n[PROP]\nCHARTDLL=other.dll\nMODULE=\nRUNFUNC=\n[AXIS]\nFUNCX=\n"
                                         "[TAIL]\nLINESTUDY=.lsx\n");
  // Set before reading, because the empty MODULE and RUNFUNC keys can only be seen to keep a value
  // if one is there. DIR SYSTEM behaves the other way: there the empty text is taken over.
  cfg->m_strPropModule = "kept.dll";
  cfg->m_strPropRunFunc = "KeptRun";
  gate.ReadEnvironment(ini.c_str());
  EXPECT_EQ(cfg->m_strSystemDir, "") << "an empty DIR SYSTEM is the base folder itself";
  EXPECT_EQ(cfg->m_strStyleDir, "Styles/");
  EXPECT_EQ(cfg->m_strMessageFile, "Msg.crt");
  EXPECT_EQ(cfg->m_strMenuFile, longValue);
  EXPECT_EQ(cfg->m_strChartDll, "other.dll");
  EXPECT_EQ(cfg->m_strPropModule, "kept.dll") << "empty PROP MODULE keeps the setting";
  EXPECT_EQ(cfg->m_strPropRunFunc, "KeptRun");
  EXPECT_EQ(cfg->m_strAxisFuncX, "ExCreateAxisX");
  EXPECT_EQ(cfg->m_strLSExt, ".lsx");
  EXPECT_EQ(cfg->m_strEngineFile, "DataEng.crt") << "missing keys keep the setting";
  gate.ReadEnvironment((base.Path() + "missing.ini").c_str());
  EXPECT_EQ(cfg->m_strStyleDir, "Styles/") << "a missing file is an empty one";
}

TEST_F(ChartWindowTest, NewWindowIsBlendedAndMeasuresItsFont) {
  EXPECT_TRUE(gate.GetExStyle() & WS_EX_LAYERED);
  const CSize h = gate.GetCharSize();
  EXPECT_GT(h.cx, 0);
  EXPECT_GT(h.cy, 0);
  // Four letters must be wider than three average cells. The bound leaves room for glyphs whose
  // width differs a little from the cell width.
  EXPECT_GT(gate.GetTextSize("HHHH").cx, 3 * h.cx);
  EXPECT_EQ(cfg->m_axisUserRY.npixel, h.cx * cfg->m_axisUserRY.nfntsize) << "the axis sizes follow the font";
}

TEST_F(ChartWindowTest, MarkerRecords) {
  // The third argument chooses the direction: 1 stores the pair under key 7, 0 reads it back. The
  // first argument picks the map, 0 or 1; 2 is refused, and so is a null pair.
  std::pair<int, int> value{3, 4}, out{0, 0};
  EXPECT_EQ(gate.SetMarkerInfo(0, 7, 1, &value), 1);
  EXPECT_EQ(gate.SetMarkerInfo(0, 7, 0, &out), 1);
  EXPECT_EQ(out, value);
  EXPECT_EQ(gate.SetMarkerInfo(1, 7, 0, &out), 0) << "positions are a map of their own";
  EXPECT_EQ(gate.SetMarkerInfo(2, 7, 1, &value), 0);
  EXPECT_EQ(gate.SetMarkerInfo(0, 7, 1, nullptr), 0);
}

TEST_F(ChartWindowTest, TradeDataFlagsZoomAndSeriesById) {
  cfg->m_bShowPositionData = 1;
  // Starts at 0 so that the 1 below must come from the call. The first argument picks the flag, 2
  // for positions and 1 for orders; the second is 0 to read and 1 to write.
  int v = 0;
  EXPECT_EQ(gate.ShowTradeData(2, 0, &v), 1);
  EXPECT_EQ(v, 1);
  v = 1;
  EXPECT_EQ(gate.ShowTradeData(1, 1, &v), 1);
  EXPECT_EQ(cfg->m_bShowOrderData, 1);
  EXPECT_EQ(gate.ShowTradeData(1, 0, nullptr), 0);
  int fix = -1, calc = -1, max = -1, min = -1;
  EXPECT_EQ(gate.GetZoomInfo(&fix, &calc, &max, &min), cfg->m_nZoomDef);
  EXPECT_EQ(max, cfg->m_nZoomMax);
  EXPECT_EQ(gate.GetPriceKind(), 3) << "no price object";
  EXPECT_EQ(gate.GetSeriesById(5), nullptr);
  EXPECT_EQ(gate.HasData(4), 0);
  EXPECT_EQ(gate.HasData(2305), 1) << "order lines need no data";
  // From here the same questions are asked again with bars present, so the answers for ids 5 and 4
  // change from none to found.
  CDOPriceBar* price = SetBars(kvctest::SixtyBars(), 2);
  EXPECT_EQ(gate.GetSeriesById(5), price);
  EXPECT_EQ(gate.GetPriceKind(), 2);
  EXPECT_EQ(gate.HasData(4), 1);
  EXPECT_EQ(gate.GetSeriesById(0x10004), nullptr) << "a time chart without a non-time series";
  // The non-time series is found by its full id once it is the active one. 0x20004 has the same
  // low word and still finds nothing, so the high word counts too.
  auto* nt = new SeriesObj(4, 0x10004);
  gate.GetBuffer()->SetActiveNT(nt);
  EXPECT_EQ(gate.GetSeriesById(0x10004), nt);
  EXPECT_EQ(gate.GetSeriesById(0x20004), nullptr);
}

TEST_F(ChartWindowTest, CrossPointVisibleCountAndDragScroll) {
  gate.SetLastPoint(12, 34);
  POINT pt{0, 0};
  cfg->m_sys.useCrossline = 1;
  // Whether the cross point is shown depends on the window state, and the rows cover both answers.
  // The switch useCrossline comes first: with it off, state 0 answers 0 as well.
  const struct {
    int state, shown;
  } states[] = {{0, 1}, {1, 1}, {2, 0}, {11, 1}, {12, 0}, {13, 1}, {17, 1}, {18, 0}};
  for (const auto& s : states) {
    gate.m_nState = s.state;
    EXPECT_EQ(gate.GetCrossPoint(&pt), s.shown) << s.state;
    EXPECT_EQ(pt.x, 12);
    EXPECT_EQ(pt.y, 34);
  }
  cfg->m_sys.useCrossline = 0;
  gate.m_nState = 0;
  EXPECT_EQ(gate.GetCrossPoint(&pt), 0);
  // The recalculated count is both returned and stored as the current zoom. It comes out as 27,
  // below the limit of 30, so the limit alone does not decide it.
  cfg->m_nZoomMax = 30;
  cfg->m_nBarSpan = 4;
  EXPECT_EQ(gate.RecalcVisibleCount(), 27);
  EXPECT_EQ(cfg->m_nZoomDef, 27);
  // Dragging needs cmsbmove, but the interaction lock overrides it: the flag is still 1 when the
  // second call answers 0.
  cfg->m_sys.cmsbmove = 1;
  EXPECT_EQ(gate.CanDragScroll(), 1);
  cfg->m_sys.interactionLock = 1;
  EXPECT_EQ(gate.CanDragScroll(), 0) << "the sample chart's lock";
  cfg->m_sys.saveLoadVersion = 3;
  EXPECT_EQ(gate.GetSaveLoadVersion(0), 3);
}

// A host window that records the messages it gets.
class RecordingWnd : public CWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> got;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Messages below WM_USER, such as those Windows sends while creating the window, are not
    // recorded, otherwise the exact counts in the test would fail. They still reach the base
    // class.
    if (message >= WM_USER) got.emplace_back(message, wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ChartWindowTest, NotificationsPostedWithTheHostBusyMark) {
  RecordingWnd notify;
  ASSERT_TRUE(notify.CreateEx(0, nullptr, "notify", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr));
  gate.NotifyHost(8, 0, 0);
  EXPECT_EQ(gate.IsHostBusy(), 0) << "no notification window: nothing";
  // Gives the window and the message number that notifications will use. The notification code
  // itself travels as wParam, so the change of settings below arrives as 8.
  gate.SetCallBack(notify.m_hWnd, WM_USER + 7, 0);
  EXPECT_EQ(gate.SettingsChanged(1), 1);
  EXPECT_EQ(gate.IsHostBusy(), 1);
  // The notification is posted, so it is not in the list until the queue is pumped. PM_NOREMOVE
  // only looks; AfxPumpMessage then takes the message out and dispatches it, and the loop ends
  // when the queue is empty.
  MSG m;
  while (::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
  ASSERT_EQ(notify.got.size(), 1u);
  EXPECT_EQ(notify.got[0], std::make_pair(UINT{WM_USER + 7}, WPARAM{8}));
  // The last argument 1 asks for a direct send. There is no pumping before the next check, so a
  // posted message would leave the count at 1.
  gate.NotifyHost(3, 0, 1);
  ASSERT_EQ(notify.got.size(), 2u) << "sent at once";
  EXPECT_EQ(notify.got[1].second, 3u);
  notify.DestroyWindow();
}

TEST_F(ChartWindowTest, PrintingScalesThePictureIntoTheTarget) {
  // Colours are COLORREF values with red in the low byte: 0x0000FF is red, 0x00FF00 green. The
  // painter fills the top left quarter of the chart red and leaves the rest to the background.
  gate.SetPainter(
      [](CGateWnd*, CDC* dc, void*) { dc->FillSolidRect(CRect(0, 0, kWidth / 2, kHeight / 2), 0x0000FF); }, nullptr);
  kvctest::ChartCanvas target(kWidth, kHeight);
  // Green marks the pixels that printing must not touch.
  target.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), 0x00FF00);
  const RECT half{0, 0, kWidth / 2, kHeight / 2};
  EXPECT_EQ(gate.PrintTo(target.dc.GetSafeHdc(), &half), 0);
  // The destination is half the chart in both directions, so the red edge at kWidth / 2 lands at
  // kWidth / 4. The samples lie 4 pixels to either side of an edge, clear of any blending from the
  // scaling.
  EXPECT_EQ(target.At(kWidth / 4 - 4, kHeight / 4 - 4), 0x0000FFu) << "the painted quarter, halved";
  EXPECT_EQ(target.At(kWidth / 4 + 4, kHeight / 4 + 4), 0xFFFFFFu) << "the chart's background";
  EXPECT_EQ(target.At(kWidth / 2 + 4, kHeight / 2 + 4), 0x00FF00u) << "outside the destination";
  EXPECT_EQ(gate.PrintTo(nullptr, &half), -1);
  EXPECT_EQ(gate.PrintTo(target.dc.GetSafeHdc(), nullptr), -1);
}

class StoreTest : public kvctest::ChartTest {
 protected:
  CCtrlBuffer& Store() { return *gate.GetBuffer(); }
};

TEST_F(StoreTest, PriceObjectsByIndex) {
  // The arguments are the index and the data size. With room for 5 bars the high starts at -1,
  // while the object made below without bars reports 100.
  CDrawObj* main = Store().AddPrice(0, 5);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetType(), cfg->m_nPStyle);
  EXPECT_EQ(main->GetDataSize(), 5);
  _ST_DODPRICE* info = nullptr;
  main->GetPriceInfo(&info);
  EXPECT_EQ(info->dHigh, -1.0);
  // Only index 0 exists here, so asking for index 2 also creates the object at index 1 and the
  // count becomes 3.
  CDrawObj* third = Store().GetOrAddPrice(2, 0);
  EXPECT_EQ(Store().GetPriceCount(), 3);
  EXPECT_EQ(Store().GetPrice(2), third);
  third->GetPriceInfo(&info);
  EXPECT_EQ(info->dHigh, 100.0) << "no bars: the default range";
  EXPECT_EQ(Store().GetPrice(3), nullptr);
  EXPECT_EQ(Store().GetPrice(-1), nullptr);
  Store().InsertPrice(0, 0);
  EXPECT_EQ(Store().GetPriceCount(), 3) << "the main price stays";
  // Inserting at 1 moves the later objects up by one, so the third object goes from index 2 to
  // index 3.
  Store().InsertPrice(1, 0);
  EXPECT_EQ(Store().GetPriceCount(), 4);
  EXPECT_EQ(Store().GetPrice(3), third);
  Store().ReservePrice(0, 8, 0);
  EXPECT_EQ(Store().GetPrice(3)->GetDataSize(), 8) << "every price object grows";
  EXPECT_EQ(Store().SyncDataSize(), 8);
  // Series computed from a price object go with it.
  const int before = SeriesObj::alive;
  // One series refers to the object about to be removed and one to the main price. Only the first
  // may go, which leaves one more instance alive than before. Removing index 7, past the end,
  // changes nothing.
  Store().AppendSeries(new SeriesObj(1, 10, third));
  Store().AppendSeries(new SeriesObj(1, 11, main));
  Store().RemovePrice(3);
  EXPECT_EQ(Store().GetPriceCount(), 3);
  EXPECT_EQ(Store().GetSeriesCount(), 1);
  EXPECT_EQ(SeriesObj::alive, before + 1);
  Store().RemovePrice(7);
  EXPECT_EQ(Store().GetPriceCount(), 3);
}

TEST_F(StoreTest, SumVolume) {
  SetBars(kvctest::SixtyBars());  // volumes 100, 200, ... 6000
  const struct {
    int start, count;
    // A negative start is moved to 0 and the count is kept: -5 with 2 bars gives 100 + 200 = 300.
    // A range past the end is cut: 58 with 10 bars sums just bars 58 and 59.
    double sum;
  } cases[] = {{0, 3, 600}, {-5, 2, 300}, {58, 10, 5900 + 6000}, {10, 0, 0}, {60, 5, 0}};
  for (const auto& c : cases) {
    // Reset in each round, so that a total left unwritten shows as -1. The full sum is 100 * 60 *
    // 61 / 2 = 183000, whatever range is asked for.
    double total = -1;
    EXPECT_DOUBLE_EQ(Store().SumVolume(c.start, c.count, &total), c.sum) << c.start << " " << c.count;
    EXPECT_DOUBLE_EQ(total, 100.0 * 60 * 61 / 2) << "the total is filled even for no bars";
  }
}

TEST_F(StoreTest, FixedSeriesSlots) {
  short same = -1, valid = -1;
  // The result says whether the slot is taken, valid whether the slot number exists, and same
  // whether the series in it has the given id. Slot 0 is free but valid; slot 2 is not a slot.
  EXPECT_EQ(Store().IsFixedSeries(1, 5, "", 0, &same, &valid), 0);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(Store().IsFixedSeries(1, 5, "", 2, &same, &valid), 0);
  EXPECT_EQ(valid, 0);
  auto* a = new SeriesObj(1, 5);
  Store().AppendSeries(a);
  EXPECT_EQ(Store().SetFixedSeries(0, a), 1);
  EXPECT_EQ(Store().SetFixedSeries(2, a), 0);
  EXPECT_EQ(Store().IsFixedSeries(1, 5, "", 0, &same, &valid), 1);
  EXPECT_EQ(same, 1);
  EXPECT_EQ(Store().IsFixedSeries(1, 6, "", 0, &same, &valid), 1);
  EXPECT_EQ(same, 0);
  int first = -1, second = -1;
  EXPECT_EQ(gate.GetFixedIds(&first, &second), 1);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, -1) << "an empty slot writes nothing";
  auto* b = new SeriesObj(1, 9);
  Store().AppendSeries(b);
  // Taken after b is created, so the drop by one below can only be the deletion of a.
  const int before = SeriesObj::alive;
  Store().SetFixedSeries(0, b);
  EXPECT_EQ(SeriesObj::alive, before - 1) << "the old series is deleted";
  EXPECT_EQ(Store().GetIndex(1, b, 0), 0);
  // The object behind a is gone by now. The pointer serves as a bare address to look for, so
  // GetIndex must compare it without reading through it.
  EXPECT_EQ(Store().GetIndex(1, a, 0), -1);
  EXPECT_EQ(Store().GetIndex(2, b, 0), -1);
}

TEST_F(StoreTest, SaveSectionsByVersion) {
  SetBars({{1, 2, 0.5, 1.5}});
  Store().AppendSeries(new SeriesObj(1, 1));
  // Extra id 0x10003 is 65539 in decimal, which is the S65539 searched for below.
  Store().AppendNTSeries(new SeriesObj(4, 0x10003));
  Store().SetActiveNT(Store().m_arrNTSeries[0]);
  const struct {
    int version;
    // The versions do not simply add sections: 1 has the base prices without the series, and 0 has
    // the series alone. The non-time series appear from version 3.
    bool base, series, nt;
  } cases[] = {{0, false, true, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
  for (const auto& c : cases) {
    cfg->m_sys.saveLoadVersion = c.version;
    const std::string text = Store().GetSaveText(&gate, 1, 0);
    EXPECT_EQ(text.find("<BASEPRICE") != std::string::npos, c.base) << c.version;
    EXPECT_EQ(text.find("<SERIESINFO") != std::string::npos, c.series) << c.version;
    EXPECT_EQ(text.find("<NTSERIESINFO") != std::string::npos, c.nt) << c.version;
    // The opening bracket is part of the search text, so SERIESINFO is not found inside
    // NTSERIESINFO.
    const size_t series = text.find("<SERIESINFO"), nt = text.find("<NTSERIESINFO");
    if (c.series) {
      // Cuts out the series section up to the non-time one, which is taken to follow it. Without
      // the cut, S65539 from the later section would fail the check for version 3.
      const std::string part = text.substr(series, nt == std::string::npos ? std::string::npos : nt - series);
      EXPECT_NE(part.find("\t\tS1\n"), std::string::npos) << "series one level deeper";
      EXPECT_EQ(part.find("S65539"), std::string::npos) << "non-time series never in SERIESINFO";
      EXPECT_NE(part.find("version\t=\"" + std::to_string(c.version == 1 ? 0 : c.version) + "\""),
                std::string::npos);
    }
    if (c.nt) {
      EXPECT_NE(text.find("S65539", nt), std::string::npos);
    }
  }
}

}  // namespace
