// What a chart window sets up beside itself: the cursors every chart
// shares, and the pictogram picker of the pictogram mode.
#include <set>
#include <utility>
#include <vector>

#include "CtrlFixture.h"
#include "QNChartMessages.h"
#include "QNFigureWnd.h"

namespace ctrltest {
namespace {

TEST_F(CtrlFixture, TheFirstChartMadeLoadsTheSharedCursorsInTheirOrder) {
  std::vector<std::pair<UINT, HCURSOR>> before;
  std::swap(before, SharedChartState().vCursors);  // as in a process that has made no chart yet
  MakeChart(60);
  const std::vector<std::pair<UINT, HCURSOR>>& table = SharedChartState().vCursors;
  const std::vector<UINT> order = {14016, 14059, 231,   710,   14034, 232,   708,   14017, 14018,
                                   30981, 30980, 234,   14023, 14028, 14029, 14058, 14033, 14045};
  std::vector<UINT> ids;
  std::set<HCURSOR> handles;
  for (const auto& [id, cursor] : table) {
    ids.push_back(id);
    EXPECT_NE(cursor, nullptr) << id;
    handles.insert(cursor);
  }
  EXPECT_EQ(ids, order);
  EXPECT_EQ(handles.size(), order.size()) << "each its own";
  EXPECT_EQ(QNChartCursor(232), table[5].second) << "the chart's look-ups read the table";
  EXPECT_EQ(QNChartCursor(1), nullptr) << "no such cursor";
  // A second chart keeps the table as it is.
  CQuorvChartCtrl* second = CreateQuorvChartWnd(parent_.get());
  EXPECT_EQ(SharedChartState().vCursors, table);
  second->DestroyWindow();
  delete second;
}

class PictogramMode : public CtrlFixture {
 protected:
  CQNFigureWnd* FigureWnd() const { return Wnd()->m_pFigureWnd; }
};

TEST_F(PictogramMode, ThePictogramModeShowsThePickerAtTheChartsTopRightCorner) {
  MakeChart(60);
  EXPECT_EQ(FigureWnd(), nullptr) << "made when the mode is first chosen";
  chart_->SetMouseMode(143, 7);
  ASSERT_NE(FigureWnd(), nullptr);
  ASSERT_NE(FigureWnd()->GetSafeHwnd(), nullptr);
  EXPECT_EQ(chart_->GetMouseMode(), 143);
  EXPECT_TRUE(FigureWnd()->IsWindowVisible());
  EXPECT_EQ(FigureWnd()->m_pOwner, chart_);
  ASSERT_GT(FigureWnd()->GetImageCount(), 5) << "the shared pictogram list";
  EXPECT_EQ(Wnd()->m_nFigureIndex, 0) << "the picker's selection, not the value passed";
  // Five pictures to a row, as many rows as the pictures fill.
  CRect client, window, chart;
  FigureWnd()->GetClientRect(&client);
  const int rows = (FigureWnd()->GetImageCount() + 4) / 5;
  EXPECT_EQ(client.Size(), CSize(5 * 27, rows * 27));
  FigureWnd()->GetWindowRect(&window);
  chart_->GetWindowRect(&chart);
  EXPECT_EQ(window.right, chart.right);
  EXPECT_EQ(window.top, chart.top);
  // Another mode hides it.
  chart_->SetMouseMode(201, 0);
  EXPECT_FALSE(FigureWnd()->IsWindowVisible());
  chart_->SetMouseMode(1, 0);
}

TEST_F(PictogramMode, AClickedPictureIsTheOnePlacedAndClosingOnlyHidesThePicker) {
  MakeChart(60);
  chart_->SetMouseMode(143, 0);
  ASSERT_NE(FigureWnd(), nullptr);
  CQNFigureWnd* picker = FigureWnd();
  const CRect cell = picker->GetCellRect(3);
  picker->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 5, cell.top + 5));
  EXPECT_EQ(Wnd()->m_nFigureIndex, 3);
  // The close box hides the picker and ends the mode; the mode again shows
  // the same picker with its selection.
  picker->SendMessage(WM_CLOSE);
  EXPECT_FALSE(picker->IsWindowVisible());
  EXPECT_NE(picker->GetSafeHwnd(), nullptr);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  Wnd()->m_nFigureIndex = -1;
  chart_->SetMouseMode(143, 0);
  EXPECT_EQ(FigureWnd(), picker);
  EXPECT_TRUE(picker->IsWindowVisible());
  EXPECT_EQ(Wnd()->m_nFigureIndex, 3);
  chart_->SetMouseMode(1, 0);
  EXPECT_FALSE(picker->IsWindowVisible());
}

TEST_F(PictogramMode, APickerMadeBeforeTheWindowGetsItsWindowWithIt) {
  auto* wnd = new CQuorvChartWnd;
  chart_ = wnd;
  wnd->m_pFigureWnd = new CQNFigureWnd;
  ASSERT_TRUE(wnd->Create(parent_.get()));
  ASSERT_NE(wnd->m_pFigureWnd->GetSafeHwnd(), nullptr);
  EXPECT_EQ(wnd->m_pFigureWnd->m_pOwner, wnd);
  EXPECT_GT(wnd->m_pFigureWnd->GetImageCount(), 0);
  EXPECT_FALSE(wnd->m_pFigureWnd->IsWindowVisible());
  // The window's end takes the picker's window with it.
  wnd->DestroyWindow();
  EXPECT_EQ(wnd->m_pFigureWnd->GetSafeHwnd(), nullptr);
}

}  // namespace
}  // namespace ctrltest
