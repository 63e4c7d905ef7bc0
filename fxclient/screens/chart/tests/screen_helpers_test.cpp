// The handlers' shared engine operations on screens of the real engine.
#include "ChartScreen.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ScreenHelpers.h"

namespace {

using ScreenHelpers = charttest::ChartScreen;

// Three screens, one inside the other: the dialog, owner and bar. Each has controls with names
// found nowhere else, so a hit shows how far a search has climbed.
constexpr const char* kNested =
    "<dialog frame-size=\"0\" width=\"400\" height=\"300\">"
    "<cell name=\"outerCell\" left=\"0\" top=\"0\" width=\"40\" height=\"20\"/>"
    "<export name=\"owner\" left=\"0\" top=\"40\" width=\"300\" height=\"200\">"
    "<cell name=\"ownerCell\" left=\"0\" top=\"0\" width=\"40\" height=\"20\"/>"
    "<export name=\"bar\" left=\"0\" top=\"40\" width=\"200\" height=\"100\">"
    "<button name=\"code\" left=\"0\" top=\"0\" width=\"80\" height=\"24\" text=\"USD/JPY\" value=\"USD/JPY\"/>"
    "<button name=\"second\" left=\"90\" top=\"0\" width=\"80\" height=\"24\"/>"
    "</export>"
    "</export>"
    "</dialog>";

TEST_F(ScreenHelpers, ControlsAreFoundUpTheScreenTree) {
  ASSERT_NE(Open("nested", kNested), nullptr);
  IUXControl* bar = In(Find("owner"), "bar");
  ASSERT_NE(bar, nullptr);
  IUXControl* code = In(bar, "code");
  ASSERT_NE(code, nullptr);
  // From a control: its own screen, then the screen enclosing its gate.
  struct Case {
    // From code, second lies in the same screen and ownerCell one screen up. From a gate the
    // search covers the gate's own content as well, as bar finding code shows, and then goes
    // outward.
    IUXControl* from;
    const char* name;
  } cases[] = {{code, "second"},
               {code, "ownerCell"},
               {In(Find("owner"), "ownerCell"), "outerCell"},
               {bar, "code"},
               {bar, "ownerCell"},
               {Find("owner"), "outerCell"}};
  for (const Case& c : cases) {
    IUXControl* found = nullptr;
    EXPECT_EQ(scrchart::FindControlUpward(c.from, &found, c.name), 1) << c.name;
    EXPECT_NE(found, nullptr) << c.name;
    // The found control comes with a reference that the caller must release.
    if (found) found->Release();
  }
  IUXControl* none = nullptr;
  // A name that no level holds gives 0 and leaves the pointer null; a null start gives 0 as well.
  EXPECT_EQ(scrchart::FindControlUpward(code, &none, "nowhere"), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(scrchart::FindControlUpward(nullptr, &none, "code"), 0);
  IUXGateWay* top = nullptr;
  ASSERT_EQ(scrchart::FindTopGate(code, &top), 1);
  IUXGateWay* again = nullptr;
  // Starting from the top gate itself fails instead of returning the same gate again.
  EXPECT_EQ(scrchart::FindTopGate(top, &again), 0) << "the top gate has none above it";
  top->Release();
}

TEST_F(ScreenHelpers, ACodeButtonIsCopiedToItsOwnerWithItsIconPath) {
  ASSERT_NE(Open("nested", kNested), nullptr);
  IUXControl* owner = Find("owner");
  IUXControl* code = In(In(owner, "bar"), "code");
  ASSERT_NE(code, nullptr);
  // The target is not bar, the gate holding the button, but owner, the gate around bar.
  EXPECT_EQ(scrchart::CopyCodeToOwner(code, 1), 1);
  EXPECT_EQ(Text(owner, true), "USD/JPY");
  EXPECT_EQ(Text(owner), "USD/JPY");
  // The slash of the pair becomes an underscore, since it would otherwise split the file name:
  // USD/JPY gives USD_JPY.ico.
  EXPECT_EQ(scrchart::ControlText(owner, &IUXControl::get_ExtraData), "Res\\code\\USD_JPY.ico");
  // A null control still returns 1, so the result does not tell whether anything was copied.
  EXPECT_EQ(scrchart::CopyCodeToOwner(nullptr, 0), 1);
}

TEST_F(ScreenHelpers, AControlAndItsChildrenAreEnabledTogether) {
  ASSERT_NE(Open("nested", kNested), nullptr);
  IUXControl* bar = In(Find("owner"), "bar");
  IUXControl* first = nullptr;
  ASSERT_EQ(scrchart::GetFirstChildControl(bar, &first), 1);
  EXPECT_EQ(first, In(bar, "code"));
  // The pointer is compared before its reference is given back.
  first->Release();
  IUXControl* none = nullptr;
  EXPECT_EQ(scrchart::GetFirstChildControl(In(bar, "code"), &none), 0);
  // The first argument is the wanted state: 0 sets the state bit 0x1 on bar and both its buttons,
  // 1 clears it on all three.
  scrchart::EnableControlTree(0, bar);
  for (IUXControl* c : {bar, In(bar, "code"), In(bar, "second")}) EXPECT_EQ(c->IsState(0x1), S_OK);
  scrchart::EnableControlTree(1, bar);
  for (IUXControl* c : {bar, In(bar, "code"), In(bar, "second")}) EXPECT_NE(c->IsState(0x1), S_OK);
}

TEST_F(ScreenHelpers, ScreensOpenFromTheClientFolder) {
  WriteFile("scr/child.zsx", "<dialog frame-size=\"0\" name=\"child\" width=\"100\" height=\"80\"/>");
  ASSERT_NE(Open("nested", kNested), nullptr);
  IUnknown* frame = nullptr;
  EXPECT_EQ(scrchart::OpenScreenFrame(&frame, "scr\\child.zsx", nullptr), 1);
  ASSERT_NE(frame, nullptr);
  IUXWndDialog* dialog = nullptr;
  frame->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
  if (dialog) {
    // The opened screen is ended through its dialog interface before the frame reference is
    // dropped.
    dialog->EndDialogEx(IDCANCEL);
    dialog->Release();
  }
  frame->Release();
  EXPECT_EQ(scrchart::OpenScreenFrame(&frame, "scr\\missing.zsx", nullptr), 0);
}

using charttest::ChartScreen;

TEST(DateText, SlashDatesAndTodayForNoDate) {
  int today = 0;
  // Today's date is the expected text for values that hold no full date.
  scrchart::TodayDate(&today);
  EXPECT_EQ(scrchart::FormatDateSlash(19700801), "1970/08/01");
  EXPECT_EQ(scrchart::FormatDateSlash(20261230), "2026/12/30");
  // The last two digits are the day: 19700801 has day 01 and is formatted, 19700800 has day 00 and
  // falls back to today, just as 0 does.
  EXPECT_EQ(scrchart::FormatDateSlash(19700800), scrchart::FormatDateSlash(today));
  EXPECT_EQ(scrchart::FormatDateSlash(0), scrchart::FormatDateSlash(today));
}

}  // namespace
