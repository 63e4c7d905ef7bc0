// The shaded button control: made through the factory table, its stored
// properties and alignment codes, check and radio logic with the mouse and
// the keyboard, tooltips, and its drawing states in offscreen pictures.
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNButtonCtrl.h"
#include "platform/mfc/app.h"
#include "platform/mfc/styles.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "qntest/PicturePath.h"

namespace {

QNTEST_QT_APPLICATION();

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Gives each test a host window, a registry file of its own and a hook that records message boxes
// and answers OK, so that no test waits for a dialog.
class Button : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side from sharing one store; a file left
    // by an earlier process with the same id is removed next.
    store = std::filesystem::path(testing::TempDir()) / ("qnbutton_registry_" + std::to_string(::getpid()));
    std::filesystem::remove(store);
    setenv("QN_REGISTRY_FILE", store.c_str(), 1);
    previousHook = platform::SetMessageBoxHook([](HWND, const std::string& text, const std::string&, UINT) {
      Boxes().push_back(text);
      return IDOK;
    });
    Boxes().clear();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 300, nullptr, nullptr));
  }
  void TearDown() override {
    // The controls are children of host, so they are released while it still exists.
    for (CQNButtonCtrl* control : made) control->Release();
    host.DestroyWindow();
    platform::SetMessageBoxHook(previousHook);
    unsetenv("QN_REGISTRY_FILE");
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + ".lock");  // the store's lock file beside it
  }
  // The hook captures nothing and reaches the list through this static function. The list outlives
  // a test, which is why SetUp empties it.
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
  // Stored properties go in before the window is created, because creation turns the default
  // alignment into flags and renders a stored pattern at the window's size. The id grows with
  // made, so the controls of a test differ. EXPECT is used since ASSERT cannot return from a
  // function with a result.
  CQNButtonCtrl* Make(DWORD style = 0, CRect rect = CRect(10, 10, 130, 42), const char* caption = "OK",
                      const CPropertyBag* stored = nullptr) {
    auto* control = new CQNButtonCtrl;
    if (stored) control->LoadProperties(*stored);
    control->SetText(caption);
    EXPECT_TRUE(control->CreateControl(&host, rect, 100 + UINT(made.size()), WS_CHILD | WS_VISIBLE | style));
    made.push_back(control);
    return control;
  }
  // The control's drawing for the item state, as a picture of its size.
  static QImage Draw(CQNButtonCtrl* control, UINT state) {
    CRect rect;
    control->GetClientRect(&rect);
    QImage image(rect.Width(), rect.Height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    CDC dc;
    dc.AttachImage(&image);
    DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, state, control->m_hWnd, &dc, rect, 0};
    control->DrawItem(&dis);
    // Takes the image off the device before it is returned, so dc keeps no pointer to it.
    dc.AttachImage(nullptr);
    return image;
  }
  static QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
  static QRgb FaceAt(const CQNPaletteDib& face, int x, int y) {
    // Here y counts from the top but StoredPixel counts from the bottom: in a face 32 high, y 8 is
    // stored row 23. The entry holds blue, green, red.
    const BYTE* e = face.PaletteEntry(face.StoredPixel(x, face.Height() - 1 - y));
    return qRgb(e[2], e[1], e[0]);
  }
  static int Count(const QImage& image, QRgb colour, QRect* box = nullptr) {
    int n = 0;
    QRect found;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour) {
          ++n;
          found = found.united(QRect(x, y, 1, 1));
        }
    if (box) *box = found;
    return n;
  }

  std::filesystem::path store;
  platform::MessageBoxHook previousHook = nullptr;
  CWnd host;
  // Each entry holds one reference that TearDown releases; a test that creates a control without
  // Make has to add it here or release it itself.
  std::vector<CQNButtonCtrl*> made;
};

