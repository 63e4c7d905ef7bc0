// Lookups and bulk tool operations of the main property, the notices to the
// host, the chart data text, BMP files of the chart picture and the screen
// overlays drawn and erased on a copy of the back buffer.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "Indicator.h"
#include "OHLCData.h"
#include "PaintFixture.h"
#include "QNDibFile.h"
#include "QNToolBase.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "platform/win.h"

namespace {

using charttest::Local;
using charttest::PaintFixture;

// A host window that records the registered notices it gets.
struct Host : CWnd {
  // Registering a name again returns the same message number, so the host recognises the notices
  // by name without sharing a constant with the sender. The delete notice carries the series id in
  // wParam, the text notice a pointer to characters, which is copied into the record at once.
  // Every message then goes on to the base class.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterWindowMessageA("WM_QNCHT_OHLCDATA_DELETENOTIFY")) seen.push_back("delete " + std::to_string(wParam));
    if (message == RegisterWindowMessageA("QNCHT_TEXTDROPED_NOTIFY"))
      seen.push_back(std::string("text ") + reinterpret_cast<const char*>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Notices in order of arrival; a call that should stay silent shows up as an extra entry.
  std::vector<std::string> seen;
};

class Lookups : public PaintFixture {
 protected:
  // Area 0 covers rows 0 to 200 with the price chart, area 1 rows 200 to 300 with the RSI line.
  // The two share row 200, which the edge and splitter checks rely on. Layout comes last so that
  // it sees both panes.
  void TwoPanes() {
    Build({{100, 170, 80, 150}, {150, 160, 90, 100}, {100, 140, 60, 120}}, 0, CRect(0, 0, 400, 200));
    lower_ = AddArea(CRect(0, 200, 400, 300));
    lower_->m_bDrawXAxis = TRUE;
    osc_ = AddChart(lower_, MakeIndicator("RSI", 0, {{10, 20, 30}}));
    Layout();
  }
  CQNChartArea* lower_ = nullptr;
  CQNChart* osc_ = nullptr;
};

TEST_F(Lookups, AreasByPointAndSplitters) {
  TwoPanes();
  // The point is also the top right corner of the lower area; the area that comes first in the
  // list wins.
  EXPECT_EQ(prop_->GetAreaIndexWithPoint(400, 200), 0) << "right and bottom edges belong to the area";
  EXPECT_EQ(prop_->GetAreaIndexWithPoint(10, 250), 1);
  EXPECT_EQ(prop_->GetAreaIndexWithPoint(401, 10), -1);
  lower_->m_bVisible = FALSE;
  EXPECT_EQ(prop_->GetAreaIndexWithPoint(10, 250), -1) << "an invisible area has no points";
  EXPECT_EQ(prop_->GetVisibleAreaCount(), 1);
  lower_->m_bVisible = TRUE;
  // With this width at zero the splitter is a rectangle without height at row 200. It can still be
  // grabbed from three rows above to one row below, which gives 197 to 201.
  prop_->m_vnWidth[1] = 0;
  const std::pair<int, int> rows[] = {{196, -1}, {197, 0}, {201, 0}, {202, -1}};
  for (const auto& [y, area] : rows) EXPECT_EQ(prop_->HitTestAreaSplitter(10, y), area) << y;
  EXPECT_EQ(prop_->HitTestAreaSplitter(10, 299), -1) << "the last area has none";
  EXPECT_EQ(prop_->GetAreaSplitterLine(0), CRect(0, 200, 400, 200));
  // An index without an area gives an empty rectangle.
  EXPECT_EQ(prop_->GetAreaSplitterLine(5), CRect());
}

TEST_F(Lookups, ChartsByKey) {
  // Must run before TwoPanes: without charts the next id is 0, afterwards it is one more than the
  // highest id in use.
  EXPECT_EQ(prop_->GetNextSeqId(), 0) << "no chart";
  TwoPanes();
  const int seq = osc_->m_pIndicator->GetSeqId();
  EXPECT_EQ(prop_->GetChartWithSeqId(seq), osc_);
  EXPECT_EQ(prop_->GetNextSeqId(), std::max(seq, price_->m_pIndicator->GetSeqId()) + 1);
  EXPECT_EQ(prop_->FindChartByTitle("RSI", -1), osc_);
  EXPECT_EQ(prop_->FindChartByTitle("RSI", 3), nullptr);
  EXPECT_EQ(prop_->FindChartByOhlcIdAndTitle(0, "OHLC"), price_);
  EXPECT_EQ(prop_->GetOhlcChart(0), price_);
  int line = -1;
  // Painting records the candle bodies. The point asked for lies at 125, inside the first body
  // from 100 to 150.
  PaintPane();
  EXPECT_EQ(prop_->GetChartWithPoint(X(0), Y(125), line), price_);
  EXPECT_EQ(prop_->HitTestSignal(10, 10), -1) << "no strategy";
}

TEST_F(Lookups, ToolsAndBulkOperations) {
  TwoPanes();
  // Adds a tool with a chosen type and id to a chart. The chart holds it from then on and nothing
  // in this test deletes it directly.
  auto tool = [&](CQNChart* chart, int type, int id) {
    auto* t = new CQNToolBase(type);
    t->m_nToolID = id;
    chart->AddTool(t);
    return t;
  };
  CQNToolBase* a = tool(price_, 104, 1);
  CQNToolBase* b = tool(osc_, 105, 2);
  CQNToolBase* order = tool(price_, 151, 7);
  // The key is separate from the tool id, which is 7, so the lookup by 33 proves that the key is
  // what it compares.
  order->m_nOrderLineKey = 33;
  EXPECT_EQ(prop_->FindToolById(2), b);
  EXPECT_EQ(prop_->FindToolByType(104), a);
  EXPECT_EQ(prop_->FindMainChartToolByKey(33), order);
  // One tool in each pane, so the count of two below shows that the collection goes through all
  // areas.
  a->m_bIsSelected = b->m_bIsSelected = TRUE;
  std::vector<CQNToolBase*> selected;
  EXPECT_EQ(prop_->GetSelectedTools(selected).size(), 2u);
  a->m_bIsMoving = TRUE;
  // Works on the selected tools, so it has to come before the selections are cleared. Setting the
  // draw type also ends a move in progress.
  prop_->SetSelectedToolsDrawType(0);
  EXPECT_FALSE(a->m_bIsMoving);
  prop_->ClearAllSelections(FALSE);
  EXPECT_FALSE(a->m_bIsSelected);
  // The ids are 1, 2 and 7. The last one is an order line and is passed over, so tool 2 goes, and
  // its pointer b must not be used from here on.
  prop_->DeleteLastTool();
  EXPECT_EQ(prop_->FindToolById(2), nullptr) << "the highest id that is no order line";
  EXPECT_EQ(prop_->FindToolById(7), order);
}

TEST_F(Lookups, UnusedSeriesAndDroppedTextTellTheHost) {
  TwoPanes();
  Host host;
  ASSERT_TRUE(host.CreateEx(0, "STATIC", "host", 0, CRect(0, 0, 10, 10), nullptr, 0));
  prop_->m_pNotifyWnd = &host;
  EXPECT_FALSE(prop_->RemoveOhlcDataIfUnused(0)) << "never the base series";
  // A second series that no chart shows, which is what makes it removable.
  QN2::OHLCData* other = AddSeries({{Local(2010, 3, 1), 1, 2, 0.5, 1.5, 10}});
  // The id is read first because the series is gone after the removal, while the notice still has
  // to be compared with it.
  const int id = other->GetId();
  EXPECT_TRUE(prop_->RemoveOhlcDataIfUnused(id));
  EXPECT_EQ(prop_->GetOhlcProp(id), nullptr);
  COleDataObject data;
  EXPECT_FALSE(prop_->OnDropText(&data)) << "no text";
  // Five bytes are copied, four digits and the terminator; the sixth byte is not set and lies
  // behind the end of the text.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(GlobalLock(block), "7203\0", 5);
  GlobalUnlock(block);
  data.SetGlobalData(CF_TEXT, block);
  EXPECT_TRUE(prop_->OnDropText(&data));
  // The test still owns the block after handing it to the data object, so it is freed here and the
  // object must not be read again.
  GlobalFree(block);
  // The refused removal and the drop without text left no entry.
  ASSERT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(host.seen[0], "delete " + std::to_string(id));
  EXPECT_EQ(host.seen[1], "text 7203");
  // The property belongs to the fixture and outlives this local window, so the pointer is cleared
  // before the window goes.
  prop_->m_pNotifyWnd = nullptr;
  host.DestroyWindow();
}

// ---- the data text ----

TEST_F(Lookups, DataTextByteForByte) {
  // The third bar has no low, and its whole row is missing from the expected text: the dates go
  // from 03/02 to 03/04, and the average of 12.125 is dropped with it.
  Build({{10, 12, 9, 11}, {11, 13, 10, 12.5}, {12.5, 14, QN_NOVALUE, 13}, {13, 15, 12, 14}});
  QN2::SymbolInfo info = data_->GetSymbolInfo();
  info.decimals = 2;
  // The symbol info was changed in a local copy and has to be written back before prices come out
  // with two decimals.
  data_->SetSymbolInfo(info);
  QN2::Indicator* ma = MakeIndicator("MA", 0, {{QN_NOVALUE, 11.25, 12.125, 13.5}});
  ma->ResultLines()[0].Property().name = "MA5";
  ma->ResultLines()[0].Property().beginBar = 1;
  // The indicator's own format overrides the two decimals of the symbol, so 11.25 is written as
  // 11.250.
  ma->SetDisplayDecimal("N3");
  AddChart(area_, ma);
  QN2::Indicator* hidden = MakeIndicator("BESIDE", 0, {{1, 2, 3, 4}});
  // With this attribute the indicator gets no column at all, not even a heading.
  hidden->SetAttrSet(0x200);
  // Without a chart the line still gets its heading L, but its cells stay empty. Every cell ends
  // in a comma, so a row with both indicators empty ends in three commas.
  QN2::Indicator* chartless = MakeIndicator("LOOSE", 0, {{1, 2, 3, 4}});
  chartless->ResultLines()[0].Property().name = "L";
  const std::string expected = LoadResString(61217) + "," + LoadResString(61218) + "," + LoadResString(61116) + "," +
                               LoadResString(61117) + "," + LoadResString(61118) + "," + LoadResString(61119) +
                               ",MA5,L,\n"
                               "2010/03/01, 00:00:00,10.00,12.00,9.00,11.00,,,\n"
                               "2010/03/02, 00:00:00,11.00,13.00,10.00,12.50,11.250,,\n"
                               "2010/03/04, 00:00:00,13.00,15.00,12.00,14.00,13.500,,\n";
  const CString text = prop_->GetDataText();
  // Built with the explicit length, so a null byte inside the text would count as a difference
  // instead of cutting the comparison short.
  EXPECT_EQ(std::string(text.GetString(), static_cast<size_t>(text.GetLength())), expected);
  // The headings above come from the string table on both sides of the comparison; this line fixes
  // their encoding as Shift-JIS.
  EXPECT_EQ(LoadResString(61217), platform::Utf8ToSjis("日付"));
}

// ---- BMP files ----

TEST_F(Lookups, BitmapFilesQtReadsBack) {
  AfxWinInit();
  HBITMAP bitmap = platform::CreateSurfaceBitmap(3, 2);
  QImage surface = platform::BitmapSurface(bitmap);
  // Two opposite corners in red and blue reveal rows stored upside down as well as swapped colour
  // channels.
  surface.setPixel(0, 0, qRgb(255, 0, 0));
  surface.setPixel(2, 1, qRgb(0, 0, 255));
  HGLOBAL dib = CreateDibFromBitmap(bitmap, nullptr);
  ASSERT_NE(dib, nullptr);
  // At 24 bits a pixel holds its colour itself, so there is no colour table.
  EXPECT_EQ(CountDibColors(GlobalLock(dib)), 0);
  GlobalUnlock(dib);
  const std::string path = (dir_ / "chart.bmp").string();
  {
    // The inner scope closes the file, so all bytes are on disk before they are read back.
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_TRUE(WriteDibFile(dib, file));
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file header takes 14 bytes, the info header 40 and the pixels 2 x 12, together 78. A row
  // needs 3 x 3 = 9 bytes and is padded to a multiple of four.
  ASSERT_EQ(bytes.size(), 78u) << "3 x 2 at 24 bits: rows of 12 bytes";
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 54) << "bits offset";
  QImage back(QString::fromStdString(path));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(back.pixel(2, 1), qRgb(0, 0, 255));
  GlobalFree(dib);
  DeleteObject(bitmap);

  // An 8-bit header has 256 colours; a 12-byte header is refused.
  uint8_t header[40] = {40};
  // Low byte of the bit count in the info header. 256 colours of four bytes each give the 1024
  // below.
  header[14] = 8;
  EXPECT_EQ(GetDibPaletteSize(header), 1024);
  HGLOBAL core = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 12);
  static_cast<uint8_t*>(GlobalLock(core))[0] = 12;
  GlobalUnlock(core);
  CFile file((dir_ / "core.bmp").c_str(), CFile::modeCreate | CFile::modeWrite);
  EXPECT_FALSE(WriteDibFile(core, file));
  EXPECT_FALSE(WriteDibFile(nullptr, file));
  // Closed before the size is taken. Both refusals happen ahead of the first write, so the file
  // exists but is empty.
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(dir_ / "core.bmp"), 0u) << "nothing written";
  GlobalFree(core);
}

