// The board's print preview of a page: paging with Next and Previous, the
// page counter, the zoom list, and the print setup written into the grid.
#include <QLabel>
#include <QTest>

#include "BoardFixture.h"
#include "dialogs/PreviewDlg.h"
#include "platform/gdi.h"
#include "platform/gdi_qt.h"
#include "platform/resource.h"
#include "qntest/QtApplication.h"

namespace {

// Opens the board's print preview and checks it from inside its modal loops: paging, zoom, the
// setup dialog, its sheet pictures, and the end of a cell edit. A test first fills the grid until
// the printout has the pages it wants, then gives Run one callback for the preview and, where
// needed, one for the setup dialog. The setup callback runs nested in the preview callback, when
// that one clicks the setup button. Results come back through captured locals or through the grid,
// which keeps its print settings after the dialogs close.
QNTEST_QT_APPLICATION();

namespace ax = platform::activex;

class Preview : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    SymbolsPageTest::SetUp();
    if (!page) return;
    page->pageFileName = "Majors";
    SetColumns(page, {9, 10});  // one band of columns: pages by rows alone
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous);
    SymbolsPageTest::TearDown();
  }
  // Rows of text until the printout has `pages` pages at the preview's margins.
  void FillPages(LONG pages) {
    auto* g = page->grid.Grid();
    // Margins come before the rows, since they decide how many rows fit on a sheet. At 1440 twips
    // to the inch, 720 is 0.5 and 1080 is 0.75.
    page->grid.SetPrintMarginLeft(720);
    page->grid.SetPrintMarginTop(1080);
    page->grid.SetPrintMarginRight(720);
    page->grid.SetPrintMarginBottom(1080);
    // Adding one row at a time stops the loop at the first row count that reaches the wanted
    // pages. The bound of 2000 ends it if they are not reached.
    for (LONG rows = 10; rows < 2000 && page->grid.GetPrintPageCount() < pages; ++rows) {
      g->SetMaxRows(rows);
      for (LONG r = 1; r <= rows; ++r) g->SetText(1, r, "R" + std::to_string(r));
    }
  }
  // Fires the button event straight into the toolbar grid, whether or not the button is enabled.
  // So the dialog itself has to ignore Previous on page 1.
  static void Click(CQuotePreviewDlg& d, LONG col) {
    ax::GridEvent e;
    e.id = ax::kEvButtonClicked;
    e.col = col;
    e.row = 1;
    d.m_toolBar.Grid()->Fire(e);
  }
  static std::string Counter(CQuotePreviewDlg& d) { return d.m_toolBar.Grid()->CellText(CQuotePreviewDlg::kCounter, 1); }
  // Runs the preview; `drive` acts inside it, `setup` inside its setup dialog.
  void Run(std::function<void(CQuotePreviewDlg&)> drive, std::function<void(CQuotePrintSetupDlg&)> setup = {}) {
    // The hook answers the modal loops in place of a user. It is entered again while drive is
    // still running if drive clicks the setup button, so it tells the dialogs apart by type. Other
    // modal windows get IDCANCEL.
    previous = platform::mfc::SetModalHook([=](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* s = dynamic_cast<CQuotePrintSetupDlg*>(loop.window)) {
        if (setup) setup(*s);
        return IDCANCEL;
      }
      if (auto* d = dynamic_cast<CQuotePreviewDlg*>(loop.window)) {
        drive(*d);
        return IDOK;
      }
      return IDCANCEL;
    });
    board->DoFilePrintPreview();
  }
  platform::mfc::ModalHook previous;
};