TEST_F(Button, MadeThroughTheFactoryTable) {
  void* object = nullptr;
  // Nothing is registered in the fresh store yet, so the later success is due to DllRegisterServer
  // alone.
  EXPECT_EQ(CoCreateInstance(CLSID_QNButtonCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object),
            REGDB_E_CLASSNOTREG);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  CLSID clsid;
  ASSERT_TRUE(CLSIDFromProgID("QNButton.QNButtonCtrl.1", &clsid));
  EXPECT_EQ(clsid, CLSID_QNButtonCtrl);
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), S_OK);
  // The pointer was asked for as IDispatch, so the void pointer may only be cast back to that
  // type; the control is reached from there by further casts.
  auto* dispatch = static_cast<IDispatch*>(object);
  const std::pair<const char*, DISPID> names[] = {{"AlignType", 1}, {"IAlignType", 2}, {"ShadeType", 3},
                                                  {"Flat", 4},      {"SetShade", 5},   {"SetOverRoll", 17},
                                                  {"Refresh", -550}, {"Caption", -518}};
  for (auto [name, id] : names) {
    DISPID found = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(name, &found), S_OK) << name;
    EXPECT_EQ(found, id) << name;
  }
  auto* control = dynamic_cast<CQNButtonCtrl*>(static_cast<COleControl*>(dispatch));
  ASSERT_NE(control, nullptr);
  const std::vector<CLSID> pages{CLSID_QNButtonPropPage, CLSID_CFontPropPage, CLSID_CColorPropPage};
  EXPECT_EQ(control->GetPropPages(), pages);
  void* factory = nullptr;
  EXPECT_EQ(DllGetClassObject(CLSID_QNButtonCtrl, IID_IClassFactory, &factory), S_OK);
  EXPECT_NE(factory, nullptr);
  // This control is not in made, so its reference is given back here.
  dispatch->Release();

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_FALSE(CLSIDFromProgID("QNButton.QNButtonCtrl.1", &clsid));
  EXPECT_EQ(CoCreateInstance(CLSID_QNButtonCtrl, nullptr, 1, IID_IDispatch, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(DllUnregisterServer(), SELFREG_E_TYPELIB) << "no type library left to remove";
}

TEST_F(Button, AlignmentCodesAndChangeNotification) {
  // No window is created, so the codes are turned into flags without one.
  auto* control = new CQNButtonCtrl;
  made.push_back(control);
  std::vector<DISPID> changed;
  control->AdvisePropertyNotify([&changed](DISPID id) { changed.push_back(id); });
  // The code written and the flags read back: 1 gives 36, 2 gives 38, and the other values tried
  // give 37, centred. Even 36 gives 37, because a put takes codes and not flags.
  const std::pair<LONG, LONG> codes[] = {{1, 36}, {2, 38}, {0, 37}, {3, 37}, {36, 37}, {-1, 37}};
  for (auto [code, flags] : codes) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = code;
    DISPPARAMS params{&value, 1};
    ASSERT_EQ(control->Invoke(dispidAlignType, DISPATCH_PROPERTYPUT, &params, nullptr), S_OK);
    VARIANT read;
    ASSERT_EQ(control->Invoke(dispidAlignType, DISPATCH_PROPERTYGET, nullptr, &read), S_OK);
    EXPECT_EQ(read.lVal, flags) << code;
  }
  // The last three writes leave the flags at 37 as they were, yet each one notifies.
  EXPECT_EQ(changed.size(), std::size(codes));
  changed.clear();
  control->ShadeType(4);
  control->Flat(TRUE);
  control->IAlignType(2);
  EXPECT_EQ(changed, (std::vector<DISPID>{dispidShadeType, dispidFlat, dispidIAlignType}));
  EXPECT_TRUE(control->IsModified());
  control->SetTextAlign(1);
  EXPECT_EQ(control->AlignType(), 36);
  EXPECT_EQ(changed.size(), 3u) << "the method does not notify";
}

