// The font and colour pages of the page settings dialog on a live board
// page: the font name box's face filters, recent block and typed-text
// check over a fixed set of faces; the font entries, their defaults and
// typed text at OK; the colour entries, defaults and the update flash on
// the recorded timer.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "PageSetFixture.h"
#include "QuoteFonts.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/fontface.h"
#include "platform/sjis.h"

namespace {

using quotetest::PageSettings;

// The installed face the grid draws the board's default face with (the
// default face itself is not installed here).
std::string DefaultDrawnFace() { return std::string(DrawnFontFace(QuoteTextTable()[0])); }

// Replaces the machine's font list with a fixed one, so that filters and order can be checked
// exactly. The helpers change a control and then send its notification by hand, because selecting
// an item in code does not notify the parent.
class FontPage : public PageSettings {
 protected:
  void SetUp() override {
    PageSettings::SetUp();
    // The source reads `faces` when it is called, so filling the member on the next line is early
    // enough. It must be restored in TearDown because it holds a pointer to this fixture.
    previousFaces_ = SetQuoteFontFaceSource([this] { return faces; });
    // Each rejected entry breaks one rule: the leading "@", the 0 in "Western Serif", the first
    // flag of "Fixed Raster" and the repeated "Delta Sans". "Carbon" has neither flag set and is
    // listed, but drawn without the TrueType glyph.
    faces = {{"Delta Sans", 128, false, true},   {"@Delta Sans", 128, false, true}, {"Alpha Mono", 128, false, true},
             {"Western Serif", 0, false, true},  {"Fixed Raster", 128, true, false}, {"Carbon", 128, false, false},
             {"Delta Sans", 128, false, true},   {"Bravo", 128, false, true},        {"Bravo Bold", 128, false, true},
             {"Echo", 128, false, true},         {"Foxtrot", 128, false, true},      {"Golf", 128, false, true},
             {DefaultDrawnFace(), 128, false, true}};
  }
  void TearDown() override {
    SetQuoteFontFaceSource(previousFaces_);
    PageSettings::TearDown();
  }
  // The cast is unchecked and relies on the order of the dialog's pages: index 1 is the font page,
  // index 2 the colour page.
  static CPageSetFontPage& Page(CPageSetDlg& d) { return *static_cast<CPageSetFontPage*>(d.m_pages[1]); }
  static CComboBox& Box(CPageSetDlg& d, int id) { return *static_cast<CComboBox*>(Page(d).GetDlgItem(id)); }
  // The item data separates the two parts of the face box: 0 marks the full list, 1 the recent
  // block at the top.
  static std::vector<std::string> Items(CComboBox& box, int data) {
    std::vector<std::string> items;
    for (int i = 0; i < box.GetCount(); ++i) {
      if (int(box.GetItemData(i)) != data) continue;
      CString text;
      box.GetLBText(i, text);
      items.push_back(text.str());
    }
    return items;
  }
  // Picks a face from the full list and closes the box's drop-down.
  static void Pick(CPageSetDlg& d, const char* face) {
    CComboBox& box = Box(d, CPageSetFontPage::kFace);
    int index = -1;
    for (int i = 0; i < box.GetCount(); ++i) {
      CString text;
      box.GetLBText(i, text);
      // A recently used face appears twice with the same text; item data 0 picks the entry of the
      // full list.
      if (box.GetItemData(i) == 0 && text == face) index = i;
    }
    ASSERT_GE(index, 0) << face;
    box.SetCurSel(index);
    // Closing the drop-down is the step that puts the chosen face into the recent block.
    Notify(Page(d), CPageSetFontPage::kFace, CBN_CLOSEUP);
  }
  // The text of the box's selected item, empty without one.
  static std::string Shown(CComboBox& box) {
    CString text;
    // GetCurSel is negative when the text matches no chosen item, and that must not be used as an
    // index.
    if (box.GetCurSel() >= 0) box.GetLBText(box.GetCurSel(), text);
    return text.str();
  }
  static void Notify(CDialog& page, int id, UINT code) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
  }
  static void SelectEntry(CPageSetDlg& d, int entry) {
    static_cast<CListBox*>(Page(d).GetDlgItem(CPageSetFontPage::kEntries))->SetCurSel(entry);
    Notify(Page(d), CPageSetFontPage::kEntries, LBN_SELCHANGE);
  }
  std::vector<QuoteFontFace> faces;
  QuoteFontFaceSource previousFaces_;
};

