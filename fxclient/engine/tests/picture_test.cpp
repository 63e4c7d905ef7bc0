// One screen of every input control, to look at: checked and unchecked
// boxes and radios, a disabled one, a scrolled container and bars of
// their own (each in a holder, the owner their positions scroll; a bar
// moves itself one thickness into the strip beside its place).
#include <QPainter>

#include "Combo.h"
#include "Popup.h"
#include "ControlScreens.h"
#include "zb_eng/IUXCtlInput.h"

namespace {

using Picture = uxtest::ControlScreen;

constexpr const char* kAll = R"(<dialog frame-size="0" width="520" height="340">
  <cell name="title" left="10" top="8" width="500" height="22" text="入力コントロール一覧"/>
  <check name="c1" left="10" top="40" width="150" height="20" text="確認画面を表示" checked="true"/>
  <check name="c2" left="10" top="64" width="150" height="20" text="音を鳴らす"/>
  <check name="c3" left="10" top="88" width="150" height="20" text="使用不可" state="NST_DISABLE"/>
  <check name="c4" left="10" top="112" width="150" height="24" text="トグル" style-ext="NCE_PUSHLIKE" checked="true"/>
  <cell name="side" left="180" top="40" width="150" height="96" gdi="export">
    <radio name="buy" left="0" top="0" width="150" height="20" text="買い" value="1" checked="true"/>
    <radio name="sell" left="0" top="24" width="150" height="20" text="売り" value="2"/>
    <radio name="both" left="0" top="48" width="150" height="20" text="両方" value="3"/>
  </cell>
  <cell name="list" left="350" top="40" width="160" height="120" style="NCS_AUTOVSCROLL">
    <cell left="0" top="0" width="144" height="24" text="USD/JPY 151.234"/>
    <cell left="0" top="24" width="144" height="24" text="EUR/JPY 163.018"/>
    <cell left="0" top="48" width="144" height="24" text="GBP/JPY 190.552"/>
    <cell left="0" top="72" width="144" height="24" text="AUD/JPY 98.771"/>
    <cell left="0" top="96" width="144" height="24" text="NZD/JPY 90.145"/>
    <cell left="0" top="120" width="144" height="24" text="CAD/JPY 110.903"/>
    <cell left="0" top="144" width="144" height="24" text="CHF/JPY 171.660"/>
  </cell>
  <edit name="lots" left="10" top="146" width="150" height="24" style="NCS_RIGHT" value="10,000"/>
  <edit name="pass" left="180" top="146" width="150" height="24" style-ext="NCE_PASSWORD" value="secret"/>
  <combobox name="pair" left="180" top="210" width="150" height="24" select="0">
    <item text="USD/JPY" value="1"/><item text="EUR/JPY" value="2"/><item text="GBP/JPY" value="3"/>
    <item text="AUD/JPY" value="4"/></combobox>
  <combobox name="lots2" left="10" top="210" width="150" height="24" drop-down="true" select="1">
    <item text="1,000" value="1"/><item text="10,000" value="10"/></combobox>
  <button name="more" left="350" top="300" width="80" height="24" text="その他"/>
  <popup name="menu" width="140" height="84" pop-pos="right">
    <check left="8" top="6" width="124" height="20" text="成行" checked="true"/>
    <check left="8" top="30" width="124" height="20" text="指値"/>
    <button left="8" top="56" width="124" height="22" text="閉じる"/>
  </popup>
  <cell left="10" top="180" width="320" height="16" gdi="export">
    <scroll name="hbar" left="0" top="-16" width="320" height="16"/>
  </cell>
  <cell left="490" top="180" width="16" height="110" gdi="export">
    <scroll name="vbar" left="-16" top="0" width="16" height="110"/>
  </cell>
  </dialog>)";