TEST_F(Button, StoredPropertiesAndTheirDefaults) {
  CQNButtonCtrl* fresh = Make();
  EXPECT_EQ(fresh->AlignType(), 37) << "the stored default 1 becomes centred at creation";
  CPropertyBag bag;
  ASSERT_TRUE(fresh->SaveProperties(&bag));
  EXPECT_EQ(std::get<LONG>(bag["_Version"]), 0x10000);
  EXPECT_EQ(std::get<LONG>(bag["Flat"]), 0);
  EXPECT_EQ(std::get<LONG>(bag["AlignType"]), 37);
  EXPECT_EQ(std::get<LONG>(bag["ShadeType"]), 0);
  EXPECT_EQ(std::get<LONG>(bag["BACKCOLOR"]), LONG(GetSysColor(COLOR_BTNTEXT))) << "the caption's colour";
  EXPECT_EQ(std::get<LONG>(bag["FORECOLOR"]), LONG(GetSysColor(COLOR_BTNFACE))) << "the face's colour";
  EXPECT_EQ(std::get<std::string>(bag["Caption"]), "OK");

  // Values unlike the defaults, with two different colours so that a mix-up of the pair would
  // show. Loading keeps 36 as it is, where a property put would make 37 of it.
  const CPropertyBag stored{{"Flat", LONG(1)},
                            {"AlignType", LONG(36)},
                            {"ShadeType", LONG(5)},
                            {"BACKCOLOR", LONG(RGB(200, 0, 0))},
                            {"FORECOLOR", LONG(RGB(0, 0, 90))}};
  CQNButtonCtrl* loaded = Make(0, CRect(10, 50, 110, 80), "Loaded", &stored);
  EXPECT_TRUE(loaded->Flat());
  EXPECT_EQ(loaded->AlignType(), 36);
  EXPECT_EQ(loaded->ShadeType(), 5);
  EXPECT_EQ(loaded->TextColour(), RGB(200, 0, 0));
  EXPECT_EQ(loaded->BackgroundColour(), RGB(0, 0, 90));
  // The stored pattern is rendered at the first size, with the defaults.
  ASSERT_TRUE(loaded->Shade().normal.IsValid());
  EXPECT_EQ(loaded->Shade().normal.Width(), 100);
  EXPECT_EQ(loaded->Shade().normal.Height(), 30);
  EXPECT_EQ(loaded->Shade().granularity, 10);

  CPropertyBag empty;
  auto* defaults = new CQNButtonCtrl;
  made.push_back(defaults);
  defaults->LoadProperties(empty);
  // Without a window the default is still 1; for the control made by Make, creation had already
  // changed it to 37.
  EXPECT_EQ(defaults->AlignType(), 1);
  EXPECT_FALSE(defaults->Flat());
  EXPECT_EQ(defaults->TextColour(), GetSysColor(COLOR_BTNTEXT));
}