// Of the 13 faces supplied four are dropped, which leaves nine: the eight expected here and the
// face drawn for the default one, which is taken out before comparing because its name depends on
// the machine.
TEST_F(FontPage, OnlyOutlineFacesOfTheInterfaceSetAreListedOnceInOrder) {
  Run([&](CPageSetDlg& d) {
    CComboBox& box = Box(d, CPageSetFontPage::kFace);
    std::vector<std::string> expected = {"Alpha Mono", "Bravo", "Bravo Bold", "Carbon", "Delta Sans",
                                         "Echo",       "Foxtrot", "Golf"};
    std::vector<std::string> listed = Items(box, 0);
    ASSERT_EQ(int(listed.size()), box.GetCount()) << "no recent block after filling";
    // The face drawn for the default one is listed too, wherever it sorts.
    std::erase(listed, DefaultDrawnFace());
    EXPECT_EQ(listed, expected);
    Cancel(d);
  });
}

// Picking a face already in the block moves it to the top. A seventh face pushes out the oldest:
// after "Golf", "Alpha Mono" is gone, and picking it again drops "Bravo". "Bravo" beside "Bravo
// Bold" shows that whole names are compared, not beginnings.
TEST_F(FontPage, TheRecentBlockKeepsSixFacesNewestFirst) {
  const struct {
    std::vector<const char*> picks;
    std::vector<std::string> block;
  } cases[] = {
      {{"Echo"}, {"Echo"}},
      {{"Echo", "Echo"}, {"Echo"}},
      {{"Echo", "Golf", "Echo"}, {"Echo", "Golf"}},
      {{"Bravo Bold", "Bravo", "Bravo Bold"}, {"Bravo Bold", "Bravo"}},
      {{"Alpha Mono", "Bravo", "Carbon", "Delta Sans", "Echo", "Foxtrot"},
       {"Foxtrot", "Echo", "Delta Sans", "Carbon", "Bravo", "Alpha Mono"}},
      {{"Alpha Mono", "Bravo", "Carbon", "Delta Sans", "Echo", "Foxtrot", "Golf"},
       {"Golf", "Foxtrot", "Echo", "Delta Sans", "Carbon", "Bravo"}},
      {{"Alpha Mono", "Bravo", "Carbon", "Delta Sans", "Echo", "Foxtrot", "Golf", "Alpha Mono"},
       {"Alpha Mono", "Golf", "Foxtrot", "Echo", "Delta Sans", "Carbon"}},
  };
  for (const auto& c : cases) {
    // Each case opens a new dialog, whose block starts empty, so picks do not carry over from the
    // case before.
    Run([&](CPageSetDlg& d) {
      for (const char* face : c.picks) Pick(d, face);
      CComboBox& box = Box(d, CPageSetFontPage::kFace);
      EXPECT_EQ(Items(box, 1), c.block) << c.picks.back();
      for (int i = 0; i < int(c.block.size()); ++i) EXPECT_EQ(box.GetItemData(i), 1u) << "the block is at the top";
      EXPECT_EQ(int(Items(box, 0).size()) + int(c.block.size()), box.GetCount()) << "every face stays in the list";
      Cancel(d);
    });
  }
}