TEST_F(Picture, EveryInputControlOnOneScreen) {
  ASSERT_NE(Open("controls", kAll), nullptr);
  IUXControl* list = Find("list");
  ASSERT_NE(list, nullptr);
  IUXCtlScrollBar* bar = nullptr;
  list->GetScrollBar(2, &bar);
  ASSERT_NE(bar, nullptr) << "seven rows do not fit: the list has its bar";
  bar->Release();
  list->SetScrollPos(2, 30);
  Find<IUXCtlScrollBar>("hbar", IID_IUXCtlScrollBar)->SetScrollInfo(1, 0, 300, 100, 120);
  Find<IUXCtlScrollBar>("vbar", IID_IUXCtlScrollBar)->SetScrollInfo(2, 0, 100, 50, 0);

  auto* pair = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("pair", IID_IUXCtlCombo));
  ASSERT_NE(pair, nullptr);
  pair->OpenList();
  ASSERT_NE(pair->ListWindow(), nullptr);
  SendMessage(pair->ListWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 30));

  auto* menu = static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("menu", IID_IUXCtlPopup));
  ASSERT_NE(menu, nullptr);
  RECT more = Rect(Find("more"));
  POINT corner{more.left, more.top - 100};
  ClientToScreen(uxtest::HostOf(dialog_), &corner);
  RECT anchor{corner.x, corner.y, corner.x, corner.y};
  menu->ShowPopup(Find("more"), &anchor);

  // The dialog, and the open list and pop-up over it where they show.
  QWidget* widget = Widget();
  QImage picture = widget->grab().toImage();
  for (HWND top : {menu->OwnWindow(), pair->ListWindow()}) {
    QWidget* list = WidgetOf(top);
    RECT at{};
    GetWindowRect(top, &at);
    POINT corner{at.left, at.top};
    ScreenToClient(uxtest::HostOf(dialog_), &corner);
    QPainter painter(&picture);
    painter.drawImage(QPoint(corner.x, corner.y), list->grab().toImage());
  }
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_controls.png");
  const QColor mark = picture.pixel(10 + 2 + 6 + 1, 40 + 10);
  EXPECT_LT(mark.lightness(), 200) << "the checked box shows its mark";
  const QColor empty = picture.pixel(10 + 2 + 6 + 1, 64 + 10);
  EXPECT_GT(empty.lightness(), 230) << "the unchecked box is empty";
  // The rounded button keeps to its outline: its corner pixel shows the
  // dialog beneath, its face the button's own.
  const RECT button = Rect(Find("more"));
  EXPECT_EQ(QColor(picture.pixel(button.left, button.top)), QColor(picture.pixel(button.left - 2, button.top)))
      << "the corner outside the arc";
  EXPECT_NE(QColor(picture.pixel(button.left + 8, button.top + 4)), QColor(picture.pixel(button.left - 2, button.top)))
      << "the button's face";
}