TEST_F(Button, CheckAndRadioGroups) {
  // WS_GROUP opens a group that lasts until the next control with that style: a, b and c are one
  // group, and box opens another.
  CQNButtonCtrl* a = Make(BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 10, 90, 30), "A");
  CQNButtonCtrl* b = Make(BS_AUTORADIOBUTTON, CRect(10, 40, 90, 60), "B");
  CQNButtonCtrl* c = Make(BS_AUTORADIOBUTTON, CRect(10, 70, 90, 90), "C");
  CQNButtonCtrl* box = Make(BS_AUTOCHECKBOX | WS_GROUP, CRect(100, 10, 180, 30), "Box");
  CQNButtonCtrl* push = Make(0, CRect(100, 40, 180, 60), "Push");
  // Kind gives the plain Win32 style for an automatic one: 4 for the radio button and 2 for the
  // check box.
  EXPECT_EQ(a->Kind(), 4);
  EXPECT_EQ(box->Kind(), 2);
  EXPECT_EQ(push->Kind(), 0);
  EXPECT_TRUE(push->PushLike());
  EXPECT_FALSE(box->Border()) << "not push-like: no edges";

  // The check box is set between the two radio buttons, so checking b could clear both a in its
  // own group and box outside it.
  a->SetCheck(TRUE);
  box->SetCheck(TRUE);
  b->SetCheck(TRUE);
  EXPECT_EQ((std::vector<LONG>{a->GetCheck(), b->GetCheck(), c->GetCheck(), box->GetCheck()}),
            (std::vector<LONG>{0, 1, 0, 1}))
      << "the group's others uncheck, the check box of another group stays";
  c->SendMessage(BM_SETCHECK, FALSE);
  EXPECT_EQ(b->GetCheck(), 1) << "checking with FALSE touches no other button";
  EXPECT_EQ(b->SendMessage(BM_GETCHECK), 1);

  push->SetCheck(TRUE);
  EXPECT_EQ(push->GetCheck(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"SetCheck:Must be a Check or Radio button to use this function"});

  // The mouse: a toggle needs the press on the button and the release over it.
  struct Step {
    UINT message;
    // Client x; y is 5 throughout. The box is 80 wide, so 5 is inside and 500 outside.
    int x;
    // Expected results of GetCheck and GetState after the message; a state of 1 means pressed.
    LONG checked, state;
  } steps[] = {
      {WM_LBUTTONDOWN, 5, 1, 1}, {WM_LBUTTONUP, 5, 0, 0},     // toggled off
      {WM_LBUTTONDOWN, 5, 0, 1}, {WM_LBUTTONUP, 500, 0, 0},   // released outside
      {WM_LBUTTONUP, 5, 0, 0},                                // a release without a press
      {WM_LBUTTONDOWN, 5, 0, 1}, {WM_LBUTTONUP, 5, 1, 0},     // double click: two presses
      {WM_LBUTTONDBLCLK, 5, 1, 1}, {WM_LBUTTONUP, 5, 0, 0},
  };
  int i = 0;
  // Each step builds on the one before, starting from the checked box: the first pair clears it,
  // the release outside and the lone release leave it clear, the next pair sets it, and the double
  // click clears it again.
  for (const Step& s : steps) {
    box->SendMessage(s.message, MK_LBUTTON, At(s.x, 5));
    EXPECT_EQ(box->GetCheck(), s.checked) << "step " << i;
    EXPECT_EQ(box->GetState(), s.state) << "step " << i;
    ++i;
  }
  // The space key.
  push->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(push->GetCheck(), 0);
  EXPECT_EQ(Boxes().size(), 1u) << "the space key on a push button changes nothing";
  box->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(box->GetCheck(), 1);
  c->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ((std::vector<LONG>{a->GetCheck(), b->GetCheck(), c->GetCheck()}), (std::vector<LONG>{0, 0, 1}));

  // Tooltips follow the check state.
  box->SetToolTipText("up", "down");
  EXPECT_EQ(box->ToolTipText(), "down");
  box->SetCheck(FALSE);
  EXPECT_EQ(box->ToolTipText(), "up");
  EXPECT_EQ(box->GetWidget()->toolTip().toStdString(), "up");
  c->SetToolTipText("off", "");
  EXPECT_EQ(c->ToolTipText(), "off") << "an empty down text keeps the up text";
  c->SendMessage(WM_QNBUTTON_UNCHECK);
  EXPECT_EQ(c->GetCheck(), 0);

  // Clicks of the button window fire Click.
  std::vector<DISPID> events;
  push->AdviseEvents([&events](DISPID id) { events.push_back(id); });
  LRESULT result = 0;
  // Calls the handler directly with what a button sends its parent: the control id in the low word
  // and BN_CLICKED, which is 0, in the high word.
  push->OnChildNotify(WM_COMMAND, MAKEWPARAM(push->GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(push->m_hWnd), &result);
  EXPECT_EQ(events, std::vector<DISPID>{DISPID_CLICK});
}

TEST_F(Button, StyleOverRollAndFont) {
  CQNButtonCtrl* button = Make();
  EXPECT_TRUE(button->Border());
  // Leaving the push button style drops the border, and going back to style 0 below does not
  // restore it.
  button->SetStyle(1, FALSE, FALSE, TRUE);
  EXPECT_EQ(button->Kind(), 2);
  EXPECT_FALSE(button->Border());
  button->SetStyle(0, FALSE, TRUE, TRUE);
  EXPECT_EQ(button->Kind(), 0);
  EXPECT_FALSE(button->Border()) << "cleared for good";

  button->SetTextColor(RGB(1, 2, 3));
  button->SetOverRoll(0, 0, TRUE);
  button->SetFlat(TRUE);
  CRect rect;
  button->GetClientRect(&rect);
  // Roll-over colours of 0 are the normal ones: a pressed flat face is the
  // background colour.
  const QImage pressed = Draw(button, ODS_SELECTED);
  EXPECT_EQ(pressed.pixel(rect.Width() / 2, 2), Rgb(GetSysColor(COLOR_BTNFACE)));

  EXPECT_TRUE(button->SetFont("Sans", -14, FW_BOLD, 0, 0));
  COleControl::FontDesc font;
  font.points = 9.7;
  font.bold = TRUE;
  // The control's own SetFont hides the base overload, so the base class has to be named. The size
  // of 9.7 covers a font that is not a whole number of points.
  button->COleControl::SetFont(font);
  CPropertyBag bag;
  button->SaveProperties(&bag);
  EXPECT_EQ(button->GetText(), "OK");
}

