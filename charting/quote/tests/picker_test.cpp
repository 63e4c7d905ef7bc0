// The board's colour button and palette and its line-style list: the
// arrow triangle and the palette's place on the screen by pixels, and the
// buttons and list of the colour and grid-line pages driven by messages.
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "PageSetFixture.h"
#include "dialogs/QuoteColourPicker.h"
#include "platform/mfc/dc.h"

namespace {

using quotetest::PageSettings;

// The second and third boxes are both 18 by 22 pixels. With edge 2 the base runs from 14 to 23, 9
// pixels; with edge 1 from 2 to 15, 13 pixels. The second box starts at (10, 5), so corners
// counted from the origin instead of the box would fail.
TEST(PickerGeometry, TheTriangleFollowsTheArrowBox) {
  const struct {
    RECT box;
    int edge;
    POINT left, right, apex;
  } cases[] = {
      {{0, 0, 16, 20}, 2, {4, 7}, {11, 7}, {8, 12}},
      {{10, 5, 28, 27}, 2, {14, 13}, {23, 13}, {19, 19}},
      {{0, 0, 18, 22}, 1, {2, 7}, {15, 7}, {9, 15}},
  };
  for (const auto& c : cases) {
    POINT corners[3];
    QuotePickerTriangle(c.box, c.edge, c.edge, corners);
    EXPECT_EQ(CPoint(corners[0]), CPoint(c.left)) << c.box.right;
    EXPECT_EQ(CPoint(corners[1]), CPoint(c.right)) << c.box.right;
    EXPECT_EQ(CPoint(corners[2]), CPoint(c.apex)) << c.box.right;
  }
}

// The screen is 800 by 600, the button 22 high and the popup 160 by 160. Sideways it is shifted
// just far enough: a right edge of 860 is 60 too far, so left goes from 700 to 640. At the bottom
// it jumps over the button instead, as a shift would cover it: top 500 becomes 500 - 160 - 22 =
// 318.
TEST(PickerGeometry, ThePaletteStaysOnTheScreen) {
  const struct {
    RECT popup, placed;
  } cases[] = {
      {{100, 200, 260, 360}, {100, 200, 260, 360}},  // fits
      {{700, 200, 860, 360}, {640, 200, 800, 360}},  // beyond the right edge
      {{-30, 200, 130, 360}, {0, 200, 160, 360}},    // beyond the left edge
      {{700, 500, 860, 660}, {640, 318, 800, 478}},  // right and bottom: above the button
      {{-10, 550, 150, 710}, {0, 368, 160, 528}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CRect(QuotePopupOnScreen(c.popup, 800, 600, 22)), CRect(c.placed)) << c.popup.left << "," << c.popup.top;
}

class ColourButtons : public PageSettings {
 protected:
  void TearDown() override {
    SetQuoteColourDialog(previousDialog_);
    PageSettings::TearDown();
  }
  static CDialog& Colours(CPageSetDlg& d) { return *d.m_pages[2]; }
  static CQNCrPicker& Picker(CDialog& page, int id) { return *static_cast<CQNCrPicker*>(page.GetDlgItem(id)); }
  // Click comes back while the palette is still open, so the returned window can be sent keys.
  static HWND Open(CDialog& page, int id) {
    Click(&page, id);
    return Picker(page, id).PopupWindow();
  }
  // Sent, not posted, so the key has been handled when the call returns, and straight to the
  // window, so keyboard focus plays no part.
  static void Key(HWND popup, UINT key) { ::SendMessage(popup, WM_KEYDOWN, key, 0); }
  static CRect ScreenRect(HWND window) {
    CRect r;
    ::GetWindowRect(window, &r);
    return r;
  }
  QuoteColourDialog previousDialog_;
};

TEST_F(ColourButtons, AButtonOpensItsPaletteBelowItAndTakesThePick) {
  Run([&](CPageSetDlg& d) {
    CRect frame = ScreenRect(d.m_hWnd);
    // In the top left corner of the screen the palette has room below its button and is not moved.
    d.MoveWindow(0, 0, frame.Width(), frame.Height());
    Show(d, 2, "pageset_colour_pickers.png");
    CDialog& page = Colours(d);
    CQNCrPicker& text = Picker(page, CPageSetColorPage::kTextColour);
    // The arrow box is as wide as the button is high between its edges. With scroll bars of 17 and
    // edges of 2 pixels, a is 1 + 17 = 18 and the button 18 + 2 * 2 = 22 high.
    const int a = 1 + std::max({GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CXVSCROLL),
                                GetSystemMetrics(SM_CYEDGE), GetSystemMetrics(SM_CYHSCROLL)});
    EXPECT_EQ(ScreenRect(text.m_hWnd).Height(), a + 2 * GetSystemMetrics(SM_CYEDGE));
    EXPECT_EQ(text.ArrowRect().Width(), a);
    EXPECT_EQ(text.GetColor(), COLORREF(g_workPageSet.colors[0].textColor));

    HWND popup = Open(page, CPageSetColorPage::kTextColour);
    ASSERT_TRUE(::IsWindow(popup));
    const CRect button = ScreenRect(text.m_hWnd), palette = ScreenRect(popup);
    EXPECT_EQ(palette.TopLeft(), CPoint(button.left, button.bottom));
    QWidget* widget = CWnd::FromHandle(popup)->GetWidget();
    widget->grab().save(QN_BIN_DIR "/../quote_png/colour_palette.png");
    Key(popup, VK_RIGHT);
    Key(popup, VK_RIGHT);
    Key(popup, VK_RETURN);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_EQ(text.GetColor(), RGB(128, 0, 0));
    EXPECT_EQ(g_workPageSet.colors[0].textColor, int(RGB(128, 0, 0))) << "the page hears of the new colour";

    // Esc gives the starting colour back.
    popup = Open(page, CPageSetColorPage::kTextColour);
    // The starting colour is now the RGB(128, 0, 0) picked above; moving the highlight must leave
    // no trace after Esc.
    Key(popup, VK_RIGHT);
    Key(popup, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_EQ(g_workPageSet.colors[0].textColor, int(RGB(128, 0, 0)));
    Cancel(d);
  });
}

TEST_F(ColourButtons, TheCustomCellAsksTheColourDialogOfTheButtonsWindow) {
  const struct {
    bool confirmed;
    COLORREF after;
  } cases[] = {{true, RGB(1, 2, 3)}, {false, RGB(9, 9, 9)}};
  for (const auto& c : cases) {
    // Set before Run, because the dialog takes its working copy from the page on opening.
    page->settings.colors[0].textColor = int(RGB(9, 9, 9));
    CWnd* askedBy = nullptr;
    previousDialog_ = SetQuoteColourDialog([&](CWnd* owner, COLORREF& colour) {
      askedBy = owner;
      EXPECT_EQ(colour, RGB(9, 9, 9)) << "the dialog starts from the button's colour";
      // Written even when the answer is no: the second case shows that the changed value is then
      // ignored and RGB(9, 9, 9) stays.
      colour = RGB(1, 2, 3);
      return c.confirmed;
    });
    Run([&](CPageSetDlg& d) {
      CDialog& colours = Colours(d);
      HWND popup = Open(colours, CPageSetColorPage::kTextColour);
      Key(popup, VK_UP);  // from nothing highlighted: the custom cell
      Key(popup, VK_RETURN);
      EXPECT_EQ(askedBy, &colours);
      EXPECT_FALSE(::IsWindow(popup));
      EXPECT_EQ(g_workPageSet.colors[0].textColor, int(c.after)) << c.confirmed;
      Cancel(d);
    });
  }
}

TEST_F(ColourButtons, APaletteWhoseButtonIsGoneOnlyCloses) {
  Run([&](CPageSetDlg& d) {
    CDialog& colours = Colours(d);
    const int before = g_workPageSet.colors[0].textColor;
    HWND popup = Open(colours, CPageSetColorPage::kTextColour);
    // Highlights a cell, so that Return would have a colour to report; without it the unchanged
    // setting would prove little.
    Key(popup, VK_RIGHT);
    Picker(colours, CPageSetColorPage::kTextColour).DestroyWindow();
    Key(popup, VK_RETURN);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_EQ(g_workPageSet.colors[0].textColor, before);
    Cancel(d);
  });
}

TEST_F(ColourButtons, APaletteNearTheScreensCornerOpensAboveItsButton) {
  Run([&](CPageSetDlg& d) {
    d.ShowWindow(SW_SHOW);
    CDialog& colours = Colours(d);
    d.m_tab.SetCurSel(2);
    d.ShowSelectedPage();
    CRect button = ScreenRect(colours.GetDlgItem(CPageSetColorPage::kBackColour)->m_hWnd);
    CRect dialog = ScreenRect(d.m_hWnd);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Moves the dialog by the distance the button is short of the corner. On a screen 800 wide,
    // with the button's right edge at 300 and the dialog at 50, the dialog goes to 50 + 800 - 4 -
    // 300 = 546 and the button's edge to 796.
    d.MoveWindow(dialog.left + width - 4 - button.right, dialog.top + height - 4 - button.bottom, dialog.Width(),
                 dialog.Height());
    button = ScreenRect(colours.GetDlgItem(CPageSetColorPage::kBackColour)->m_hWnd);
    // The checks below mean something only with the button 4 pixels from the corner, so the test
    // stops here otherwise.
    ASSERT_EQ(button.BottomRight(), CPoint(width - 4, height - 4));
    HWND popup = Open(colours, CPageSetColorPage::kBackColour);
    const CRect palette = ScreenRect(popup);
    EXPECT_EQ(palette.right, width) << "shifted left onto the screen";
    EXPECT_EQ(palette.bottom, button.top) << "directly above the button";
    EXPECT_GE(palette.left, 0);
    Key(popup, VK_ESCAPE);
    Cancel(d);
  });
}

TEST_F(ColourButtons, TheGridPageDrawsLineSamplesAndShowsTheLineColour) {
  page->settings.gridColor = int(RGB(0, 0, 255));
  Run([&](CPageSetDlg& d) {
    CDialog& grid = *d.m_pages[3];
    EXPECT_EQ(Picker(grid, CPageSetGridPage::kColour).GetColor(), RGB(0, 0, 255));
    auto* list = static_cast<CComboBox*>(grid.GetDlgItem(CPageSetGridPage::kLineType));
    constexpr int kWidth = 120, kHeight = 16;
    QImage all(kWidth, kHeight * list->GetCount(), QImage::Format_ARGB32_Premultiplied);
    const struct {
      int item;
      // Type 0 has no line and type 1 is solid. The broken styles get wide ranges, which allow for
      // different dash lengths but still fail on a solid or missing line.
      int lowest, highest;  // share of black pixels along the middle line, in percent
    } cases[] = {{0, 0, 0}, {1, 100, 100}, {2, 30, 90}, {3, 20, 80}, {4, 30, 90}, {5, 30, 90}};
    for (const auto& c : cases) {
      QImage item(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
      item.fill(Qt::white);
      CDC dc;
      dc.AttachImage(&item);
      // An owner-drawn list has its parent paint the items, so the request is built by hand and
      // sent to the page, with the picture as its target.
      DRAWITEMSTRUCT dis{ODT_COMBOBOX, UINT(CPageSetGridPage::kLineType), UINT(c.item), ODA_DRAWENTIRE, 0,
                         list->m_hWnd, &dc, RECT{0, 0, kWidth, kHeight}, list->GetItemData(c.item)};
      grid.SendMessage(WM_DRAWITEM, CPageSetGridPage::kLineType, reinterpret_cast<LPARAM>(&dis));
      dc.AttachImage(nullptr);
      QPainter(&all).drawImage(0, c.item * kHeight, item);
      // The middle line is y = 8. Four columns on either side are left out, so 120 - 8 = 112
      // pixels count, and 56 black ones give 56 * 100 / 112 = 50 percent.
      int black = 0, elsewhere = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 4; x < kWidth - 4; ++x)
          if (item.pixelColor(x, y) == QColor(Qt::black)) ++(y == kHeight / 2 ? black : elsewhere);
      const int share = black * 100 / (kWidth - 8);
      EXPECT_GE(share, c.lowest) << c.item;
      EXPECT_LE(share, c.highest) << c.item;
      EXPECT_EQ(elsewhere, 0) << "a sample only, no item text: " << c.item;
    }
    all.save(QN_BIN_DIR "/../quote_png/line_styles.png");
    Cancel(d);
  });
}

}  // namespace