// ---- overlays ----

TEST_F(Lookups, DataLineDrawnThenErasedBitForBit) {
  std::vector<std::vector<double>> bars;
  // The close rises by one per bar, so it identifies the bar: 130 can only be bar 10.
  for (int i = 0; i < 40; ++i) bars.push_back({100, 170, 80, 120.0 + i});
  Build(bars);
  Layout();
  PaintPane();
  // The back buffer and the screen copy the overlays go to.
  CBitmap back;
  back.CreateCompatibleBitmap(nullptr, 400, 300);
  {
    QImage surface = platform::BitmapSurface(back);
    // Copied row by row because the two pictures need not have the same stride; a row is 400
    // pixels of four bytes.
    for (int y = 0; y < 300; ++y) std::memcpy(surface.scanLine(y), image_.constScanLine(y), 400 * 4);
  }
  // Points to a local bitmap, so it is reset at the end of the test.
  prop_->m_pbmpBack = &back;
  prop_->m_rcChart = CRect(0, 0, 400, 300);
  prop_->m_nAxisTextHeight = 12;
  // A deep copy that later painting on the picture cannot change.
  const QImage before = image_.copy();
  prop_->m_bCursorInChart = TRUE;
  prop_->m_nCursorXIndex = 10;
  prop_->SetChartOption(301, 1);
  ASSERT_TRUE(prop_->IsDataLineShown());
  // The cursor is passed at row 100, yet the line snaps to the close of bar 10, 120 + 10 = 130.
  const QNDataLineInfo drawn = prop_->DrawDataLine(&dc_, X(10), 100, FALSE);
  EXPECT_TRUE(drawn.m_bSnapped);
  EXPECT_DOUBLE_EQ(drawn.m_dValue, 130);
  EXPECT_EQ(drawn.m_nY, Y(130));
  EXPECT_NE(image_, before);
  // Five pixels beside the wick of bar 0 and above its body, which ends at 120, so plain ground
  // lies beneath. Ground of (0, 128, 0) inverts to (255, 127, 255).
  const QRgb inverted = image_.pixel(X(0) + 5, Y(130));
  EXPECT_EQ(inverted, qRgb(255, 127, 255)) << "the horizontal line on the close, inverted";
  int column = 0;
  for (int y = 0; y < 60; ++y) column += image_.pixel(X(10), y) == qRgb(255, 127, 255);
  EXPECT_GT(column, 10) << "the vertical line at the cursor's slot";
  prop_->DrawDataLine(&dc_, X(10), 100, TRUE);
  EXPECT_EQ(image_, before) << "erased from the back buffer";

  struct Case {
    int option;
    bool shown;
  } kinds[] = {{1, false}, {2, true}, {3, true}, {4, true}};
  // The cursor is still in the chart, so the option alone decides here. Its last value, 4, stays
  // set for the check on the shared cursor.
  for (const Case& c : kinds) {
    prop_->SetChartOption(103, c.option);
    EXPECT_EQ(prop_->IsDataLineShown() != FALSE, c.shown) << c.option;
  }
  prop_->m_bCursorInChart = FALSE;
  SetSharedDataWindowCursor(TRUE);
  EXPECT_TRUE(prop_->IsDataLineShown()) << "the shared data window's cursor";
  // This flag is not part of the fixture, so leaving it on would carry over into other tests.
  SetSharedDataWindowCursor(FALSE);
  prop_->m_pbmpBack = nullptr;
}