TEST_F(Button, DrawingStates) {
  CQNButtonCtrl* button = Make(0, CRect(10, 10, 130, 42), "Shaded");
  // A window exists already, so the faces are rendered at once at its size, 120 by 32.
  button->ShadeType(2);
  ASSERT_TRUE(button->Shade().normal.IsValid());
  EXPECT_EQ(button->Shade().normal.Width(), 120);
  const int W = 120, H = 32, m = 4;
  const QRgb shadow = Rgb(GetSysColor(COLOR_BTNSHADOW)), light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));

  const QImage normal = Draw(button, 0);
  EXPECT_EQ(normal.pixel(60, 8), FaceAt(button->Shade().normal, 60, 8)) << "the normal face at (0, 0)";

  const QImage pressed = Draw(button, ODS_SELECTED);
  EXPECT_EQ(pressed.pixel(61, 9), FaceAt(button->Shade().down, 60, 8)) << "the down face one pixel in";

  button->SendMessage(WM_MOUSEMOVE, 0, At(5, 5));
  EXPECT_TRUE(button->Hovering());
  const QImage over = Draw(button, 0);
  EXPECT_EQ(over.pixel(60, 26), FaceAt(button->Shade().over, 60, 26));
  // The over face is a copy of normal with a blended palette: both pixels have the same index, so
  // the noise cannot upset the comparison.
  EXPECT_GT(qRed(over.pixel(60, 26)), qRed(normal.pixel(60, 26))) << "the over face is lighter";
  // Hovering is kept in the control, not passed in the item state, and would otherwise show in the
  // drawings that follow.
  button->SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(button->Hovering());

  const QImage focused = Draw(button, ODS_FOCUS);
  EXPECT_EQ(focused.pixel(m + 1, m), shadow) << "the dotted focus line starts dark";
  EXPECT_EQ(focused.pixel(m + 2, m), light);
  // The vertical strip is 32 - 2 * 4 = 24 pixels high. Its top pixel is stored row 23, which is
  // odd and so light; the one below is row 22, dark.
  EXPECT_EQ(focused.pixel(m, m + 1), light) << "the vertical line, counted from the bottom";
  EXPECT_EQ(focused.pixel(m, m + 2), shadow);
  EXPECT_EQ(normal.pixel(m + 1, m), FaceAt(button->Shade().normal, m + 1, m)) << "no lines without focus";

  const QImage disabled = Draw(button, ODS_DISABLED | ODS_FOCUS);
  EXPECT_EQ(disabled.pixel(m + 2, m), FaceAt(button->Shade().disabled, m + 2, m)) << "no focus lines when disabled";

  // An unshaded disabled button: the caption embossed, highlight one pixel
  // right of and below the grey text.
  CQNButtonCtrl* plain = Make(0, CRect(10, 50, 130, 82), "Disabled");
  const QImage flatDisabled = Draw(plain, ODS_DISABLED);
  const QRgb grey = Rgb(GetSysColor(COLOR_GRAYTEXT));
  EXPECT_GT(Count(flatDisabled, grey), 10);
  int below = 0, above = 0;
  // Skipping three pixels at each side keeps the highlight of the button's edges out of the count
  // and the neighbours inside the picture.
  for (int y = 3; y < H - 3; ++y)
    for (int x = 3; x < W - 3; ++x) {
      if (flatDisabled.pixel(x, y) != light) continue;
      below += flatDisabled.pixel(x - 1, y - 1) == grey;
      above += flatDisabled.pixel(x + 1, y + 1) == grey;
    }
  EXPECT_GT(below, 0) << "highlight right of and below the grey text";
  // Glyph shapes can put grey on the other side of a highlight pixel too, so the two directions
  // are compared instead of expecting none above.
  EXPECT_GT(below, above);

  // The caption colour; a flat button without hover has no edges.
  plain->SetTextColor(RGB(220, 0, 0));
  plain->SetFlat(TRUE);
  const QImage flat = Draw(plain, 0);
  EXPECT_GT(Count(flat, qRgb(220, 0, 0)), 10);
  EXPECT_EQ(flat.pixel(0, 0), Rgb(GetSysColor(COLOR_BTNFACE)));
  EXPECT_NE(Draw(plain, ODS_SELECTED).pixel(0, 0), Rgb(GetSysColor(COLOR_BTNFACE))) << "a pressed flat button has edges";

  // Checked draws as pressed.
  CQNButtonCtrl* box = Make(BS_AUTOCHECKBOX | BS_PUSHLIKE, CRect(10, 90, 130, 122), "Checked");
  box->ShadeType(3);
  box->SetCheck(TRUE);
  // The item state is 0, so the pressed look comes from the check alone.
  const QImage checked = Draw(box, 0);
  EXPECT_EQ(checked.pixel(61, 9), FaceAt(box->Shade().down, 60, 8));

  // A picture of the states for the eye.
  const std::vector<std::pair<const char*, QImage>> states{
      {"normal", normal}, {"over", over}, {"pressed", pressed}, {"focus", focused}, {"disabled", disabled},
      {"flat disabled", flatDisabled}, {"flat", flat}, {"checked", checked}};
  // Eight pictures in two columns and four rows, 10 pixels apart: index 5 lands in column 1, row
  // 2, at (140, 94).
  QImage sheet(2 * (W + 10) + 10, 4 * (H + 10) + 10, QImage::Format_RGB32);
  sheet.fill(Qt::darkGray);
  QPainter painter(&sheet);
  for (size_t i = 0; i < states.size(); ++i)
    painter.drawImage(10 + int(i % 2) * (W + 10), 10 + int(i / 2) * (H + 10), states[i].second);
  painter.end();
  sheet.save(qntest::PicturePath("button_states.png"));
}

