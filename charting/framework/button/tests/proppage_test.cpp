// The "General" page: it shows the control's stored alignment, pattern and
// flat look, applies changes to the control and shows them on its preview.
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNButtonPropPage.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"
#include "qntest/PicturePath.h"

namespace {

QNTEST_QT_APPLICATION();

class Page : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 520, 340, nullptr, nullptr));
    control = new CQNButtonCtrl;
    control->SetText("Edited");
    ASSERT_TRUE(control->CreateControl(&host, CRect(10, 250, 130, 280), 300));
    // Records what the page would open instead of starting a program. The lambda holds this, so
    // TearDown has to put the old hook back before the fixture goes.
    previousShell = platform::mfc::SetShellHook([this](const CString& verb, const CString& target, const CString&) {
      opened.push_back(verb.str() + " " + target.str());
      return TRUE;
    });
  }
  void TearDown() override {
    // The page goes first: it is a child of host and was given control, so both must outlive it.
    page.reset();
    control->Release();
    host.DestroyWindow();
    platform::mfc::SetShellHook(previousShell);
  }
  void Open() {
    // The scope lasts until Open returns, so it covers both the construction and the creation of
    // the page.
    AfxResourceModule scope("QNButton", 0);
    page = std::make_unique<CQNButtonPropPage>();
    page->SetObjects({control});
    ASSERT_TRUE(page->CreatePage(&host));
  }
  int List(int id) { return static_cast<int>(page->SendDlgItemMessage(id, CB_GETCURSEL)); }
  CString PreviewText() {
    CString text;
    page->Preview().GetWindowText(text);
    return text;
  }
  // Setting a selection or a check by message sends no notification, so the tests send the
  // WM_COMMAND that a user's action would cause, with the control's handle in lParam.
  void Command(int id, int code) {
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(page->GetDlgItem(id)->m_hWnd));
  }

  CWnd host;
  CQNButtonCtrl* control = nullptr;
  std::unique_ptr<CQNButtonPropPage> page;
  platform::mfc::ShellHook previousShell;
  std::vector<std::string> opened;
};

TEST_F(Page, ShowsTheStoredValues) {
  struct Case {
    LONG alignCode;
    int alignIndex;
  } cases[] = {{1, 1}, {2, 2}, {0, 0}, {7, 0}};
  // Opens a new page for each case. The code 7 is neither 1 nor 2 and so shows as entry 0, like
  // code 0.
  for (const Case& c : cases) {
    control->AlignType(c.alignCode);
    control->ShadeType(4);
    control->Flat(TRUE);
    Open();
    EXPECT_EQ(List(kAlignList), c.alignIndex) << "the stored alignment is selected: " << c.alignCode;
    EXPECT_EQ(List(kShadeList), 4);
    EXPECT_EQ(page->SendDlgItemMessage(kFlatCheck, BM_GETCHECK), 1);
  }
  EXPECT_EQ(PreviewText(), "Flat, HBump");
  EXPECT_FALSE(page->Preview().Shade().normal.IsValid()) << "the preview opens unshaded";
  EXPECT_EQ(page->Preview().ToolTipText(), CString("Open ") + kQNButtonHomePage);
  EXPECT_EQ(page->SendDlgItemMessage(kShadeList, CB_GETCOUNT), 10);
  EXPECT_EQ(page->SendDlgItemMessage(kAlignList, CB_GETCOUNT), 3);
}

TEST_F(Page, ChangesReachThePreviewAndTheControl) {
  Open();
  std::vector<DISPID> changed;
  // Subscribed after the page is open, so changed holds only what later actions write.
  control->AdvisePropertyNotify([&changed](DISPID id) { changed.push_back(id); });
  EXPECT_EQ(PreviewText(), "No Flat, NoShade");

  page->SendDlgItemMessage(kShadeList, CB_SETCURSEL, 8);
  Command(kShadeList, CBN_SELCHANGE);
  EXPECT_EQ(PreviewText(), "No Flat, Metal");
  ASSERT_TRUE(page->Preview().Shade().normal.IsValid());
  EXPECT_EQ(control->ShadeType(), 8);
  const CQNPaletteDib& face = page->Preview().Shade().normal;
  // The bytes are copied because the next rendering replaces the block that GetBits points into.
  const std::vector<BYTE> first(face.GetBits(), face.GetBits() + face.Header().biSizeImage);
  Command(kShadeList, CBN_SELCHANGE);
  const std::vector<BYTE> again(face.GetBits(), face.GetBits() + face.Header().biSizeImage);
  EXPECT_NE(first, again) << "a new metal face each time";

  page->SendDlgItemMessage(kFlatCheck, BM_SETCHECK, 1);
  Command(kFlatCheck, BN_CLICKED);
  EXPECT_EQ(PreviewText(), "Flat, Metal");
  EXPECT_TRUE(page->Preview().Flat());
  EXPECT_TRUE(control->Flat());

  page->SendDlgItemMessage(kAlignList, CB_SETCURSEL, 2);
  // No command was sent for the alignment list, so Apply is what writes it: entry 2 gives 38 and
  // entry 1 gives 36.
  ASSERT_TRUE(page->Apply());
  EXPECT_EQ(control->AlignType(), 38);
  page->SendDlgItemMessage(kAlignList, CB_SETCURSEL, 1);
  page->Apply();
  EXPECT_EQ(control->AlignType(), 36);
  // The shade command came twice with the same pattern yet is listed once, and Apply adds neither
  // shade nor flat again.
  EXPECT_EQ(changed, (std::vector<DISPID>{dispidShadeType, dispidFlat, dispidAlignType, dispidAlignType}))
      << "only what the page changed is written";

  Command(kPreviewId, BN_CLICKED);
  EXPECT_EQ(opened, std::vector<std::string>{std::string("open ") + kQNButtonHomePage});

  host.ShowWindow(SW_SHOW);
  page->ShowWindow(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetWidget()));
  // Layout is checked on the exposed window, and each fault found is reported as a failure of its
  // own.
  for (const std::string& fault : qntest::LayoutFaults(host)) ADD_FAILURE() << fault;
  host.GetWidget()->grab().toImage().save(qntest::PicturePath("button_page.png"));
}

}  // namespace