TEST_F(Preview, NextAndPreviousPageThroughThePrintout) {
  FillPages(3);
  ASSERT_EQ(page->grid.GetPrintPageCount(), 3);
  // Checks inside the callback count for nothing if the preview does not open, so this flag is
  // tested after Run.
  bool ran = false;
  Run([&](CQuotePreviewDlg& d) {
    ran = true;
    EXPECT_EQ(d.m_preview.Pages().size(), 3u);
    const struct {
      LONG click;  // 0: the state at start
      std::string counter;
      bool next, previous;
    } steps[] = {
        {0, "Page 1 of 3", true, false},
        {CQuotePreviewDlg::kPrevious, "Page 1 of 3", true, false},  // disabled: nothing
        {CQuotePreviewDlg::kNext, "Page 2 of 3", true, true},
        {CQuotePreviewDlg::kNext, "Page 3 of 3", false, true},
        {CQuotePreviewDlg::kNext, "Page 3 of 3", false, true},
        {CQuotePreviewDlg::kPrevious, "Page 2 of 3", true, true},
        {CQuotePreviewDlg::kPrevious, "Page 1 of 3", true, false},
        {CQuotePreviewDlg::kCounter, "Page 1 of 3", true, false},  // no button
    };
    for (const auto& s : steps) {
      if (s.click) Click(d, s.click);
      EXPECT_EQ(Counter(d), s.counter) << s.click;
      EXPECT_EQ(d.IsButtonEnabled(CQuotePreviewDlg::kNext), s.next) << s.counter;
      EXPECT_EQ(d.IsButtonEnabled(CQuotePreviewDlg::kPrevious), s.previous) << s.counter;
    }
    // The grid's print settings of the preview.
    const ax::PrintSettings& print = page->grid.Grid()->Print();
    EXPECT_EQ(print.header, "/fz\"18\"/cMajors/n/n/f0");
    EXPECT_EQ(print.footer, "/rPage #/p");
    EXPECT_EQ(d.m_preview.GetViewType(), 2) << "100% at first";
    EXPECT_EQ(d.m_preview.GetViewPercent(), 100);
    d.MoveWindow(0, 0, 900, 700);
    quotetest::BoardTest::SavePicture(&d, "print_preview.png");
    Click(d, CQuotePreviewDlg::kClose);
  });
  EXPECT_TRUE(ran);
}

TEST_F(Preview, AOnePagePrintoutHasNoPaging) {
  FillPages(1);
  Run([&](CQuotePreviewDlg& d) {
    EXPECT_EQ(Counter(d), "Page 1 of 1");
    EXPECT_FALSE(d.IsButtonEnabled(CQuotePreviewDlg::kNext));
    EXPECT_FALSE(d.IsButtonEnabled(CQuotePreviewDlg::kPrevious));
  });
}

TEST_F(Preview, TheZoomListSetsTheView) {
  // The cases share one dialog, so a value that a zoom leaves alone carries over. Zoom 6 sets 10
  // percent, and 7 to 13 change the view type or the pages per screen while the percent stays at
  // 10. The final -1 leaves view 5 with 6 pages as it was.
  const struct {
    int zoom;
    LONG viewType;
    SHORT percent;
    SHORT perScreen;
  } cases[] = {{0, 2, 200, 1}, {6, 2, 10, 1}, {7, 3, 10, 1}, {8, 4, 10, 1}, {9, 0, 10, 1},
               {10, 5, 10, 2}, {11, 5, 10, 3}, {12, 5, 10, 4}, {13, 5, 10, 6}, {-1, 5, 10, 6}};
  FillPages(1);
  Run([&](CQuotePreviewDlg& d) {
    for (const auto& c : cases) {
      d.ApplyZoom(c.zoom);
      EXPECT_EQ(d.m_preview.GetViewType(), c.viewType) << c.zoom;
      EXPECT_EQ(d.m_preview.GetViewPercent(), c.percent) << c.zoom;
      EXPECT_EQ(d.m_preview.GetPagesPerScreen(), c.perScreen) << c.zoom;
    }
  });
}