// One opaque colour throughout, so a single pixel tells which icon was drawn. SetIcon takes over
// the handle passed to it.
HICON SolidIcon(QRgb colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  return platform::CreateIconFromImage(image);
}

TEST_F(Button, IconsArePlacedOwnedAndDrawnPerState) {
  CQNButtonCtrl* button = Make(0, CRect(10, 10, 130, 42), "Icon");
  HICON main = SolidIcon(qRgb(0, 160, 0));
  button->SetIcon(main, 1, nullptr, nullptr);
  EXPECT_EQ(button->DownIcon(), main) << "the main icon serves the pressed and hover states";
  EXPECT_EQ(button->HighlightIcon(), main);
  EXPECT_EQ(button->IAlignType(), 1);
  // Placement 1 is at the left margin of 4 and centred in height: (32 - 16) / 2 is 8.
  EXPECT_EQ(button->IconBox(), CRect(4, 8, 20, 24));

  HICON down = SolidIcon(qRgb(0, 0, 200)), over = SolidIcon(qRgb(200, 120, 0));
  HICON next = SolidIcon(qRgb(0, 160, 0));
  button->SetIcon(next, 2, down, over);
  ICONINFO info;
  // GetIconInfo fails for a destroyed icon, which shows that the button owns the handles. The icon
  // in main had served the pressed and hover states as well, so the call replaced it in all three
  // places.
  EXPECT_FALSE(GetIconInfo(main, &info)) << "the replaced icon is destroyed";
  EXPECT_EQ(button->IconBox(), CRect(100, 8, 116, 24));
  button->SetIcon(SolidIcon(qRgb(0, 160, 0)), 0, nullptr, nullptr);
  EXPECT_FALSE(GetIconInfo(next, &info));
  EXPECT_FALSE(GetIconInfo(down, &info)) << "down and highlight icons go with it";
  EXPECT_FALSE(GetIconInfo(over, &info));
  EXPECT_EQ(button->IAlignType(), 0);
  // Placement 0 centres across, (120 - 16) / 2 being 52, and starts 5 from the top.
  EXPECT_EQ(button->IconBox(), CRect(52, 5, 68, 21));

  down = SolidIcon(qRgb(0, 0, 200));
  over = SolidIcon(qRgb(200, 120, 0));
  button->SetIcon(SolidIcon(qRgb(0, 160, 0)), 1, down, over);
  EXPECT_EQ(Draw(button, 0).pixel(10, 14), qRgb(0, 160, 0)) << "the main icon in its box";
  const QImage pressed = Draw(button, ODS_SELECTED);
  EXPECT_EQ(pressed.pixel(5, 9), qRgb(0, 0, 200)) << "the down icon, one pixel right and down";
  EXPECT_NE(pressed.pixel(4, 8), qRgb(0, 0, 200));
  button->SendMessage(WM_MOUSEMOVE, 0, At(5, 5));
  EXPECT_EQ(Draw(button, 0).pixel(10, 14), qRgb(200, 120, 0)) << "the highlight icon while hovering";
  button->SendMessage(WM_MOUSELEAVE);
  {
    QImage sheet(3 * 130 + 10, 42, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    painter.drawImage(10, 5, Draw(button, 0));
    painter.drawImage(140, 5, pressed);
    painter.drawImage(270, 5, Draw(button, ODS_DISABLED));
    painter.end();
    sheet.save(qntest::PicturePath("button_icons.png"));
  }
  // The main icon has red 0 and green 160, so equal channels mean that its own colour was not
  // drawn.
  const QRgb disabled = Draw(button, ODS_DISABLED).pixel(10, 14);
  EXPECT_EQ(qRed(disabled), qGreen(disabled)) << "drawn grey when disabled";

  button->SetIcon(nullptr, 1, nullptr, nullptr);
  EXPECT_EQ(button->Icon(), nullptr);
  EXPECT_EQ(button->DownIcon(), nullptr);
  EXPECT_FALSE(GetIconInfo(down, &info));
  EXPECT_EQ(Draw(button, 0).pixel(10, 14), Draw(button, 0).pixel(30, 14)) << "no icon drawn";
}

TEST_F(Button, IconsByResourceIdThroughTheDispatchTable) {
  // Static, so the bytes handed to RegisterResource stay valid after this test returns, whatever
  // the resource table keeps.
  static const QByteArray png = [] {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgb(120, 0, 120));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }();
  platform::RegisterResource("IconTests", "ICON", 7, png.constData(), static_cast<std::size_t>(png.size()));
  CQNButtonCtrl* button = Make(0, CRect(10, 10, 130, 42), "Ids");
  static const char* const kModule = "IconTests";
  // Dispatch arguments are stored last first: args[4] is the module name, passed as a 64-bit
  // integer, and args[0] the last icon id.
  VARIANT args[5];
  args[4].vt = VT_I8;
  args[4].llVal = reinterpret_cast<LONG_PTR>(kModule);
  const LONG rest[] = {7, 1, 0, 99};  // icon, align, no down icon, a missing id
  for (int i = 0; i < 4; ++i) {
    args[3 - i].vt = VT_I4;
    args[3 - i].lVal = rest[i];
  }
  DISPPARAMS params{args, 5};
  ASSERT_EQ(button->Invoke(dispidSetIconToID, DISPATCH_METHOD, &params, nullptr), S_OK);
  ASSERT_NE(button->Icon(), nullptr);
  EXPECT_EQ(button->DownIcon(), button->Icon()) << "id 0: the main icon";
  EXPECT_EQ(button->HighlightIcon(), button->Icon()) << "a missing id: the main icon";
  EXPECT_EQ(Draw(button, 0).pixel(10, 14), qRgb(120, 0, 120));
}

}  // namespace