TEST_F(Lookups, ToolsInMotionAreInvertedTwiceToNothing) {
  Build({{100, 170, 80, 150}});
  Layout();
  PaintPane();
  struct Marker : CQNToolBase {
    Marker() : CQNToolBase(104) {}
    // Draws with whatever raster operation the caller has set. The line is the same on each call,
    // so a second inversion meets exactly the pixels of the first and restores them.
    BOOL ReDraw(CDC* dc, int) override {
      dc->MoveTo(10, 10);
      dc->LineTo(60, 40);
      return TRUE;
    }
  };
  auto* tool = new Marker;
  price_->AddTool(tool);
  tool->m_bIsSelected = TRUE;
  const QImage before = image_.copy();
  prop_->DrawSelectedToolsInverted(&dc_);
  EXPECT_NE(image_, before);
  prop_->DrawSelectedToolsInverted(&dc_);
  EXPECT_EQ(image_, before);
  // Takes the tool directly instead of going by the selection; two calls must cancel out in the
  // same way.
  prop_->DrawToolClipped(&dc_, tool);
  prop_->DrawToolClipped(&dc_, tool);
  EXPECT_EQ(image_, before);
  EXPECT_EQ(dc_.GetROP2(), R2_COPYPEN) << "the raster operation comes back";
}

}  // namespace
