/*
 * Checks the window tree: creation and destruction order, geometry, focus, filtering of posted
 * messages, and which window becomes active when the active one goes. The window procedures write
 * what they receive into file-level logs, and the tests compare these with the expected sequence,
 * clearing them just before the step under test so that set-up messages do not count. Flags at
 * file level let a test change how the logging procedure answers. Activation is a table of cases
 * run through one test body, where the order in which windows are shown matters because it decides
 * which was active last.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/window.h"

namespace {

// Filled by Proc in the order messages arrive. It outlives a single test, as do the two settings
// below, so SetUp resets all three.
std::vector<std::string> g_log;
// While true, Proc answers WM_CREATE with -1, which makes CreateWindowExA destroy the new window
// and return null.
bool g_refuseCreate = false;
// The smallest width Proc reports for every window of its class, children included; 0 sets no
// limit.
int g_minWidth = 0;

// Titles longer than 63 characters come back cut, since the buffer also holds the terminator. The
// logs identify windows by this text, so windows in one test need different titles.
std::string Name(HWND h) {
  char text[64];
  GetWindowTextA(h, text, sizeof text);
  return text;
}

LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_NCCREATE: g_log.push_back("nccreate"); break;
    case WM_CREATE:
      g_log.push_back("create " + Name(h));
      // Returns before DefWindowProcA, whose own answer would let the creation go on. The log
      // entry is already written by then.
      if (g_refuseCreate) return -1;
      break;
    case WM_SIZE: g_log.push_back("size " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l))); break;
    case WM_MOVE: g_log.push_back("move"); break;
    case WM_DESTROY: g_log.push_back("destroy " + Name(h)); break;
    case WM_NCDESTROY: g_log.push_back("ncdestroy " + Name(h)); break;
    // Only the width is set; the minimum height stays as the sender filled it in. The record is
    // the sender's own, so writing through the pointer is the answer.
    case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize.x = g_minWidth; break;
    default: break;
  }
  return DefWindowProcA(h, msg, w, l);
}

// Registers the class once for the whole suite, while the shared state is reset before each test.
// There is no TearDown: a test destroys its own windows, or they could still be candidates for
// activation in a later one.
class TreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &Proc;
    cls.lpszClassName = "TreeTestClass";
    RegisterClassA(&cls);
  }
  void SetUp() override {
    g_log.clear();
    g_refuseCreate = false;
    g_minWidth = 0;
  }
};

TEST_F(TreeTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = CreateWindowExA(0, "treetestclass", "top", 0x00CF0000, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr) << "class names fold case";
  EXPECT_EQ(g_log, (std::vector<std::string>{"nccreate", "create top", "size 100x50", "move"}));
  // For a child window the menu argument carries the control id, here 7, which GetDlgItem and
  // GetDlgCtrlID then use.
  HWND child = CreateWindowExA(0, "TreeTestClass", "child", WS_TREE_CHILD | WS_TREE_VISIBLE, 5, 5, 10, 10, top,
                               reinterpret_cast<HMENU>(intptr_t{7}), nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetDlgItem(top, 7), child);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
  ShowWindow(top, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  g_log.clear();
  DestroyWindow(top);
  // WM_DESTROY goes down the tree, parent first, while WM_NCDESTROY comes back up, child first. A
  // parent can therefore still reach its children in WM_DESTROY but not in WM_NCDESTROY.
  EXPECT_EQ(g_log, (std::vector<std::string>{"destroy top", "destroy child", "ncdestroy child", "ncdestroy top"}));
  EXPECT_FALSE(IsWindow(child));
  g_refuseCreate = true;
  EXPECT_EQ(CreateWindowExA(0, "TreeTestClass", "no", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "no", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "TreeTestClass", "orphan", WS_TREE_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr)
      << "a child needs a parent";
}

// The steps build on one another: the sizes, the minimum width and the focus left by one are the
// starting point of the next.
TEST_F(TreeTest, GeometryLimitsAndCoordinates) {
  HWND top = CreateWindowExA(0, "TreeTestClass", "top", 0x00CF0000, 100, 200, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "TreeTestClass", "child", WS_TREE_CHILD, 10, 20, 30, 40, top, nullptr, nullptr, nullptr);
  POINT p{1, 2};
  // The offsets of the window and its parent add up with no frame in between: x = 100 + 10 + 1 =
  // 111 and y = 200 + 20 + 2 = 222. Going back through top alone takes off 100 and leaves 11.
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 222);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  g_minWidth = 250;
  g_log.clear();
  // Asks for 100x100 and gets 250x100. SWP_NOMOVE makes the zero position ignored, so no "move" is
  // logged.
  SetWindowPos(top, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT r{};
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, 250) << "WM_GETMINMAXINFO limits the size";
  EXPECT_EQ(g_log, (std::vector<std::string>{"size 250x100"}));
  SetWindowPos(top, nullptr, 0, 0, 250, 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(g_log.size(), 1u) << "nothing changed, nothing sent";
  // A maximised child fills its parent's client area, so its width becomes the 250 that top has
  // just been given.
  ShowWindow(child, SW_MAXIMIZE);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 250);
  EXPECT_TRUE(IsZoomed(child));
  ShowWindow(child, SW_RESTORE);
  GetWindowRect(child, &r);
  // g_minWidth is still 250 here, yet restoring is expected to bring back 30: the limit must not
  // widen the saved size.
  EXPECT_EQ(r.right - r.left, 30) << "restored to the size before";
  SetWindowTextA(top, "renamed");
  EXPECT_EQ(Name(top), "renamed");
  EXPECT_EQ(FindWindowA("TreeTestClass", "renamed"), top);
  // SetFocus returns the window that had the focus before, and none had it. Giving it to a child
  // also activates the top-level window around it, as the check on GetActiveWindow shows.
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(GetActiveWindow(), top);
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
  // Null is also what a successful call returns when nothing had the focus, so only the GetFocus
  // check after it proves the refusal.
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_EQ(GetFocus(), nullptr) << "nor takes it";
  EnableWindow(child, TRUE);
  // The owner of a modal dialog is disabled: a window inside it asking for
  // the focus (a late message of the owner's) neither takes it nor
  // activates the owner over the dialog.
  HWND dialog = CreateWindowExA(0, "TreeTestClass", "dialog", 0, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
  // The child itself stays enabled; it is refused because a window above it is disabled. The
  // dialog is owned by top and not its child, so it can still take the focus.
  EnableWindow(top, FALSE);
  SetFocus(dialog);
  ASSERT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_EQ(GetFocus(), dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EnableWindow(top, TRUE);
  SetFocus(child);
  EXPECT_EQ(GetActiveWindow(), top) << "enabled again, it takes the focus";
  DestroyWindow(dialog);
  DestroyWindow(top);
}

}  // namespace

namespace {

// Logs nothing, so the filter test leaves g_log alone.
LRESULT Quiet(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(h, msg, w, l); }

}  // namespace

TEST(TreeFilter, AWindowFilterTakesTheMessagesOfItsDescendants) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = &Quiet;
  cls.lpszClassName = "TreeFilterClass";
  RegisterClassA(&cls);
  HWND top = CreateWindowExA(0, "TreeFilterClass", "top", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "TreeFilterClass", "child", WS_TREE_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  HWND grandchild =
      CreateWindowExA(0, "TreeFilterClass", "grandchild", WS_TREE_CHILD, 0, 0, 2, 2, child, nullptr, nullptr, nullptr);
  HWND other = CreateWindowExA(0, "TreeFilterClass", "other", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && child && grandchild && other);
  MSG msg;
  // Empties the thread's queue, so that the three posts below are all it holds.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  PostMessage(other, WM_USER + 1, 0, 0);
  PostMessage(grandchild, WM_USER + 2, 0, 0);
  PostMessage(child, WM_USER + 3, 0, 0);
  // The post to other is the oldest but is skipped and stays queued. The two for the family come
  // out in the order they were posted, not by their depth in the tree.
  ASSERT_TRUE(PeekMessage(&msg, top, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, grandchild);
  ASSERT_TRUE(PeekMessage(&msg, top, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child);
  EXPECT_FALSE(PeekMessage(&msg, top, 0, 0, PM_REMOVE)) << "a window outside the family is not taken";
  // The one message left has exactly this number but belongs to other, so the range matches and
  // the window does not.
  EXPECT_FALSE(PeekMessage(&msg, child, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  PostQuitMessage(3);
  // Removing it matters beyond this check: a quit left pending would reach the next unfiltered
  // read on this thread.
  ASSERT_TRUE(PeekMessage(&msg, child, 0, 0, PM_REMOVE)) << "WM_QUIT passes every filter";
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_FALSE(TranslateMessage(&msg));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, other);
  DestroyWindow(other);
  DestroyWindow(top);
}

namespace {

// Who hears which activation message, in order: "on <window>" for
// WM_NCACTIVATE/WM_ACTIVATE turning it active (with the window it took the
// activation from), "off <window>" for both turning it inactive.
std::vector<std::string> g_activation;

// Gives a missing window the same word the case table uses, so that both compare as plain strings.
std::string NameOrNone(HWND h) { return h ? Name(h) : "none"; }

// The high word of WM_ACTIVATE's wParam tells whether the window is minimised, so only the low
// word may decide between on and off. A pop-up losing the activation to its owner logs "nc off
// popup", then "off popup / owner".
LRESULT ActivationProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_NCACTIVATE) g_activation.push_back((w ? "nc on " : "nc off ") + Name(h));
  if (msg == WM_ACTIVATE)
    g_activation.push_back((LOWORD(w) ? "on " : "off ") + Name(h) + " / " +
                           NameOrNone(reinterpret_cast<HWND>(l)));
  return DefWindowProcA(h, msg, w, l);
}

// The windows of one case: an owner, the pop-up it owns and another
// top-level window, each shown (and so activated) in that order but for
// what the case leaves out.
struct ActivationCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  bool owned;         // the active pop-up has an owner
  bool other;         // another top-level window is shown before the pop-up
  // Read only when owned is true.
  bool ownerEnabled;  // false: a modal loop disabled the owner
  // Needs owned to be true and leaving to be Destroyed; the other ways of leaving act on the
  // pop-up alone.
  bool ownerGoes;     // the owner is destroyed, taking its pop-up along
  // "popup" stands for a pop-up that keeps the activation, in which case no message at all is
  // expected.
  const char* active;  // the window active afterwards ("none" for none)
  // How the pop-up (or its owner) leaves: destroyed, or the pop-up hidden
  // (SW_HIDE or SetWindowPos with SWP_HIDEWINDOW) or minimised.
  enum Leaving { Destroyed, Hidden, HiddenByPosition, Minimised } leaving = Destroyed;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of ActivationCase;
// without it a failure would print the raw bytes of the case.
void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.name; }

class Activation : public ::testing::TestWithParam<ActivationCase> {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &ActivationProc;
    cls.lpszClassName = "ActivationTestClass";
    RegisterClassA(&cls);
  }
  // IsWindow is asked each time because destroying the owner also destroys the pop-up later in the
  // list. The log is cleared last, since these destructions write to it too.
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    g_activation.clear();
  }
  // Makes a window that is still hidden; it becomes active only when the test shows it. The handle
  // is noted at once, so TearDown cleans up even if an assertion ends the test early.
  HWND Top(const char* name, HWND owner) {
    HWND h = CreateWindowExA(0, "ActivationTestClass", name, 0x00CF0000, 0, 0, 100, 50, owner, nullptr, nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  std::vector<HWND> made_;
};

TEST_P(Activation, DestroyingOrHidingTheActiveWindowActivatesItsOwnerOrTheLastActiveOtherWindow) {
  const ActivationCase& c = GetParam();
  HWND other = c.other ? Top("other", nullptr) : nullptr;
  // Showing other first and the owner second makes the owner the more recently active of the two.
  // A case that expects "other" despite an owner thus proves that the owner was passed over, not
  // merely older.
  if (other) ShowWindow(other, SW_SHOW);
  HWND owner = c.owned ? Top("owner", nullptr) : nullptr;
  if (owner) ShowWindow(owner, SW_SHOW);
  HWND popup = Top("popup", owner);
  ASSERT_TRUE(popup && (!c.other || other) && (!c.owned || owner));
  ShowWindow(popup, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), popup);
  if (owner && !c.ownerEnabled) EnableWindow(owner, FALSE);
  g_activation.clear();
  const bool stays = c.leaving != ActivationCase::Destroyed;
  if (c.leaving == ActivationCase::Hidden) ShowWindow(popup, SW_HIDE);
  // The activation has to move on even though SWP_NOACTIVATE is given, and the zero position and
  // size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  if (c.leaving == ActivationCase::HiddenByPosition)
    SetWindowPos(popup, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (c.leaving == ActivationCase::Minimised) ShowWindow(popup, SW_MINIMIZE);
  if (stays) {
    EXPECT_TRUE(IsWindow(popup));
    // A minimised window still counts as visible; both ways of hiding clear that.
    EXPECT_EQ(IsWindowVisible(popup), c.leaving == ActivationCase::Minimised);
  } else {
    DestroyWindow(c.ownerGoes ? owner : popup);
    EXPECT_FALSE(IsWindow(popup));
  }
  EXPECT_EQ(NameOrNone(GetActiveWindow()), c.active);
  // The pop-up hears that it lost the activation while it is still a
  // window, then the window that takes it over hears it is active. A
  // pop-up that keeps it hears nothing.
  std::vector<std::string> expected;
  // With "owner" the full list is "nc off popup", "off popup / owner", "nc on owner", "on owner /
  // popup". With "none" only the first two lines are built, the second ending in "none", and with
  // "popup" the list stays empty.
  if (std::string(c.active) != "popup") expected = {"nc off popup", "off popup / " + std::string(c.active)};
  if (std::string(c.active) != "none" && std::string(c.active) != "popup")
    expected.insert(expected.end(), {"nc on " + std::string(c.active), "on " + std::string(c.active) + " / popup"});
  EXPECT_EQ(g_activation, expected);
  if (stays && owner && !c.ownerEnabled) {
    // The modal loop that disabled the owner ends: the owner is enabled
    // again and takes the activation when the pop-up goes.
    EnableWindow(owner, TRUE);
    // The other window is still shown in the cases that get here, so this also proves that an
    // enabled owner is preferred to it.
    DestroyWindow(popup);
    EXPECT_EQ(NameOrNone(GetActiveWindow()), "owner");
  }
}

// The values follow the order of the fields: owned, other, ownerEnabled, ownerGoes, then the
// window active afterwards. A row without a last value uses Destroyed.
INSTANTIATE_TEST_SUITE_P(
    Tree, Activation,
    ::testing::Values(ActivationCase{"OwnerTakesIt", true, true, true, false, "owner"},
                      ActivationCase{"OwnerAloneTakesIt", true, false, true, false, "owner"},
                      ActivationCase{"NoOwnerTheOtherWindowTakesIt", false, true, true, false, "other"},
                      ActivationCase{"NoOwnerAndNoOtherWindowNoneIsActive", false, false, true, false, "none"},
                      ActivationCase{"ADisabledOwnerIsPassedOver", true, true, false, false, "other"},
                      ActivationCase{"ADisabledOwnerAloneLeavesNone", true, false, false, false, "none"},
                      ActivationCase{"AnOwnerThatGoesIsPassedOver", true, true, true, true, "other"},
                      ActivationCase{"HiddenTheOwnerTakesIt", true, true, true, false, "owner", ActivationCase::Hidden},
                      ActivationCase{"HiddenWithoutAnOwnerTheOtherWindowTakesIt", false, true, true, false, "other",
                                     ActivationCase::Hidden},
                      ActivationCase{"HiddenAloneNoneIsActive", false, false, true, false, "none", ActivationCase::Hidden},
                      // A modal dialog hidden as its loop ends, its owner
                      // still disabled: it keeps the activation until it
                      // goes, when the owner takes it.
                      ActivationCase{"HiddenOverADisabledOwnerItKeepsIt", true, true, false, false, "popup",
                                     ActivationCase::Hidden},
                      // Hidden by its position or minimised, the active
                      // window hands the activation on as SW_HIDE does.
                      ActivationCase{"HiddenByPositionTheOwnerTakesIt", true, true, true, false, "owner",
                                     ActivationCase::HiddenByPosition},
                      ActivationCase{"HiddenByPositionWithoutAnOwnerTheOtherWindowTakesIt", false, true, true, false,
                                     "other", ActivationCase::HiddenByPosition},
                      ActivationCase{"HiddenByPositionOverADisabledOwnerItKeepsIt", true, true, false, false, "popup",
                                     ActivationCase::HiddenByPosition},
                      ActivationCase{"MinimisedTheOwnerTakesIt", true, true, true, false, "owner",
                                     ActivationCase::Minimised},
                      ActivationCase{"MinimisedWithoutAnOwnerTheOtherWindowTakesIt", false, true, true, false, "other",
                                     ActivationCase::Minimised},
                      ActivationCase{"MinimisedAloneNoneIsActive", false, false, true, false, "none",
                                     ActivationCase::Minimised}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) { return std::string(info.param.name); });

// The hidden window is both the pop-up's owner and more recently active than shown, so it would
// win on either ground if visibility were not checked. That is why it is shown and hidden again
// before the pop-up appears.
TEST_F(TreeTest, AHiddenWindowIsNotActivatedWhenTheActiveOneGoes) {
  HWND hidden = CreateWindowExA(0, "TreeTestClass", "hidden", 0x00CF0000, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND shown = CreateWindowExA(0, "TreeTestClass", "shown", 0x00CF0000, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND popup = CreateWindowExA(0, "TreeTestClass", "popup", 0x00CF0000, 0, 0, 10, 10, hidden, nullptr, nullptr, nullptr);
  ShowWindow(shown, SW_SHOW);
  ShowWindow(hidden, SW_SHOW);
  ShowWindow(hidden, SW_HIDE);
  ShowWindow(popup, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), shown) << "the hidden owner is passed over for the window shown";
  // Leaves the hidden window as the last one of this test; it is enabled, so only its being hidden
  // keeps it from being activated.
  DestroyWindow(shown);
  EXPECT_EQ(GetActiveWindow(), nullptr) << "a hidden window is never activated";
  DestroyWindow(hidden);
}

}  // namespace