// Owner-drawn controls: the paint event runs for them alone, and the
// engine draws the content only when no handler drew it.
TEST_F(Picture, OwnerDrawnControlsPaintTheirContentThroughTheirHandler) {
  ASSERT_NE(Open("ownerdraw", R"(<dialog frame-size="0" width="300" height="100">
  <cell name="mine" left="10" top="10" width="80" height="30" text="MMMM" style-ext="NCE_OWNERDRAW"
        onpaint="fxtesthandlers::OnPaintCell"/>
  <cell name="engine" left="100" top="10" width="80" height="30" text="EEEE" style-ext="NCE_OWNERDRAW"
        onpaint="fxtesthandlers::OnPaintCell"/>
  <cell name="plain" left="190" top="10" width="80" height="30" text="PPPP" onpaint="fxtesthandlers::OnPaintCell"/>
  <cell name="blank" left="10" top="50" width="80" height="30"/>
  </dialog>)"),
            nullptr);
  ResetCalls();
  const QImage picture = Widget()->grab().toImage();
  const std::string calls = Calls();
  EXPECT_NE(calls.find("OnPaintCell(1,1,1," + std::to_string(int{u'M'}) + ");"), std::string::npos) << calls;
  EXPECT_NE(calls.find("OnPaintCell(1,1,1," + std::to_string(int{u'E'}) + ");"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("OnPaintCell(1,1,1," + std::to_string(int{u'P'}) + ");"), std::string::npos)
      << "no event without the owner-draw style: " << calls;
  auto area = [&](const char* name) {
    const RECT r = Rect(Find(name));
    return picture.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
  };
  EXPECT_EQ(area("mine"), area("blank")) << "the handler drew the content (here: nothing)";
  EXPECT_NE(area("engine"), area("blank")) << "the engine drew the text";
  EXPECT_NE(area("plain"), area("blank"));
}

// A screen drawn from outside its window (the print preview's picture of
// it): each control is offered to its "onpreview" handler first, with the
// device context's origin on the control's top left and the rectangle
// (0, 0, width, height); one whose handler drew it is not drawn by the
// engine. The window's own painting offers nothing.
TEST_F(Picture, AScreenDrawnFromOutsideOffersEachControlToItsPreviewHandler) {
  ASSERT_NE(Open("preview", R"(<dialog frame-size="0" width="300" height="100">
  <cell name="mine" left="10" top="10" width="80" height="30" text="MMMM" onpreview="fxtesthandlers::OnPreviewCell"/>
  <cell name="engine" left="100" top="10" width="90" height="30" text="EEEE" onpreview="fxtesthandlers::OnPreviewCell"/>
  <cell name="same" left="100" top="50" width="90" height="30" text="EEEE"/>
  <cell name="blank" left="10" top="50" width="80" height="30"/>
  </dialog>)"),
            nullptr);
  ResetCalls();
  const QImage painted = Widget()->grab().toImage();
  EXPECT_EQ(Calls(), "") << "the window's own painting offers nothing";
  EXPECT_NE(QColor(painted.pixel(50, 25)), QColor(0, 0, 255));

  const QImage picture = DrawnFromOutside(300, 100);
  ASSERT_FALSE(picture.isNull());
  const std::string calls = Calls();
  EXPECT_NE(calls.find("OnPreviewCell(1,0,0,80,30);"), std::string::npos) << calls;
  EXPECT_NE(calls.find("OnPreviewCell(1,0,0,90,30);"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("OnPreviewCell(1,0,0,80,30);OnPreviewCell(1,0,0,80,30);"), std::string::npos) << "once each";
  // The handler's fill lies on the control's rectangle, nowhere else.
  EXPECT_EQ(QColor(picture.pixel(10, 10)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(picture.pixel(89, 39)), QColor(0, 0, 255));
  EXPECT_NE(QColor(picture.pixel(9, 25)), QColor(0, 0, 255));
  EXPECT_NE(QColor(picture.pixel(90, 25)), QColor(0, 0, 255));
  EXPECT_NE(QColor(picture.pixel(50, 40)), QColor(0, 0, 255));
  // A handler that leaves it to the engine: the control is drawn as one
  // without a handler is.
  auto area = [&](const QImage& image, const char* name) {
    const RECT r = Rect(Find(name));
    return image.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
  };
  const QImage engine = area(picture, "engine");
  EXPECT_EQ(engine, area(picture, "same"));
  int dark = 0;
  for (int y = 0; y < engine.height(); ++y)
    for (int x = 0; x < engine.width(); ++x) dark += qGray(engine.pixel(x, y)) < 128;
  EXPECT_GT(dark, 10) << "the engine drew the text";
}

// An edit keeps its text in a window of its own: a picture of the screen
// taken from outside shows that text too, where the window shows it; an
// edit whose clip cuts it shows only the clipped part of its window.
TEST_F(Picture, AnEditsTextIsInAPictureTakenFromOutsideAndItsWindowKeepsToItsClip) {
  ASSERT_NE(Open("edits", R"(<dialog frame-size="0" width="300" height="100">
  <edit name="lots" left="10" top="10" width="120" height="28" value="88888888"/>
  <edit name="empty" left="150" top="10" width="120" height="28"/>
  </dialog>)"),
            nullptr);
  const QImage picture = DrawnFromOutside(300, 100);
  ASSERT_FALSE(picture.isNull());
  auto dark = [&](const char* name) {
    const RECT r = Rect(Find(name));
    int n = 0;
    for (LONG y = r.top + 2; y < r.bottom - 2; ++y)
      for (LONG x = r.left + 2; x < r.right - 2; ++x) n += qGray(picture.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(dark("lots"), 20) << "the edit's text";
  EXPECT_EQ(dark("empty"), 0) << "an empty edit shows no ink";

  IUXControl* lots = Find("lots");
  IOleInPlaceObjectWindowless* windowless = nullptr;
  lots->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&windowless));
  ASSERT_NE(windowless, nullptr);
  HWND own = nullptr;
  ASSERT_EQ(windowless->GetWindow(&own), S_OK);
  ASSERT_NE(own, nullptr);
  const RECT pos{10, 10, 130, 38}, half{10, 10, 70, 38}, away{200, 60, 250, 90};
  windowless->SetObjectRects(&pos, &half);
  QWidget* window = WidgetOf(own);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->mask().isEmpty()) << "the clip cuts the window";
  EXPECT_LT(window->mask().boundingRect().width(), window->width());
  windowless->SetObjectRects(&pos, &away);
  EXPECT_TRUE(window->mask().isEmpty() || window->mask().boundingRect().isEmpty()) << "nothing of it shows";
  windowless->SetObjectRects(&pos, &pos);
  EXPECT_TRUE(window->mask().isEmpty()) << "the whole window shows";
  windowless->Release();
}

// A control given the text it shows already fires its events as for any
// text but waits for no paint; a new text waits to be painted over the
// control's rectangle alone.
TEST_F(Picture, AControlIsDrawnAgainOnlyWhenItsTextChanges) {
  ASSERT_NE(Open("repeat", R"(<dialog frame-size="0" width="300" height="100">
  <cell name="price" left="10" top="10" width="80" height="30" text="151.234"
        onupdatevalue="fxtesthandlers::OnText" onupdatetext="fxtesthandlers::OnText"/>
  <button name="buy" left="100" top="10" width="80" height="30" text="151.237" onupdatetext="fxtesthandlers::OnText"/>
  <cell name="other" left="190" top="10" width="80" height="30" text="other"/>
  </dialog>)"),
            nullptr);
  const HWND host = uxtest::HostOf(dialog_);
  struct Case {
    const char* what;
    const char* control;
    bool value;         // put as the Value, else as the Text
    const char* text;   // null: an unset text
    bool drawn;
    const char* calls;
  } cases[] = {
      {"the cell's own text again", "price", true, "151.234", false, "OnText(151.234);OnText(151.234);"},
      {"a new price", "price", true, "151.240", true, "OnText(151.240);OnText(151.240);"},
      {"the same price as its Text", "price", false, "151.240", false, "OnText(151.240);OnText(151.240);"},
      {"the button's own text", "buy", false, "151.237", false, "OnText(151.237);"},
      {"a new price on the button", "buy", false, "151.300", true, "OnText(151.300);"},
      {"an empty text", "price", true, "", true, "OnText();OnText();"},
      {"the empty text again", "price", true, "", false, "OnText();OnText();"},
      {"no text after the empty one", "price", true, nullptr, true, "OnText(null);OnText(null);"},
      {"a text after none", "price", true, "151.234", true, "OnText(151.234);OnText(151.234);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widget()->grab();  // what waits is painted first
    ASSERT_FALSE(GetUpdateRect(host, nullptr, FALSE));
    ResetCalls();
    IUXControl* control = Find(c.control);
    ASSERT_NE(control, nullptr);
    BSTR text = c.text ? SysAllocStringSjis(c.text) : nullptr;
    c.value ? control->put_Value(text) : control->put_Text(text);
    SysFreeString(text);
    EXPECT_EQ(Calls(), c.calls);
    RECT pending{};
    EXPECT_EQ(GetUpdateRect(host, &pending, FALSE) != FALSE, c.drawn);
    if (c.drawn) {
      const RECT own = Rect(control);
      EXPECT_EQ((std::vector<LONG>{pending.left, pending.top, pending.right, pending.bottom}),
                (std::vector<LONG>{own.left, own.top, own.right, own.bottom}))
          << "only the control's rectangle";
    }
  }
  // A change of look with the same text draws the control again.
  Widget()->grab();
  Find("price")->Modify_State(0, NST_DISABLE);
  EXPECT_TRUE(GetUpdateRect(host, nullptr, FALSE));
}

// A scroll bar handed the figures it has already waits for no paint; a
// new position, page or range moves its thumb and draws it again.
TEST_F(Picture, AScrollBarIsDrawnAgainOnlyWhenItsFiguresChange) {
  ASSERT_NE(Open("bars", R"(<dialog frame-size="0" width="200" height="160">
  <cell left="10" top="10" width="16" height="110" gdi="export">
    <scroll name="vbar" left="-16" top="0" width="16" height="110"/>
  </cell>
  </dialog>)"),
            nullptr);
  auto* bar = Find<IUXCtlScrollBar>("vbar", IID_IUXCtlScrollBar);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->SetScrollInfo(2, 0, 100, 50, 10), S_OK);
  ux::ControlNode* node = ux::NodeOf(bar);
  ASSERT_NE(node, nullptr);
  const HWND own = node->OwnWindow();
  ASSERT_NE(own, nullptr);
  struct Case {
    const char* what;
    LONG range, page, position;
    bool drawn;
  } cases[] = {
      {"the same figures", 100, 50, 10, false},
      {"a new position", 100, 50, 40, true},
      {"the same again", 100, 50, 40, false},
      {"a new page", 100, 20, 40, true},
      {"a new range", 300, 20, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widget()->grab();
    WidgetOf(own)->grab();
    ASSERT_FALSE(GetUpdateRect(own, nullptr, FALSE));
    bar->SetScrollInfo(2, 0, c.range, c.page, c.position);
    EXPECT_EQ(GetUpdateRect(own, nullptr, FALSE) != FALSE, c.drawn);
  }
}

}  // namespace

namespace {

// A gate's window is painted over the picture of its last paint (kept for
// the next paint of that size). Where the gate's look covers its whole
// client area the window shows that look, plain or graded; where the look
// leaves pixels undrawn (a state drawing nothing) it shows white, never
// what the last paint left.
TEST_F(Picture, AGateWindowShowsItsLookOrWhiteNeverTheLastPaint) {
  ASSERT_NE(Open("gatelook", R"(<dialog frame-size="0" width="200" height="100">
  <export name="gate" left="10" top="10" width="120" height="60" gdi="export"/>
  </dialog>)"),
            nullptr);
  IUXControl* gate = Find("gate");
  ASSERT_NE(gate, nullptr);
  ux::ControlNode* node = ux::NodeOf(gate);
  ASSERT_NE(node, nullptr);
  const HWND own = node->OwnWindow();
  ASSERT_NE(own, nullptr);
  // The sheet's colours: "window", "face", "face-hover", white.
  const QRgb window = qRgb(244, 246, 250), face = qRgb(226, 231, 240), hover = qRgb(204, 222, 246),
             white = qRgb(255, 255, 255);
  auto setStyle = [&](const char* name) {
    BSTR style = SysAllocStringSjis(name);
    gate->put_GDI(style);
    SysFreeString(style);
  };
  struct Case {
    const char* what;
    const char* style;
    bool drawsNothing;  // NST_NODRAW
    QRgb plain;         // 0: graded from "face-hover" down to "face"
  } cases[] = {
      {"a plain background", "export", false, window},
      {"another plain background", "mdi", false, face},
      {"a graded background", "caption", false, 0},
      {"a state that draws nothing", "export", true, white},
      {"the plain background again", "export", false, window},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // First painted in the workspace colour, which the kept picture holds.
    setStyle("mdiclient");
    gate->Modify_State(NST_NODRAW, 0);
    WidgetOf(own)->grab();
    setStyle(c.style);
    if (c.drawsNothing) gate->Modify_State(0, NST_NODRAW);
    const QImage picture = WidgetOf(own)->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(120, 60));
    // Inside any border the style draws.
    const QRgb top = picture.pixel(60, 4), middle = picture.pixel(8, 30), bottom = picture.pixel(112, 55);
    if (c.plain) {
      for (QRgb at : {top, middle, bottom}) EXPECT_EQ(at & 0xFFFFFF, c.plain & 0xFFFFFF);
    } else {
      EXPECT_LT(qRed(top), qRed(middle));
      EXPECT_LT(qRed(middle), qRed(bottom));
      EXPECT_GE(qRed(top), qRed(hover));
      EXPECT_LE(qRed(bottom), qRed(face));
    }
  }
}

}  // namespace