TEST_F(Preview, TheSetupWritesMarginsOrientationAndZoom) {
  FillPages(3);
  // Inches times 1440 are cut to whole twips: 1.2345 gives 1777.68 and so 1777. Empty text and
  // text without a number give 0, and a value too large for a LONG gives 2147483647. Only ten
  // characters count, so 000000001.5 loses its 5 and gives 1440, not 2160.
  const struct {
    const char *left, *top, *right, *bottom;
    bool landscape;
    int zoom;
    LONG twips[4];  // left, top, right, bottom
  } cases[] = {
      {"0.5", "0.75", "0.5", "0.75", false, 2, {720, 1080, 720, 1080}},
      {"1.2345", "abc", "12345678901", "000000001.5", true, 12, {1777, 0, 2147483647, 1440}},
      {"0.5", "0.75", "0.5", "", false, -1, {720, 1080, 720, 0}},  // a typed zoom: no choice
  };
  bool pictured = false;
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    bool portraitShown = false;
    // -2 is neither a list index nor the -1 of an empty choice, so it cannot match if the setup
    // does not open.
    int zoomShown = -2;
    // Read before Run, because the setup's OK replaces it. The second case finds 2 here, the third
    // 12.
    const int zoomBefore = QuotePreviewZoom();
    LONG orientation = 0;
    Run(
        [&](CQuotePreviewDlg& d) {
          // Goes to page 2, where Previous is enabled. Finding it disabled after the setup shows
          // that the preview went back to page 1.
          Click(d, CQuotePreviewDlg::kNext);
          Click(d, CQuotePreviewDlg::kSetup);
          EXPECT_FALSE(d.IsButtonEnabled(CQuotePreviewDlg::kPrevious)) << "after the setup";
          EXPECT_TRUE(d.IsButtonEnabled(CQuotePreviewDlg::kNext));
          orientation = page->grid.GetPrintOrientation();
        },
        [&](CQuotePrintSetupDlg& s) {
          for (int id : {CQuotePrintSetupDlg::kLeft, CQuotePrintSetupDlg::kTop, CQuotePrintSetupDlg::kRight,
                         CQuotePrintSetupDlg::kBottom}) {
            CString text;
            s.GetDlgItem(id)->GetWindowText(text);
            shown.push_back(text.str());
          }
          portraitShown = static_cast<CButton*>(s.GetDlgItem(CQuotePrintSetupDlg::kPortrait))->GetCheck() != 0;
          zoomShown = static_cast<CComboBox*>(s.GetDlgItem(CQuotePrintSetupDlg::kZoomList))->GetCurSel();
          // The dialog as it opens, before the case's own entries.
          if (!pictured) quotetest::BoardTest::SavePicture(&s, "print_setup.png");
          pictured = true;
          s.GetDlgItem(CQuotePrintSetupDlg::kLeft)->SetWindowText(c.left);
          s.GetDlgItem(CQuotePrintSetupDlg::kTop)->SetWindowText(c.top);
          s.GetDlgItem(CQuotePrintSetupDlg::kRight)->SetWindowText(c.right);
          s.GetDlgItem(CQuotePrintSetupDlg::kBottom)->SetWindowText(c.bottom);
          if (c.landscape) s.OnLandscape();
          static_cast<CComboBox*>(s.GetDlgItem(CQuotePrintSetupDlg::kZoomList))->SetCurSel(c.zoom);
          s.OnOK();
        });
    EXPECT_EQ(shown, (std::vector<std::string>{"0.5", "0.75", "0.5", "0.75"})) << "the preview's margins";
    EXPECT_TRUE(portraitShown);
    EXPECT_EQ(zoomShown, zoomBefore) << "the zoom chosen last";
    EXPECT_EQ(orientation, c.landscape ? 2 : 1);
    const LONG got[] = {page->grid.GetPrintMarginLeft(), page->grid.GetPrintMarginTop(),
                        page->grid.GetPrintMarginRight(), page->grid.GetPrintMarginBottom()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.twips[i]) << c.left << " " << i;
    EXPECT_EQ(QuotePreviewZoom(), c.zoom);
    // The next case expects the setup to open on portrait. The margins need no reset, since the
    // next preview opens with its own.
    page->grid.SetPrintOrientation(1);
  }
}