// Gaining the focus notes the current text and losing it checks the typed one. From "Carbon",
// "Golf" is a listed face and stays, while an unknown name or an empty box goes back to "Carbon".
TEST_F(FontPage, ATypedNameThatIsNoFaceGoesBackToTheTextItHadOnFocus) {
  Run([&](CPageSetDlg& d) {
    CComboBox& box = Box(d, CPageSetFontPage::kFace);
    const struct {
      const char* typed;
      const char* after;
    } cases[] = {{"No Such Face", "Carbon"}, {"Golf", "Golf"}, {"", "Carbon"}};
    for (const auto& c : cases) {
      box.SelectString(-1, "Carbon");
      Notify(Page(d), CPageSetFontPage::kFace, CBN_SETFOCUS);
      // Clears the selection first, so that the typed text stands alone and is not backed by the
      // item chosen above.
      box.SetCurSel(-1);
      box.SetWindowText(c.typed);
      Notify(Page(d), CPageSetFontPage::kFace, CBN_KILLFOCUS);
      CString text;
      box.GetWindowText(text);
      EXPECT_EQ(text.str(), c.after) << c.typed;
    }
    Cancel(d);
  });
}

// Each item drawn as the box asks its owner: the TrueType glyph for
// outline faces and the double line under the last recent entry only.
TEST_F(FontPage, ItemsShowTheGlyphAndTheLineBelowTheRecentBlock) {
  Run([&](CPageSetDlg& d) {
    // The newest pick goes on top, so "Carbon" is item 0 and "Echo" item 1. The line therefore
    // belongs under item 1.
    Pick(d, "Echo");
    Pick(d, "Carbon");
    CComboBox& box = Box(d, CPageSetFontPage::kFace);
    constexpr int kWidth = 160, kHeight = 22;
    QImage list(kWidth, kHeight * box.GetCount(), QImage::Format_ARGB32_Premultiplied);
    list.fill(Qt::white);
    auto drawn = [&](int index) {
      // Each item gets a white image of its own, so the pixels tested below come from that item
      // alone; the combined picture is just for looking at.
      QImage item(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
      item.fill(Qt::white);
      CDC dc;
      dc.AttachImage(&item);
      dc.SetBkColor(RGB(255, 255, 255));
      // Item 3 is drawn in the selected state, and the checks for lines and glyph hold for it too.
      DRAWITEMSTRUCT dis{ODT_COMBOBOX, UINT(CPageSetFontPage::kFace), UINT(index), ODA_DRAWENTIRE,
                         index == 3 ? UINT(ODS_SELECTED) : 0u, box.m_hWnd, &dc, RECT{0, 0, kWidth, kHeight},
                         box.GetItemData(index)};
      Page(d).SendMessage(WM_DRAWITEM, CPageSetFontPage::kFace, reinterpret_cast<LPARAM>(&dis));
      // The device context draws into `item` through a pointer, so it lets go of the image before
      // another painter reads it.
      dc.AttachImage(nullptr);
      QPainter(&list).drawImage(0, index * kHeight, item);
      return item;
    };
    // Samples every seventh pixel from x = 20, to the right of the 15 pixel glyph area. In a width
    // of 160 that makes 20 points, and text would hardly cover them all in black.
    auto lineAcross = [](const QImage& item, int y) {
      for (int x = 20; x < item.width(); x += 7)
        if (item.pixelColor(x, y) != QColor(Qt::black)) return false;
      return true;
    };
    auto hasGlyph = [](const QImage& item) {
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 15; ++x)
          if (item.pixelColor(x, y) == QColor(Qt::black)) return true;
      return false;
    };
    for (int i = 0; i < box.GetCount(); ++i) {
      const QImage item = drawn(i);
      CString name;
      box.GetLBText(i, name);
      int lines = 0;
      for (int y = 0; y < kHeight; ++y) lines += lineAcross(item, y) ? 1 : 0;
      // The double line shows as two full black rows under item 1; the other items must have none.
      EXPECT_EQ(lines, i == 1 ? 2 : 0) << name.str();
      EXPECT_EQ(hasGlyph(item), name != "Carbon") << name.str();
    }
    list.save(QN_BIN_DIR "/../quote_png/fontname_items.png");
    Cancel(d);
  });
}

