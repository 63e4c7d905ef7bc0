// The edit: its window's styles, typing against program writes, colours
// from its GDI style through the host's reflection.
#include <string>

#include "ControlScreens.h"
#include "Edit.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

namespace {

using Edits = uxtest::ControlScreen;

// The window is reached through IOleWindow, and the result stays null when the control doesn't
// offer that interface. The interface reference is released here; the returned handle is only
// borrowed. The control itself must not be null.
HWND WindowOf(IUXControl* control) {
  HWND window = nullptr;
  IOleWindow* ole = nullptr;
  control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  if (ole) ole->GetWindow(&window);
  if (ole) ole->Release();
  return window;
}

// Only "plain" has handlers, so the call log can't pick up entries from the other edits. The rest
// each pair attributes with an edge value: a two-character password-char, an empty one, one
// without the NCE_PASSWORD style, and limits of 0 and -3.
constexpr const char* kEdits = R"(<dialog frame-size="0" width="400" height="200">
  <edit name="plain" left="10" top="10" width="150" height="24" onchange="fxtesthandlers::OnFirst"
        onupdatevalue="fxtesthandlers::OnText"/>
  <edit name="secret" left="10" top="40" width="150" height="24" style-ext="NCE_PASSWORD" password-char="#x"
        max-length="5"/>
  <edit name="keeps" left="10" top="70" width="150" height="24" style-ext="NCE_PASSWORD" password-char=""
        max-length="0"/>
  <edit name="unused" left="10" top="100" width="150" height="24" password-char="#" max-length="-3"/>
  <edit name="right" left="200" top="10" width="150" height="24" style="NCS_RIGHT" value="100"/>
  <edit name="off" left="200" top="40" width="150" height="24" state="NST_DISABLE" value="固定"/>
  </dialog>)";

TEST_F(Edits, AttributesBecomeWindowStyles) {
  ASSERT_NE(Open("edits", kEdits), nullptr);
  // password is what the control stores, shown is what its window reports, with 0 meaning
  // unmasked. They differ for "unused": '#' is stored, but without NCE_PASSWORD the window gets no
  // mask. "#x" keeps its first character and an empty string leaves '*'. Limits of 0 and -3 end up
  // the same as no max-length at all.
  struct Case {
    const char* name;
    char password;
    LRESULT shown;
    LRESULT limit;
    bool right;
  } cases[] = {
      {"plain", '*', 0, 0x7FFFFFFE, false},   {"secret", '#', '#', 5, false},
      {"keeps", '*', '*', 0x7FFFFFFE, false}, {"unused", '#', 0, 0x7FFFFFFE, false},
      {"right", '*', 0, 0x7FFFFFFE, true},
  };
  for (const Case& c : cases) {
    // The downcast relies on the edit element being implemented by CUXCtlEdit. A failed lookup
    // stays null through the cast, so the assert below still catches it.
    auto* edit = static_cast<CUXCtlEdit*>(Find<IUXCtlEdit>(c.name, IID_IUXCtlEdit));
    ASSERT_NE(edit, nullptr) << c.name;
    HWND window = WindowOf(edit);
    ASSERT_NE(window, nullptr) << c.name;
    EXPECT_EQ(edit->PasswordChar(), c.password) << c.name;
    EXPECT_EQ(SendMessage(window, 0x00D2 /*EM_GETPASSWORDCHAR*/, 0, 0), c.shown) << c.name;
    EXPECT_EQ(SendMessage(window, EM_GETLIMITTEXT, 0, 0), c.limit) << c.name;
    EXPECT_EQ((GetWindowLongPtrA(window, GWL_STYLE) & ES_RIGHT) != 0, c.right) << c.name;
  }
  char text[32] = {};
  GetWindowTextA(WindowOf(Find("right")), text, sizeof text);
  EXPECT_STREQ(text, "100") << "the window shows the value";
}

TEST_F(Edits, TypingFiresOnChangeWhileProgramWritesDoNot) {
  ASSERT_NE(Open("edits", kEdits), nullptr);
  IUXControl* plain = Find("plain");
  ASSERT_NE(plain, nullptr);
  HWND window = WindowOf(plain);
  // Writes and reads are crossed on purpose: this one passes true and is read back without it, the
  // next does the reverse.
  PutText(plain, "12.5", true);
  char text[32] = {};
  GetWindowTextA(window, text, sizeof text);
  EXPECT_STREQ(text, "12.5");
  EXPECT_EQ(Calls(), "OnText(12.5);") << "a program write updates the value, no onchange";
  EXPECT_EQ(Text(plain), "12.5") << "Text and Value are one";
  PutText(plain, "7");
  EXPECT_EQ(Text(plain, true), "7");
  // Clears the entries of the program writes, so the exact comparison below covers keystrokes
  // alone.
  ResetCalls();

  QWidget* widget = WidgetOf(window);
  widget->setFocus();
  // The caret must stand after the "7", or the typed digits would not give "750".
  QTest::keyClick(widget, Qt::Key_End);
  QTest::keyClicks(widget, "50");
  EXPECT_EQ(Text(plain, true), "750");
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(plain));
  // Each key logs the value update first and onchange second; onchange receives the control's
  // pointer as a decimal number.
  EXPECT_EQ(Calls(), "OnText(75);OnFirst(" + sender + ");OnText(750);OnFirst(" + sender + ");");

  // A paste far longer than 4 KB is kept whole.
  const std::string paste(6000, '9');
  // With nothing selected, the text goes in at the caret: 3 + 6000 = 6003 characters.
  SendMessage(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(paste.c_str()));
  EXPECT_EQ(Text(plain, true).size(), 6003u);

  MSG key{};
  key.hwnd = window;
  key.message = WM_KEYDOWN;
  key.wParam = VK_LEFT;
  // S_FALSE reports the key as not consumed.
  EXPECT_EQ(plain->PreTranslateMsg(&key), S_FALSE) << "the arrows are the window's";
}

TEST_F(Edits, ColoursComeFromTheStyleThroughTheHost) {
  ASSERT_NE(Open("edits", kEdits), nullptr);
  // Colour requests go to the parent window, as in Win32, so they are sent to the host with the
  // edit's handle in LPARAM.
  HWND host = uxtest::HostOf(dialog_);
  struct Case {
    const char* name;
    // A disabled edit asks with WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT.
    UINT request;
    COLORREF background;
  } cases[] = {
      {"plain", WM_CTLCOLOREDIT, RGB(255, 255, 255)},  // "edit" normal: the cell colour
      {"off", WM_CTLCOLORSTATIC, RGB(226, 231, 240)},  // disabled: the face colour
  };
  for (const Case& c : cases) {
    HWND window = WindowOf(Find(c.name));
    CDC dc;
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(host, c.request, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(window)));
    ASSERT_NE(brush, nullptr) << c.name;
    // The brush fills the empty area and the DC's background colour lies behind the glyphs, so
    // both must match.
    EXPECT_EQ(CBrush::FromHandle(brush)->m_color, c.background) << c.name;
    EXPECT_EQ(dc.GetBkColor(), c.background) << c.name;
  }
  CDC dc;
  SendMessage(host, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
              reinterpret_cast<LPARAM>(WindowOf(Find("plain"))));
  EXPECT_EQ(dc.GetTextColor(), RGB(24, 30, 44)) << "the style's text colour";
  EXPECT_FALSE(IsWindowEnabled(WindowOf(Find("off"))));
}

}  // namespace