// The setup shows a portrait sheet beside "縦" and a landscape sheet
// beside "横", the library's bitmaps 2047 and 2046.
TEST_F(Preview, TheSetupShowsTheSheetOfEachOrientation) {
  FillPages(1);
  const struct {
    int control, radio;
    int bitmap;
    bool tall;
  } cases[] = {
      {CQuotePrintSetupDlg::kPortraitPicture, CQuotePrintSetupDlg::kPortrait, kQuotePortraitSheet, true},
      {CQuotePrintSetupDlg::kLandscapePicture, CQuotePrintSetupDlg::kLandscape, kQuoteLandscapeSheet, false},
  };
  int checked = 0;
  Run([&](CQuotePreviewDlg& d) { Click(d, CQuotePreviewDlg::kSetup); },
      [&](CQuotePrintSetupDlg& s) {
        quotetest::BoardTest::SavePicture(&s, "print_setup_sheets.png");
        for (const auto& c : cases) {
          const platform::ResourceBytes bytes = platform::FindResource("QTQuote", "BITMAP", c.bitmap);
          HBITMAP bitmap = platform::LoadDIB(bytes.data, bytes.size);
          ASSERT_NE(bitmap, nullptr) << c.bitmap;
          // Both images are brought to one pixel format, because QImage compares the format along
          // with the pixels.
          const QImage expected = platform::BitmapImage(bitmap).convertToFormat(QImage::Format_RGB32);
          DeleteObject(bitmap);
          EXPECT_EQ(expected.height() > expected.width(), c.tall) << c.bitmap;
          auto* label = qobject_cast<QLabel*>(s.GetDlgItem(c.control)->GetWidget());
          ASSERT_NE(label, nullptr) << c.control;
          EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected) << c.bitmap;
          // On screen: the picture's pixels, whole, left of its radio button.
          EXPECT_GE(label->width(), expected.width()) << c.bitmap;
          EXPECT_GE(label->height(), expected.height()) << c.bitmap;
          const QImage shot = s.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
          // Maps the label's corner into the dialog's picture and takes an area of the bitmap's
          // size, so a sheet that is shifted, scaled or covered fails the comparison.
          const QRect place(label->mapTo(s.GetWidget(), QPoint(0, 0)), expected.size());
          EXPECT_EQ(shot.copy(place), expected) << c.bitmap;
          CRect picture, radio;
          s.GetDlgItem(c.control)->GetWindowRect(&picture);
          s.GetDlgItem(c.radio)->GetWindowRect(&radio);
          // Equal edges pass, because right lies just outside the rectangle: a right of 40 beside
          // a left of 40 only touches, 41 overlaps.
          EXPECT_LT(picture.right, radio.left + 1) << c.bitmap;
          ++checked;
        }
      });
  // Shows that the setup opened and that both sheets got through the loop, since a failed ASSERT
  // only leaves the callback.
  EXPECT_EQ(checked, 2);
}

// A cell being edited when the preview opens is taken out of edit mode,
// keeping what was typed.
TEST_F(Preview, AnOpenCellEditEndsFirst) {
  FillPages(1);
  page->grid.SetActiveCell(2, 1);
  page->grid.SetEditMode(TRUE);
  ASSERT_TRUE(page->grid.GetEditMode());
  // Starts as true, so the test also fails if the preview does not open.
  bool editing = true;
  Run([&](CQuotePreviewDlg&) { editing = page->grid.GetEditMode() != FALSE; });
  EXPECT_FALSE(editing);
}

TEST(PreviewText, MarginsShowInInchesWithFourDigits) {
  // Twips are divided by 1440, kept to four decimals and stripped of trailing zeros: 1000 gives
  // 0.69444 and shows as 0.6944, 1080 shows as 0.75.
  const struct {
    LONG twips;
    const char* text;
  } cases[] = {{720, "0.5"}, {1080, "0.75"}, {1000, "0.6944"}, {0, "0"}, {1440, "1"}};
  for (const auto& c : cases) EXPECT_EQ(TwipsToInchText(c.twips).str(), c.text) << c.twips;
}

}  // namespace
