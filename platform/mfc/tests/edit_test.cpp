// The edit window as its host sees it: the colours it asks for before it
// paints, the password mask, texts set by the program that are no
// modification of the user's, and a line that shows its glyphs whole in an
// edit lower than the font's line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <cstring>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"

namespace {

// Answers the colour requests with a brush of its own and counts them.
class ColourHost : public CWnd {
 public:
  CBrush brush{RGB(10, 200, 30)};
  int edits = 0, statics = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
      (message == WM_CTLCOLOREDIT ? edits : statics)++;
      CDC::FromHandle(reinterpret_cast<HDC>(wParam))->SetTextColor(RGB(200, 0, 0));
      return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(brush));
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class EditWindow : public ::testing::Test {
 protected:
  void SetUp() override { AfxWinInit(); }
};

TEST_F(EditWindow, PaintsInTheColoursItsHostAnswers) {
  ColourHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 220, 90, nullptr, nullptr));
  CEdit edit, fixed;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &host, 1));
  ASSERT_TRUE(fixed.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(10, 44, 200, 68), &host, 2));
  edit.SetWindowText("151.234");
  const QImage picture = mfctest::Picture(host.GetWidget());
  EXPECT_GT(host.edits, 0);
  EXPECT_GT(host.statics, 0) << "a read-only edit asks as a static";
  auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->palette().color(QPalette::Base), QColor(10, 200, 30));
  EXPECT_EQ(line->palette().color(QPalette::Text), QColor(200, 0, 0));
  EXPECT_EQ(QColor(picture.pixel(150, 14)), QColor(10, 200, 30)) << "the background is the answer's brush";
}

TEST_F(EditWindow, ProgramTextsAreNoModificationAndThePasswordMaskIsTheOneSet) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 220, 60, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(10, 10, 200, 34), &host, 1));
  edit.SetWindowText("set");
  EXPECT_EQ(edit.SendMessage(EM_GETMODIFY), 0) << "a text the program sets";
  QTest::keyClicks(edit.GetWidget(), "x");
  EXPECT_NE(edit.SendMessage(EM_GETMODIFY), 0) << "a key the user types";
  edit.SendMessage(EM_SETPASSWORDCHAR, '#');
  EXPECT_EQ(edit.SendMessage(0x00D2 /*EM_GETPASSWORDCHAR*/), '#');
  auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->displayText(), QString("####"));
  edit.SendMessage(EM_SETPASSWORDCHAR, 0);
  EXPECT_EQ(line->displayText(), QString("setx")) << "no mask, the text shows";
}

// The rows of the picture's part `area` that hold a pixel of the text
// colour the host answers (red, on its green): first and last, -1 and -1
// for none.
std::pair<int, int> TextRows(const QImage& picture, const QRect& area) {
  int first = -1, last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c(picture.pixel(x, y));
      if (c.red() > 120 && c.green() < 90 && c.blue() < 90) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return {first, last};
}

// A dialog's edit is often lower than its font's line (a CJK font's line box
// is mostly room above the glyphs): the line shows its glyphs whole there,
// capitals, ideographs and descenders alike; an edit tall enough for the
// line keeps the place the toolkit gives it.
TEST_F(EditWindow, AShortEditShowsItsLineWhole) {
  const QString text = QString::fromUtf8("Evening漢字");
  LOGFONT description{};
  description.lfHeight = -12;
  std::strcpy(description.lfFaceName, "Noto Sans CJK JP");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&description));
  // The text's own rows, drawn with the edit's font where nothing clips it.
  QImage free(200, 60, QImage::Format_RGB32);
  free.fill(QColor(10, 200, 30));
  {
    QPainter painter(&free);
    painter.setPen(QColor(200, 0, 0));
    painter.setFont(font.Font());
    painter.drawText(QPoint(4, 40), text);
  }
  const auto [freeTop, freeBottom] = TextRows(free, free.rect());
  ASSERT_GE(freeTop, 0);
  const int textHeight = freeBottom - freeTop + 1;

  const struct Case {
    int height;
    bool placedByToolkit;  // tall enough: no vertical margins of the layer
  } cases[] = {{15, false}, {17, false}, {19, false}, {24, true}, {30, true}};
  for (const Case& c : cases) {
    ColourHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 80, nullptr, nullptr));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 10 + c.height), &host, 1));
    edit.SetFont(&font);
    edit.SetWindowText(platform::Utf8ToSjis(text.toStdString()).c_str());
    // A host's horizontal margins keep the line's place.
    edit.SendMessage(EM_SETMARGINS, 3, MAKELPARAM(2, 2));
    auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
    ASSERT_NE(line, nullptr);
    line->setCursorPosition(0);
    const QImage picture = mfctest::Picture(line);
    mfctest::Keep(picture, "edit_" + std::to_string(c.height) + ".png");
    const auto [top, bottom] = TextRows(picture, picture.rect());
    ASSERT_GE(top, 0) << c.height << " px: no text drawn";
    EXPECT_EQ(bottom - top + 1, textHeight) << c.height << " px: the glyphs' rows " << top << ".." << bottom;
    EXPECT_EQ(line->textMargins().left(), 2) << c.height << " px";
    if (c.placedByToolkit) {
      EXPECT_EQ(line->textMargins().top(), 0) << c.height << " px";
      EXPECT_EQ(line->textMargins().bottom(), 0) << c.height << " px";
    }
  }
}

}  // namespace

// As the system's edit: a selection shows only while the edit has the
// focus, unless its style keeps it (ES_NOHIDESEL). Fields that select their
// whole text when the program sets it (the numeric fields of a settings
// dialog) then do not all look selected at once; the selection itself
// stays for the program and for the next focus.
TEST_F(EditWindow, ASelectionShowsOnlyWhileTheEditHasTheFocusUnlessItKeepsIt) {
  ColourHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 220, 130, nullptr, nullptr));
  struct Case {
    const char* name;
    DWORD style;
    bool focused;
    bool shown;
  } cases[] = {
      {"the focused edit", 0, true, true},
      {"an edit without the focus", 0, false, false},
      {"an edit without the focus that keeps its selection", ES_NOHIDESEL, false, true},
  };
  CEdit edits[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(edits[i].Create(WS_CHILD | WS_VISIBLE | cases[i].style, CRect(10, 10 + 36 * i, 200, 34 + 36 * i), &host,
                                static_cast<UINT>(i + 1)));
    edits[i].SetWindowText("151.234");
  }
  QApplication::setActiveWindow(host.GetWidget());
  edits[0].SetFocus();
  mfctest::Pump();
  ASSERT_TRUE(edits[0].GetWidget()->hasFocus());
  // Each selects its whole text while the first has the focus.
  for (CEdit& edit : edits) edit.SetSel(0, -1);
  const QColor highlight = QApplication::palette(edits[0].GetWidget()).color(QPalette::Active, QPalette::Highlight);
  const QColor inactive = QApplication::palette(edits[0].GetWidget()).color(QPalette::Inactive, QPalette::Highlight);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    const QImage picture = mfctest::Picture(edits[i].GetWidget());
    int marked = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (const QColor c(picture.pixel(x, y)); c == highlight || c == inactive) ++marked;
    EXPECT_EQ(marked > 0, cases[i].shown) << marked << " pixels in the selection's colour";
    int start = -1, end = -1;
    edits[i].GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7) << "the selection stays whether it shows or not";
  }
}