// Entry 0 is selected when the dialog opens. Edits go to g_workPageSet and show in the preview at
// once, so both are checked after each step.
TEST_F(FontPage, EntriesShowTheirFontAndEditIt) {
  page->settings.fonts.resize(2);
  page->settings.fonts[0] = {"grid", "Golf", 13.0, 1, 0, 0, 0};
  page->settings.fonts[1] = {"header", "Not Installed", 10.0, 1, 1, 0, 1};
  Run([&](CPageSetDlg& d) {
    CComboBox& face = Box(d, CPageSetFontPage::kFace);
    EXPECT_EQ(Shown(face), "Golf");
    EXPECT_EQ(Box(d, CPageSetFontPage::kSize).GetCurSel(), -1) << "13 points is no size item";
    EXPECT_EQ(Box(d, CPageSetFontPage::kStyle).GetCurSel(), 1);
    auto* grid = d.m_preview.Grid();
    EXPECT_EQ(grid->FontAt(3, 2).name, "Golf");
    EXPECT_EQ(grid->FontAt(3, 2).size, 13.0f);
    // The negative row addresses a header row of the preview, which draws with entry 1, while the
    // cell at 3, 2 uses entry 0.
    EXPECT_EQ(grid->FontAt(2, -1000).name, "Not Installed");
    EXPECT_TRUE(grid->FontAt(2, -1000).underline);
    SelectEntry(d, 1);
    EXPECT_EQ(Shown(face), std::string(DrawnFontFace("Not Installed")))
        << "an absent face shows the face the grid draws with in its place";
    EXPECT_EQ(g_workPageSet.fonts[1].faceName.str(), "Not Installed") << "until another is picked";
    EXPECT_EQ(Shown(Box(d, CPageSetFontPage::kSize)), "10");
    // The style index is bold plus twice italic: this entry has both set, so 1 + 2 gives 3.
    EXPECT_EQ(Box(d, CPageSetFontPage::kStyle).GetCurSel(), 3);
    const struct {
      int style, bold, italic;
    } styles[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
    for (const auto& s : styles) {
      Choose(&Page(d), CPageSetFontPage::kStyle, s.style);
      EXPECT_EQ(g_workPageSet.fonts[1].bold, s.bold) << s.style;
      EXPECT_EQ(g_workPageSet.fonts[1].italic, s.italic) << s.style;
      EXPECT_EQ(grid->FontAt(0, 3).bold, s.bold) << "the row numbers use the header font";
    }
    Choose(&Page(d), CPageSetFontPage::kSize, 5);
    EXPECT_EQ(g_workPageSet.fonts[1].size, 14.0);
    face.SelectString(-1, "Echo");
    // The selection change sets the font of the entry; the drop-down closing, used by Pick, is a
    // separate notification.
    Notify(Page(d), CPageSetFontPage::kFace, CBN_SELCHANGE);
    EXPECT_EQ(g_workPageSet.fonts[1].faceName.str(), "Echo");
    EXPECT_EQ(grid->FontAt(4, -999).name, "Echo");
    // The default resets the selected entry only.
    Click(&Page(d), CPageSetFontPage::kDefault);
    EXPECT_EQ(g_workPageSet.fonts[1].faceName, QuoteTextTable()[0]);
    // The default table holds its values as text: the face comes first, then the size, which has
    // to be converted.
    EXPECT_EQ(g_workPageSet.fonts[1].size, std::atof(QuoteTextTable()[1]));
    EXPECT_EQ(g_workPageSet.fonts[1].bold + g_workPageSet.fonts[1].italic + g_workPageSet.fonts[1].underline, 0);
    EXPECT_EQ(g_workPageSet.fonts[0].faceName.str(), "Golf");
    EXPECT_EQ(g_workPageSet.fonts[0].bold, 1);
    Show(d, 1, "pageset_font.png");
    Cancel(d);
  });
}

// Each box is judged by itself. In the first case "Echo" and "16" are taken while the empty style
// leaves bold at 1. In the second nothing matches, 15 being no size item, so "Golf", bold and 9
// points stay.
TEST_F(FontPage, TypedTextCountsAtOkOnlyWhenItNamesAnItem) {
  const struct {
    const char *face, *style, *size;
    std::string keptFace;
    int bold;
    double points;
  } cases[] = {
      {"Echo", "", "16", "Echo", 1, 16.0},
      {"Not A Face", "No Style", "15", "Golf", 1, 9.0},
      {"golf", "", "", "Golf", 1, 9.0},
  };
  for (const auto& c : cases) {
    page->settings.fonts.resize(2);
    page->settings.fonts[0] = {"grid", "Golf", 9.0, 1, 0, 0, 0};
    Run([&](CPageSetDlg& d) {
      // No notification follows these changes, so the typed texts can take effect only when OK
      // reads the boxes.
      Box(d, CPageSetFontPage::kFace).SetCurSel(-1);
      Box(d, CPageSetFontPage::kFace).SetWindowText(c.face);
      Box(d, CPageSetFontPage::kStyle).SetWindowText(c.style);
      Box(d, CPageSetFontPage::kSize).SetWindowText(c.size);
      Ok(d);
    });
    quotetest::Pump();
    EXPECT_EQ(page->settings.fonts[0].faceName.str(), c.keptFace) << c.face;
    EXPECT_EQ(page->settings.fonts[0].bold, c.bold) << c.face;
    EXPECT_EQ(page->settings.fonts[0].size, c.points) << c.face;
  }
}

// A stored face this machine lacks shows as the face the grid draws with
// in its place; OK with that face still chosen, or chosen again, keeps the
// stored face, so that the page file keeps its own; another face chosen is
// stored.
TEST_F(FontPage, AFaceNotInstalledShowsAsTheFaceDrawnInItsPlaceAndOkKeepsIt) {
  const std::string drawn(DrawnFontFace("MS UI Gothic"));
  // The cases make sense only if another face is drawn in place of this one; with the face
  // installed the test stops here.
  ASSERT_NE(drawn, "MS UI Gothic") << "the face is not installed here";
  const struct {
    const char* name;
    const char* pick;  // none: left as shown
    std::string stored;
  } cases[] = {
      {"left as shown", nullptr, "MS UI Gothic"},
      {"chosen again", drawn.c_str(), "MS UI Gothic"},
      {"another face chosen", "Echo", "Echo"},
  };
  for (const auto& c : cases) {
    page->settings.fonts.resize(2);
    page->settings.fonts[0] = {"grid", "MS UI Gothic", 9.0, 0, 0, 0, 0};
    Run([&](CPageSetDlg& d) {
      CComboBox& box = Box(d, CPageSetFontPage::kFace);
      EXPECT_EQ(Shown(box), drawn) << c.name;
      EXPECT_EQ(d.m_preview.Grid()->FontAt(3, 2).name, "MS UI Gothic") << c.name << ": the preview draws the stored face";
      if (c.pick) {
        // Choosing the substitute that is already shown must not count as a change, although the
        // box sends the same notification as for a real one.
        ASSERT_GE(box.SelectString(-1, c.pick), 0) << c.name;
        Notify(Page(d), CPageSetFontPage::kFace, CBN_SELCHANGE);
      }
      Ok(d);
    });
    quotetest::Pump();
    EXPECT_EQ(page->settings.fonts[0].faceName.str(), c.stored) << c.name;
  }
}

// Gives the page seven colour entries whose values differ from each other, so a cell's colours
// tell which entry it was drawn with.
class ColourPage : public PageSettings {
 protected:
  void SetUp() override {
    PageSettings::SetUp();
    page->settings.colors.resize(7);
    for (int i = 0; i < 7; ++i) {
      QuoteColorInfo& c = page->settings.colors[size_t(i)];
      c.role.Format("role %d", i);
      // Entries 5 and 6 have a text colour only, which is why their background controls are
      // expected to be hidden.
      c.hasBackground = i == 5 || i == 6 ? 0 : 1;
      // Each of the four colours uses a hex digit of its own. Entry 2 gets 0x000030 and 0x300000,
      // with defaults 0x000300 and 0x003000, so a mixed-up field cannot pass by chance; up to i =
      // 6 the digit does not overflow.
      c.textColor = 0x000010 * (i + 1);
      c.backColor = 0x100000 * (i + 1);
      c.defaultTextColor = 0x000100 * (i + 1);
      c.defaultBackColor = 0x001000 * (i + 1);
    }
  }
  static CPageSetColorPage& Page(CPageSetDlg& d) { return *static_cast<CPageSetColorPage*>(d.m_pages[2]); }
  static void SelectEntry(CPageSetDlg& d, int entry) {
    auto* list = static_cast<CListBox*>(Page(d).GetDlgItem(CPageSetColorPage::kEntries));
    list->SetCurSel(entry);
    Page(d).SendMessage(WM_COMMAND, MAKEWPARAM(CPageSetColorPage::kEntries, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list->m_hWnd));
  }
  // Tests the control's own style bit, which does not depend on whether the page around it is the
  // one on show.
  static bool Visible(CPageSetDlg& d, int id) { return (Page(d).GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
  // Text and background colours of a preview cell.
  static std::pair<COLORREF, COLORREF> Colours(CPageSetDlg& d, LONG col, LONG row) {
    const auto format = d.m_preview.Grid()->FormatAt(col, row);
    // A colour the cell does not set becomes 0xFFFFFFFF, a value that no entry uses, so it cannot
    // match by accident.
    return {format.fore.value_or(COLORREF(-1)), format.back.value_or(COLORREF(-1))};
  }
  static std::pair<COLORREF, COLORREF> Of(const QuoteColorInfo& c) {
    return {COLORREF(c.textColor), COLORREF(c.backColor)};
  }
};

// Entry 0 colours the ordinary cells, 2 column 1 and 3 the label row, column 1 included. Entry 1
// supplies the shadow colours; 5 and 6 are compared by text colour alone, having no background.
// Entry 4 belongs to the flash, tested below.
TEST_F(ColourPage, ThePreviewShowsEveryRole) {
  Run([&](CPageSetDlg& d) {
    const auto& c = g_workPageSet.colors;
    EXPECT_EQ(Colours(d, 5, 1), Of(c[0]));
    EXPECT_EQ(Colours(d, 8, 4), Of(c[0]));
    EXPECT_EQ(Colours(d, 1, 3), Of(c[2]));
    EXPECT_EQ(Colours(d, 6, 2), Of(c[3]));
    EXPECT_EQ(Colours(d, 1, 2), Of(c[3]));
    EXPECT_EQ(d.m_preview.Grid()->GetShadowText(), COLORREF(c[1].textColor));
    EXPECT_EQ(d.m_preview.Grid()->GetShadowColor(), COLORREF(c[1].backColor));
    EXPECT_EQ(Colours(d, 2, 1).first, COLORREF(c[5].textColor));
    EXPECT_EQ(Colours(d, 2, 3).first, COLORREF(c[6].textColor));
    EXPECT_EQ(Colours(d, 2, 4).first, COLORREF(c[5].textColor));
    Cancel(d);
  });
}

TEST_F(ColourPage, EntriesEditTheirColoursAndGoBackToTheirDefaults) {
  Run([&](CPageSetDlg& d) {
    CPageSetColorPage& colours = Page(d);
    // Entries without a background hide its button and label.
    for (int entry : {0, 5, 6, 2}) {
      // Going from 6 to 2 also checks that hidden controls come back. The loop ends on entry 2,
      // which the colour messages below then edit.
      SelectEntry(d, entry);
      EXPECT_EQ(Visible(d, CPageSetColorPage::kBackColour), entry < 5) << entry;
      EXPECT_EQ(Visible(d, CPageSetColorPage::kBackLabel), entry < 5) << entry;
      EXPECT_EQ(colours.m_textColor, COLORREF(g_workPageSet.colors[size_t(entry)].textColor)) << entry;
    }
    // Sent as the colour button would report a choice: the colour first, then the id of the button
    // it came from.
    colours.SendMessage(CPageSetColorPage::kColourChanged, 0x0000FF, CPageSetColorPage::kTextColour);
    colours.SendMessage(CPageSetColorPage::kColourChanged, 0x00FF00, CPageSetColorPage::kBackColour);
    EXPECT_EQ(Colours(d, 1, 4), std::make_pair(COLORREF(0x0000FF), COLORREF(0x00FF00)));
    SelectEntry(d, 0);
    colours.SendMessage(CPageSetColorPage::kColourChanged, 0xAA0000, CPageSetColorPage::kTextColour);
    SelectEntry(d, 2);
    EXPECT_EQ(colours.m_textColor, COLORREF(0x0000FF)) << "the choice survives switching entries";
    EXPECT_EQ(colours.m_backColor, COLORREF(0x00FF00));
    Show(d, 2, "pageset_colour.png");
    Click(&colours, CPageSetColorPage::kDefault);
    EXPECT_EQ(g_workPageSet.colors[2].textColor, g_workPageSet.colors[2].defaultTextColor);
    EXPECT_EQ(g_workPageSet.colors[2].backColor, g_workPageSet.colors[2].defaultBackColor);
    EXPECT_EQ(colours.m_textColor, COLORREF(g_workPageSet.colors[2].defaultTextColor));
    EXPECT_EQ(g_workPageSet.colors[0].textColor, 0xAA0000) << "only the selected entry goes back";
    // The reset copies the defaults into the current colours, so comparing with the current ones
    // checks that the preview followed.
    EXPECT_EQ(Colours(d, 1, 1), Of(g_workPageSet.colors[2]));
    Ok(d);
  });
  quotetest::Pump();
  EXPECT_EQ(page->settings.colors[0].textColor, 0xAA0000);
  EXPECT_EQ(page->settings.colors[2].textColor, page->settings.colors[2].defaultTextColor);
}

TEST_F(ColourPage, TheUpdateFlashMovesOverRowsOneThreeAndFourUntilTheDialogCloses) {
  // Kept outside the callback because the page is gone once the dialog closes; afterwards the
  // handle serves only as a key into the recorded timers.
  HWND colourPage = nullptr;
  Run([&](CPageSetDlg& d) {
    colourPage = Page(d).m_hWnd;
    EXPECT_EQ(timers.count({colourPage, CPageSetColorPage::kFlashTimer}), 1u);
    EXPECT_EQ((timers[{colourPage, CPageSetColorPage::kFlashTimer}]), 2000u);
    // The draws are taken in advance and the generator is then seeded again, so the page's timer
    // handler gets the same 24 numbers, one for each tick.
    std::srand(11);
    std::vector<int> draws;
    for (int i = 0; i < 24; ++i) draws.push_back(std::rand() % 4);
    for (int r : {0, 1, 2, 3}) ASSERT_NE(std::count(draws.begin(), draws.end(), r), 0) << "every draw occurs";
    std::srand(11);
    const auto& c = g_workPageSet.colors;
    int flashed = -1;
    for (int r : draws) {
      // Sent alone: nothing else may draw from the generator in between.
      Page(d).SendMessage(WM_TIMER, CPageSetColorPage::kFlashTimer, 0);
      // A draw of 1 only takes the last highlight away.
      const int lit = r != 1 ? r + 1 : -1;
      // m_flashRow keeps the last lit row when a draw of 1 removes the highlight, so this value is
      // tracked apart from `lit`.
      if (r != 1) flashed = r + 1;
      // The lit row takes the colours of entry 4, while the other two must be back to those of
      // entry 2.
      for (LONG row : {1L, 3L, 4L}) EXPECT_EQ(Colours(d, 1, row), Of(c[row == lit ? 4 : 2])) << r;
      EXPECT_EQ(Colours(d, 1, 2), Of(c[3])) << "the label row is never flashed";
      EXPECT_EQ(Page(d).m_flashRow, flashed);
    }
    Cancel(d);
  });
  EXPECT_EQ(timers.count({colourPage, CPageSetColorPage::kFlashTimer}), 0u) << "closing stops the flash";
}

}  // namespace
