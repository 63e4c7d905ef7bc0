// Pictures of the dialogs as the user sees them (kept when
// STGPROP_TEST_PICTURES names a folder), and the pixels that must hold.
#include "StgPropFixture.h"
#include "AddStrategyDlg.h"
#include "SignalNameDlg.h"
#include "SignalSettingDlg.h"
#include "StrategyOptionDlg.h"
#include "StrategySettingDlg.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"

#include <QPixmap>
#include <QWidget>

namespace {

using namespace stgproptest;

// Opens each dialog on a small set of stored formulas, draws it into an image and keeps the
// picture, then leaves with IDCANCEL so that nothing is applied. Two of the tests' dialogs are
// also checked more closely: the strategy settings for header colour and title width, and the
// add-strategy list for layout, contents and order. A drawing is taken only after waiting messages
// have been handled, since a control changed just before may not have been laid out yet.
class PicturesTest : public StgPropTest {
 protected:
  void SetUp() override {
    StgPropTest::SetUp();
    // The two inputs give the signal settings' input page something to show.
    Store("S1", "lsi", "1", "480", "Length=10\nPrice=Close");
    Store("S2", "lsi", "0", "32");
    Store("M1", "msi", "1", "96");
    // Stored after M1 but expected before it, so the list order cannot simply be the order of
    // storing.
    Store("Ab", "msi", "1", "480");
    series_ = chart_.NewOHLCData();
    strategy_ = chart_.NewStrategy();
    strategy_->Setup({"S1", "S2"}, "lsi");
  }
  // Returns an image rather than a pixmap because pixels can be read from it directly.
  static QImage Grab(CWnd& window) {
    Pump();
    return window.GetWidget()->grab().toImage();
  }
  QN2::IndiManager chart_;
  QN2::OHLCData* series_ = nullptr;
  QN2::Strategy* strategy_ = nullptr;
};

TEST_F(PicturesTest, StrategySettingsWithItsListAndBlueHeaderTitles) {
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    dialog.List().SetCurSel(0);
    dialog.List().SetFocus();
    const QImage picture = Grab(dialog);
    Keep(picture, "strategy_settings.png");
    // The header strip: some title pixels are pure blue.
    CRect list;
    dialog.List().GetWindowRect(&list);
    dialog.ScreenToClient(&list);
    // The list is drawn on its own, so its header starts at row 0 of the image.
    const QImage header = dialog.List().GetWidget()->grab().toImage();
    int blue = 0;
    // The height is limited to the image, so a header taller than the grabbed list cannot lead to
    // reading outside it.
    for (int y = 0; y < std::min(header.height(), dialog.List().Header().HeaderHeight()); ++y)
      for (int x = 0; x < header.width(); ++x)
        if (header.pixelColor(x, y) == QColor(0, 0, 255)) ++blue;
    // Smoothed edges of the letters are not exactly blue, so only a small number of pure pixels is
    // asked for.
    EXPECT_GT(blue, 10);
    // Every column title fits its column beside the header's spacing.
    CXHeaderCtrl& titles = dialog.List().Header();
    CClientDC dc(&dialog.List());
    CFont* font = dialog.List().GetFont();
    // The text must be measured in the list's own font; with the context's default font the widths
    // would not match what is drawn.
    if (font) dc.SelectObject(font);
    for (const XHeaderItem& item : titles.Items()) {
      // The spacing is taken off on both sides: a 60-pixel column with a spacing of 5 leaves 50
      // for its title.
      const int room = item.width - 2 * titles.m_nSpacing;
      EXPECT_LE(dc.GetTextExtent(item.text).cx, room) << "the title \"" << platform::SjisToUtf8(item.text.str()) << "\" is cut";
    }
    return IDCANCEL;
  });
}

TEST_F(PicturesTest, AddStrategyOptionsSignalSettingsAndName) {
  {
    CAddStrategyDlg dialog(&host_);
    RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
      Keep(Grab(dialog), "add_strategy.png");
      for (const std::string& fault : qntest::LayoutFaults(dialog)) ADD_FAILURE() << fault;
      // Four formulas are stored, but only the two of class msi are offered here.
      EXPECT_EQ(dialog.m_list.GetItemCount(), 2);
      EXPECT_EQ(dialog.m_list.GetItemText(0, 0), "Ab");
      return IDCANCEL;
    });
  }
  {
    CStrategyOptionDlg dialog(&host_, strategy_, series_);
    RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
      Keep(Grab(dialog), "strategy_options.png");
      return IDCANCEL;
    });
  }
  {
    CSignalSettingDlg dialog(&host_, strategy_->GetSySignal("S1"));
    RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
      Keep(Grab(dialog), "signal_settings_display.png");
      dialog.m_tab.SetCurSel(1);
      // Selecting a tab in code sends no change notification, so the page has to be switched by
      // hand.
      dialog.ShowPage();
      Keep(Grab(dialog), "signal_settings_inputs.png");
      return IDCANCEL;
    });
  }
  {
    CSignalNameDlg dialog(&host_, strategy_->GetSySignal("S1"));
    RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
      Keep(Grab(dialog), "signal_name.png");
      return IDCANCEL;
    });
  }
}

}  // namespace
