// The progress windows' shared part: the three controls and their layout,
// showing without activation, and the place kept in the profile.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/progresswnd.h"

namespace {

// The least a subclass does: make the window.
class Progress : public CProgressWndBase {
 public:
  // The window is made inside the constructor, and keepPlace_ must be set before that: by the time
  // the constructor returns the window already stands at its kept or centred place. A failed
  // creation leaves made FALSE, so each test that relies on the window can check it.
  explicit Progress(CWnd* owner, BOOL keep = TRUE) : CProgressWndBase("Working", "Cancel") {
    keepPlace_ = keep;
    made = CreateProgressWindow(owner, nullptr, 0, FALSE);
  }
  ~Progress() override { DestroyWindow(); }
  using CProgressWndBase::LayoutControls;
  using CProgressWndBase::SavePlace;
  BOOL made = FALSE;
};

// Screen coordinates, so the rectangles of different windows compare directly; a client rectangle
// has to go through ClientToScreen first.
CRect WindowRect(CWnd& w) {
  CRect r;
  w.GetWindowRect(&r);
  return r;
}

class ProgressBase : public ::testing::Test {
 protected:
  // The process id in the store's name keeps test programs running side by side apart. The
  // variable is set before the application exists and cleared only after it is gone, so all its
  // profile access falls in between.
  void SetUp() override {
    AfxWinInit();
    store_ = std::filesystem::path(testing::TempDir()) / ("progress_registry_" + std::to_string(::getpid()));
    std::filesystem::remove(store_);
    ::setenv("QN_REGISTRY_FILE", store_.c_str(), 1);
    app_ = std::make_unique<CWinApp>("progress_tests");
    app_->SetRegistryKey("Tests");
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 100, 100, 600, 400, nullptr, nullptr));
  }
  void TearDown() override {
    owner_.DestroyWindow();
    app_.reset();
    ::unsetenv("QN_REGISTRY_FILE");
    std::filesystem::remove(store_);
    std::filesystem::remove(store_.string() + ".lock");
  }
  std::filesystem::path store_;
  std::unique_ptr<CWinApp> app_;
  CWnd owner_;
};

TEST_F(ProgressBase, ControlsLieLineAboveButtonAtTheRightBarToItsLeft) {
  Progress p(&owner_);
  ASSERT_TRUE(p.made);
  EXPECT_FALSE(p.GetStyle() & WS_VISIBLE) << "hidden until shown";
  EXPECT_EQ(p.GetDlgItem(CProgressWndBase::kTextId), &p.TextLine());
  EXPECT_EQ(p.GetDlgItem(CProgressWndBase::kBarId), &p.Bar());
  EXPECT_EQ(p.GetDlgItem(CProgressWndBase::kCancelId), &p.CancelButton());
  CString label;
  p.CancelButton().GetWindowText(label);
  EXPECT_STREQ(label, "Cancel");
  CString caption;
  p.GetWindowText(caption);
  EXPECT_STREQ(caption, "Working");
  // Four lines first, then one, so the second pass shows that a layout also shrinks what an
  // earlier one made larger.
  for (int lines : {4, 1}) {
    p.LayoutControls(lines, CProgressWndBase::kWidth);
    const CRect text = WindowRect(p.TextLine()), bar = WindowRect(p.Bar()), button = WindowRect(p.CancelButton());
    CRect client;
    p.GetClientRect(&client);
    p.ClientToScreen(&client);
    EXPECT_EQ(text.Width(), CProgressWndBase::kWidth) << lines;
    EXPECT_GT(text.Height(), 0) << lines;
    EXPECT_EQ(button.right, text.right) << lines << ": the button ends with the line";
    EXPECT_GT(button.top, text.bottom) << lines << ": below the line";
    EXPECT_LT(bar.right, button.left) << lines << ": the bar left of the button";
    EXPECT_EQ(bar.left, text.left) << lines;
    EXPECT_GT(bar.top, button.top) << lines << ": the bar within the button's height";
    EXPECT_LT(bar.bottom, button.bottom) << lines;
    // PtInRect leaves out the right and bottom edges, so the button's last point inside is one
    // less in each direction.
    EXPECT_TRUE(client.PtInRect(text.TopLeft()) && client.PtInRect(CPoint(button.right - 1, button.bottom - 1)))
        << lines << ": all inside the client area";
  }
  // The loop above ended with one line, so the four-line layout is applied anew before the height
  // is measured.
  const int fourLines = [&] {
    p.LayoutControls(4, CProgressWndBase::kWidth);
    return WindowRect(p).Height();
  }();
  p.LayoutControls(1, CProgressWndBase::kWidth);
  EXPECT_LT(WindowRect(p).Height(), fourLines) << "the window follows the line's height";
}

TEST_F(ProgressBase, ShowAndHideKeepTheStyleInStep) {
  Progress p(&owner_);
  ASSERT_TRUE(p.made);
  p.Show();
  EXPECT_TRUE(p.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(p.IsWindowVisible());
  p.Show();  // shown already: nothing
  EXPECT_TRUE(p.IsWindowVisible());
  p.Hide();
  EXPECT_FALSE(p.GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(p.IsWindowVisible());
  mfctest::Keep(mfctest::Picture(p.GetWidget()->window()), "progress_base.png");
}

// Each Progress lives in a block or loop pass of its own: its window is destroyed before the next
// one reads the profile.
TEST_F(ProgressBase, ThePlaceIsKeptAndAnOffScreenOneCentresOverTheOwner) {
  {
    Progress p(&owner_);
    p.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    p.SavePlace();
  }
  // The default of -1 comes back unsigned as a huge number, so a missing entry cannot pass for 30
  // or 40.
  EXPECT_EQ(app_->GetProfileInt("Settings", "X", -1), 30u);
  EXPECT_EQ(app_->GetProfileInt("Settings", "Y", -1), 40u);
  {
    Progress p(&owner_);
    EXPECT_EQ(WindowRect(p).TopLeft(), CPoint(30, 40)) << "the kept place";
  }
  const CPoint ownerCentre = WindowRect(owner_).CenterPoint();
  // Each place is just outside: with a screen of height h the rows run from 0 to h - 1, so y = h
  // is the first one below it, and x = -1 is one pixel too far left. The last case stores a good
  // place, 30,40, which must be ignored because keep is FALSE.
  struct Case {
    const char* what;
    int x, y;
    BOOL keep;
  } cases[] = {
      {"right of the screen", GetSystemMetrics(SM_CXSCREEN) + 5, 40, TRUE},
      {"below the screen", 30, GetSystemMetrics(SM_CYSCREEN), TRUE},
      {"left of the screen", -1, 40, TRUE},
      {"a window that keeps no place", 30, 40, FALSE},
  };
  for (const Case& c : cases) {
    app_->WriteProfileInt("Settings", "X", c.x);
    app_->WriteProfileInt("Settings", "Y", c.y);
    Progress p(&owner_, c.keep);
    // One pixel of slack, since halving an odd width or height rounds.
    EXPECT_NEAR(WindowRect(p).CenterPoint().x, ownerCentre.x, 1) << c.what;
    EXPECT_NEAR(WindowRect(p).CenterPoint().y, ownerCentre.y, 1) << c.what;
  }
}

}  // namespace
