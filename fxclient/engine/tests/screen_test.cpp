/*
 * Drives the screen engine from end to end. Screens written as XML into a program folder are
 * opened through the frame manager and then worked with Qt mouse and key events, window messages
 * and direct calls. The screens' handlers live in a test module that appends each call to one
 * text, which tests reset before the step they check. Modal loops are steered by a hook: a value
 * returned from it ends the loop with that result, while nullopt lets the loop go on. References
 * are counted by hand, and what Open and Find return belongs to the caller.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "MngFrame.h"
#include "WndDialog.h"
#include "zb_eng/IUXCtlGate.h"
#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

// gtest sets global environments up in the order of their registration and tears them down in
// reverse, so this store is there before ScreenFolder registers the classes and until after its
// folder is gone.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();

// Holds one control for each thing the tests look at: a text taken from the configuration, a plain
// button, one to hover, one that also ends the dialog with IDOK, and an unknown element whose
// child must not appear. The literal is UTF-8 and is converted to Shift_JIS when written.
constexpr const char* kSpine = R"screen(<dialog frame-size="0" name="spine" left="40" top="40" width="320" height="140">
  <cell name="caption" left="12" top="12" width="296" height="26" text="USD/JPY 成行 買い注文"/>
  <cell name="price" left="12" top="46" width="140" height="26" style="NCS_RIGHT" text="151.234"/>
  <cell name="lots" left="168" top="46" width="140" height="26" text="$LOTS$"/>
  <button name="plain" left="12" top="92" width="90" height="30" text="標準" onclick="fxtesthandlers::OnFirst"/>
  <button name="hover" left="114" top="92" width="90" height="30" text="Hover"/>
  <button name="order" left="216" top="92" width="90" height="30" text="注文" command-id="IDOK"
          onclick="fxtesthandlers::OnSecond"/>
  <unknown><button name="skipped"/></unknown>
</dialog>)screen";

// One program folder for the whole program: the installation's files, the
// test handlers beside them, and the screens of these tests.
class ScreenFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<uxtest::ProgramFolder>("screens");
    const fs::path root = folder_->Root();
    // The installation is copied before anything is written, so that the tests' own files below
    // replace copies of the same name and not the other way round.
    fs::copy(QN_FX_HOME, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", root / "libfxtesthandlers.so");
    // STR_CODE supplies the text for "$LOTS$". The HandlerPtr entries send the frame manager's own
    // events to the test module: OnPreCreate is asked before a screen is built, and OnHook logs
    // registration, activation and removal alike.
    folder_->Write("usr/usrcfg.cfg",
                   "<section name=\"STR_CODE\"><item key=\"LOTS\" value=\"10 Lot\"/></section>\n"
                   "<section name=\"HandlerPtr\"><item key=\"MngFrm_PreCreateFrame\" "
                   "value=\"fxtesthandlers::OnPreCreate\"/>"
                   "<item key=\"MngFrm_RegistFrame\" value=\"fxtesthandlers::OnHook\"/>"
                   "<item key=\"MngFrm_RemoveFrame\" value=\"fxtesthandlers::OnHook\"/>"
                   "<item key=\"MngFrm_ActiveFrame\" value=\"fxtesthandlers::OnHook\"/></section>\n");
    folder_->Write("scr/spine.zsx", platform::Utf8ToSjis(kSpine));
    // The click list has two entries, a screen to open and then a function, which shows whether
    // the second waits for the first. The cell binds the same function to enter, leave and press,
    // so one count covers all three.
    folder_->Write("scr/opener.zsx",
                   "<dialog frame-size=\"0\" width=\"200\" height=\"80\"><button name=\"open\" left=\"10\" top=\"10\" width=\"80\" "
                   "height=\"24\" onclick=\"file::scr\\child.zsx;fxtesthandlers::OnSecond\"/>"
                   "<cell name=\"track\" left=\"100\" top=\"10\" width=\"80\" height=\"24\" "
                   "onmouseenter=\"fxtesthandlers::OnMouse\" onmouseleave=\"fxtesthandlers::OnMouse\" "
                   "onlbtndown=\"fxtesthandlers::OnMouse\"/></dialog>");
    // Its oncreate handler is the trace by which a test sees that the child screen was built.
    folder_->Write("scr/child.zsx", "<dialog frame-size=\"0\" width=\"100\" height=\"60\" oncreate=\"fxtesthandlers::OnFirst\"/>");
    // Three controls can take a Tab: "first", "second" and "ok". "plain" is no tab stop and "off"
    // is one but disabled, so both have to be passed over.
    folder_->Write("scr/tabs.zsx",
                   "<dialog frame-size=\"0\" width=\"300\" height=\"60\">"
                   "<button name=\"first\" left=\"0\" top=\"0\" width=\"50\" height=\"20\" state=\"NST_TABSTOP\"/>"
                   "<cell name=\"plain\" left=\"50\" top=\"0\" width=\"50\" height=\"20\"/>"
                   "<button name=\"off\" left=\"100\" top=\"0\" width=\"50\" height=\"20\" "
                   "state=\"NST_TABSTOP|NST_DISABLE\"/>"
                   "<cell name=\"second\" left=\"150\" top=\"0\" width=\"50\" height=\"20\" state=\"NST_TABSTOP\"/>"
                   "<button name=\"ok\" left=\"200\" top=\"0\" width=\"50\" height=\"20\" state=\"NST_TABSTOP\" "
                   "style-ext=\"NCE_DEFBTN\" command-id=\"IDOK\"/></dialog>");
    // A changed value that blinks, and a system notice's handlers: on the
    // dialog and on a cell inside an export gateway.
    folder_->Write("scr/notices.zsx",
                   "<dialog frame-size=\"0\" width=\"300\" height=\"80\" onsysnotic=\"fxtesthandlers::OnArgs2\">"
                   "<cell name=\"rate\" left=\"0\" top=\"0\" width=\"80\" height=\"20\" style-ext=\"NCE_ANIMATE\"/>"
                   "<export name=\"inner\" left=\"0\" top=\"30\" width=\"300\" height=\"40\">"
                   "<cell name=\"deep\" left=\"0\" top=\"0\" width=\"80\" height=\"20\" style-ext=\"NCE_ANIMATE\" "
                   "onsysnotic=\"fxtesthandlers::OnArgs2\"/></export></dialog>");
    // The export table has three entries: one names an existing cell, one names a control that is
    // not there, and one has an empty key. "c" stands after the nested gate in the text but
    // belongs to the dialog, which matters for the tab order. "slot" starts empty and is filled by
    // an import.
    folder_->Write("scr/gates.zsx",
                   "<dialog frame-size=\"0\" width=\"300\" height=\"120\">"
                   "<button name=\"a\" left=\"0\" top=\"0\" width=\"50\" height=\"20\" state=\"NST_TABSTOP\"/>"
                   "<export name=\"inner\" left=\"0\" top=\"30\" width=\"300\" height=\"60\">"
                   "<data key=\"PRICE\" control=\"price\" style=\"EXP_INPUT|EXP_OUTPUT\"/>"
                   "<data key=\"LOTS\" control=\"hidden\" style=\"EXP_OUTPUT|NOTAFLAG\"/>"
                   "<data key=\"\" control=\"ignored\"/>"
                   "<cell name=\"price\" left=\"0\" top=\"0\" width=\"50\" height=\"20\" state=\"NST_TABSTOP\"/>"
                   "<button name=\"b\" left=\"60\" top=\"0\" width=\"50\" height=\"20\" state=\"NST_TABSTOP\"/>"
                   "<button name=\"off\" left=\"120\" top=\"0\" width=\"50\" height=\"20\" "
                   "state=\"NST_TABSTOP|NST_DISABLE\"/></export>"
                   "<button name=\"c\" left=\"100\" top=\"0\" width=\"50\" height=\"20\" state=\"NST_TABSTOP\"/>"
                   "<export name=\"slot\" left=\"0\" top=\"95\" width=\"100\" height=\"20\" "
                   "ondestroy=\"fxtesthandlers::OnFirst\" onpredestroy=\"fxtesthandlers::OnSecond\"/></dialog>");
    // Both cells are 30 wide in a dialog of 200; only "right" is tied to the right edge.
    folder_->Write("scr/anchored.zsx",
                   "<dialog frame-size=\"0\" width=\"200\" height=\"100\">"
                   "<cell name=\"right\" left=\"10\" top=\"5\" width=\"30\" height=\"20\" style=\"NCS_POSRIGHT\"/>"
                   "<cell name=\"fixed\" left=\"10\" top=\"30\" width=\"30\" height=\"20\"/></dialog>");
    folder_->Write("scr/edits.zsx",
                   "<dialog frame-size=\"0\" width=\"200\" height=\"60\">"
                   "<edit name=\"shown\" left=\"10\" top=\"10\" width=\"80\" height=\"22\" value=\"1\"/>"
                   "<edit name=\"hidden\" left=\"100\" top=\"10\" width=\"80\" height=\"22\" value=\"2\"/></dialog>");
    // An order screen's fields: with tab stops (the quantity first), without
    // any, and a message box's buttons.
    folder_->Write("scr/fields.zsx",
                   "<dialog frame-size=\"0\" width=\"300\" height=\"60\">"
                   "<button name=\"info\" left=\"10\" top=\"34\" width=\"60\" height=\"22\"/>"
                   "<edit name=\"lots\" left=\"10\" top=\"6\" width=\"80\" height=\"22\" value=\"10000\" "
                   "state=\"NST_TABSTOP\"/>"
                   "<edit name=\"price\" left=\"100\" top=\"6\" width=\"80\" height=\"22\" value=\"151.25\" "
                   "state=\"NST_TABSTOP\"/></dialog>");
    folder_->Write("scr/untabbed.zsx",
                   "<dialog frame-size=\"0\" width=\"300\" height=\"60\">"
                   "<edit name=\"lots\" left=\"10\" top=\"6\" width=\"80\" height=\"22\" value=\"10000\"/>"
                   "<edit name=\"price\" left=\"100\" top=\"6\" width=\"80\" height=\"22\" value=\"151.25\"/>"
                   "</dialog>");
    folder_->Write("scr/box.zsx",
                   "<dialog frame-size=\"0\" width=\"200\" height=\"60\">"
                   "<button name=\"ok\" left=\"10\" top=\"30\" width=\"80\" height=\"24\" command-id=\"IDOK\" "
                   "style-ext=\"NCE_DEFBTN\" state=\"NST_TABSTOP\"/>"
                   "<button name=\"no\" left=\"100\" top=\"30\" width=\"80\" height=\"24\" command-id=\"IDNO\" "
                   "state=\"NST_TABSTOP\"/></dialog>");
    // The markup is sound; it is the pre-create handler that refuses this screen by its name.
    // outer.zsx meets the same refusal through its import.
    folder_->Write("scr/cancel.zsx", "<dialog frame-size=\"0\" width=\"10\" height=\"10\"/>");
    folder_->Write("scr/outer.zsx", "<dialog frame-size=\"0\" width=\"10\" height=\"10\"><import path=\"scr\\cancel.zsx\"/></dialog>");
    folder_->Write("scr/damaged.zsx", "<dialog frame-size=\"0\" width=\"10\"><cell>");
    folder_->Write("scr/empty.zsx", "<!-- nothing -->");
    // A part whose root is a cell and not a dialog, so it can only show up inside another screen.
    folder_->Write("scr/part.zsx", "<cell name=\"inner\" left=\"1\" top=\"2\" width=\"30\" height=\"20\" text=\"part\"/>");
    // The first import gives a new name and a new left edge and nothing else. The second stands
    // beside the dialog at the top level, where it must add nothing.
    folder_->Write("scr/importer.zsx",
                   "<dialog frame-size=\"0\" width=\"200\" height=\"100\"><import path=\"scr\\part.zsx\" name=\"imported\" left=\"50\"/>"
                   "</dialog>\n<import path=\"scr\\part.zsx\"/>");
    // Registers the engine's classes; the CoCreateInstance in each test's SetUp depends on it.
    ASSERT_EQ(DllRegisterServer(), S_OK);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<uxtest::ProgramFolder> folder_;
};
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new ScreenFolder);

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    // The name is the Windows one, while the file copied into the folder is libfxtesthandlers.so;
    // LoadModule has to bridge the two.
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr) << platform::LastLoadError();
    // The log belongs to the module and not to the fixture, so without this a test would also see
    // calls from the one before.
    Handler<void (*)()>("FxTestHandlerReset")();
  }
  void TearDown() override {
    // Hooks capture locals of the test body by reference and must not stay installed after it, not
    // even when an ASSERT left the test early.
    platform::mfc::SetModalHook(nullptr);
    if (frames_) frames_->Release();
  }
  // The caller has to name an existing export and its exact signature: the pointer is cast
  // unchecked and called at once.
  template <class F>
  F Handler(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(handlers_, name));
  }
  // The log reads like "OnFirst(123);OnSecond(456);" in call order. The result is a copy, so it
  // keeps its content when the log is reset later.
  std::string Calls() { return Handler<const char* (*)()>("FxTestHandlerCalls")(); }

  // Opens a screen of the program folder; the dialog or null.
  CUXWndDialog* Open(const char* file, HRESULT* result = nullptr) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    const HRESULT hr = frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    // Stored even when no dialog came out, so a caller can tell why it got null.
    if (result) *result = hr;
    IUXWndDialog* dialog = nullptr;
    if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    // The interface asked for above has a reference of its own, so this one can go; the caller
    // releases the dialog exactly once.
    if (object) object->Release();
    return static_cast<CUXWndDialog*>(dialog);
  }
  // Looks a name up from the given scope, which may be a dialog, a gate or a control. The result
  // carries one reference for the caller, and null means not found.
  static IUXControl* Find(IUXControl* scope, const char* name) {
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    scope->GetCtrl(text, &found);
    SysFreeString(text);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    return control;
  }
  // The Qt widget behind the dialog's host window. Mouse and key events are sent to it and the
  // engine passes them on to its controls.
  static QWidget* Widget(CUXWndDialog* dialog) { return CWnd::FromHandle(dialog->HostWindow())->GetWidget(); }
  // The name of the dialog's child that has the focus.
  static std::string FocusName(CUXWndDialog* dialog) {
    for (const auto& c : dialog->Children())
      if (c.node->Control() == dialog->FocusedControl()) return c.name;
    return "<none>";
  }
  // The rectangle is relative to the dialog, so the point can be used on Widget() directly. For
  // "plain" in the spine screen, 12 to 102 by 92 to 122, it is (57, 107).
  static QPoint Centre(IUXControl* control) {
    RECT r{};
    control->GetCtrlRect(&r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A pointer move over the widget, as the window system delivers it.
  static void Hover(QWidget* widget, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so every handler the move fires has run when this returns. The
    // real pointer stays where it is.
    QApplication::sendEvent(widget, &move);
  }
  static std::string Text(IUXControl* control) {
    BSTR text = nullptr;
    control->get_Text(&text);
    // The control's text comes as Shift_JIS and is turned into UTF-8, the encoding of the literals
    // in the tests.
    std::string out = platform::SjisToUtf8(SjisFromBSTR(text));
    SysFreeString(text);
    return out;
  }

  IUXMngFrame* frames_ = nullptr;
  platform::ModuleHandle handlers_ = nullptr;
};

// A hidden edit leaves no trace on its screen: neither its window nor the
// frame its host draws around that window, while a shown one has its
// frame.
TEST_F(Screens, AHiddenEditDrawsNothing) {
  CUXWndDialog* dialog = Open("scr\\edits.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* root = nullptr;
  dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
  IUXControl* shown = Find(root, "shown");
  IUXControl* hidden = Find(root, "hidden");
  ASSERT_NE(hidden, nullptr);
  hidden->ShowControl(VARIANT_FALSE);
  QWidget* widget = Widget(dialog);
  widget->show();
  // Lets the pending show and layout events run before the first picture is taken.
  QCoreApplication::processEvents();
  // The column of pixels through an edit's left edge, as the screen shows
  // it; the same as the screen's background beside it when nothing is drawn.
  auto edge = [&](IUXControl* edit) {
    RECT r{};
    edit->GetCtrlRect(&r);
    const QImage image = widget->grab().toImage();
    // Both pixels lie at half height, one on the left edge and one 4 to the left of it. For
    // "hidden" these are (100, 21) and (96, 21); the other edit ends at 90, so the second pixel is
    // plain background.
    return std::make_pair(image.pixel(r.left, (r.top + r.bottom) / 2), image.pixel(r.left - 4, (r.top + r.bottom) / 2));
  };
  const auto [hiddenEdge, hiddenBeside] = edge(hidden);
  EXPECT_EQ(hiddenEdge, hiddenBeside) << "a hidden edit's frame";
  const auto [shownEdge, shownBeside] = edge(shown);
  EXPECT_NE(shownEdge, shownBeside) << "a shown edit's frame";
  shown->Release();
  hidden->Release();
  root->Release();
  dialog->Release();
}

TEST_F(Screens, LoadingCases) {
  struct Case {
    const char* file;
    HRESULT createFrame;
    bool dialog;
  } cases[] = {
      {"scr\\spine.zsx", S_OK, true},   {"scr\\missing.zsx", S_FALSE, false}, {"scr\\damaged.zsx", S_FALSE, false},
      {"scr\\cancel.zsx", S_FALSE, false}, {"scr\\empty.zsx", S_FALSE, false},
      {"scr\\outer.zsx", S_FALSE, false},  // the hook cancels the import
  };
  for (const auto& c : cases) {
    // Starts as a failure that none of the cases expects, so an answer never written would be
    // noticed.
    HRESULT hr = E_FAIL;
    CUXWndDialog* dialog = Open(c.file, &hr);
    EXPECT_EQ(hr, c.createFrame) << c.file;
    EXPECT_EQ(dialog != nullptr, c.dialog) << c.file;
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW)) << "the wait cursor goes with the load";
    if (dialog) dialog->Release();
  }
  // LoadLib tells a cancelled load apart.
  BSTR cancel = SysAllocStringSjis(ux::GetModulePath() + "scr\\cancel.zsx");
  IUnknown* none = nullptr;
  // CreateFrame answers S_FALSE for a cancelled load just as for a missing or damaged file; the
  // difference only shows one level below, as 17.
  EXPECT_EQ(frames_->LoadLib(cancel, nullptr, nullptr, nullptr, nullptr, &none), 17);
  EXPECT_EQ(none, nullptr);
  SysFreeString(cancel);
  EXPECT_NE(Calls().find("OnPreCreate(cancel.zsx);"), std::string::npos) << Calls();
}

TEST_F(Screens, ADialogBuildsItsControlsInItsScope) {
  CUXWndDialog* dialog = Open("scr\\spine.zsx");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog->HostWindow()));
  EXPECT_EQ(dialog->IsState(NST_CREATED), S_OK);
  // Three cells and three buttons.
  EXPECT_EQ(dialog->Children().size(), 6u) << "the unknown element and its child are skipped";
  // The screen spells this name "lots": control names are found regardless of case.
  IUXControl* lots = Find(dialog, "LOTS");
  ASSERT_NE(lots, nullptr);
  EXPECT_EQ(Text(lots), "10 Lot") << "$KEY$ texts come from STR_CODE";
  EXPECT_EQ(lots->IsState(NST_CREATED), S_OK) << "children are created with their screen";
  IUXControl* price = Find(lots, "price");
  ASSERT_NE(price, nullptr) << "a control finds its siblings through its gate";
  RECT r{};
  price->GetCtrlRect(&r);
  EXPECT_EQ(r.left, 12);
  // Left edge 12 plus width 140.
  EXPECT_EQ(r.right, 152);
  EXPECT_EQ(Find(dialog, "skipped"), nullptr);
  IUnknown* missing = nullptr;
  BSTR name = SysAllocStringSjis("nothing");
  // The same unknown name gives two answers depending on where the search starts, and callers see
  // both.
  EXPECT_EQ(dialog->GetCtrl(name, &missing), E_NOINTERFACE) << "the gate's own lookup";
  EXPECT_EQ(lots->GetCtrl(name, &missing), S_FALSE) << "a control's lookup";
  SysFreeString(name);
  LONG modal = 0;
  dialog->IsModal(&modal);
  // IsModal already answers 1 although DoModal was never called.
  EXPECT_EQ(modal, 1);
  // Without a resizing style the dialog keeps the size it has.
  RECT window{};
  GetWindowRect(dialog->HostWindow(), &window);
  // Both the upper and the lower limits must equal the current window size, which leaves no room
  // to resize.
  LONG limits[4] = {};
  dialog->get_MaxWidth(&limits[0]);
  dialog->get_MaxHeight(&limits[1]);
  dialog->get_MinWidth(&limits[2]);
  dialog->get_MinHeight(&limits[3]);
  EXPECT_EQ(limits[0], window.right - window.left);
  EXPECT_EQ(limits[2], window.right - window.left);
  EXPECT_EQ(limits[1], window.bottom - window.top);
  EXPECT_EQ(limits[3], window.bottom - window.top);
  lots->Release();
  price->Release();
  dialog->EndDialogEx(IDCANCEL);
  dialog->Release();
}

TEST_F(Screens, ImportsInsertAnotherScreenAndAreSkippedAtTopLevel) {
  CUXWndDialog* dialog = Open("scr\\importer.zsx");
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->Children().size(), 1u);
  EXPECT_EQ(dialog->Children()[0].name, "imported") << "the import's name replaces the part's own";
  IUXControl* imported = Find(dialog, "imported");
  // Control() lends its pointer without a reference, unlike Find, so only the result of Find is
  // released.
  EXPECT_EQ(imported, dialog->Children()[0].node->Control());
  if (imported) imported->Release();
  RECT r{};
  dialog->Children()[0].node->Control()->GetCtrlRect(&r);
  // The part places itself at 1, 2 with 30 by 20. The import gives left="50" alone, so the cell
  // moves to 50, 2 and keeps its size.
  EXPECT_EQ(r.left, 50) << "only the left edge given moves";
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right - r.left, 30) << "the size is kept";
  dialog->Release();
}

TEST_F(Screens, AClickReachesTheHandlerWithItsSender) {
  CUXWndDialog* dialog = Open("scr\\spine.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* plain = Find(dialog, "plain");
  ASSERT_NE(plain, nullptr);
  // Opening the screen has already been logged by the pre-create handler; the reset leaves only
  // what the click does, so the whole log can be compared.
  Handler<void (*)()>("FxTestHandlerReset")();
  QWidget* widget = Widget(dialog);
  Hover(widget, Centre(plain));
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, Centre(plain));
  // The handler logs its sender as a decimal address. Equality also shows that it ran just once.
  EXPECT_EQ(Calls(), "OnFirst(" + std::to_string(reinterpret_cast<intptr_t>(plain)) + ");");
  plain->Release();
  dialog->EndDialogEx(IDCANCEL);
  dialog->Release();
}

TEST_F(Screens, ModalResults) {
  struct Case {
    const char* name;
    std::function<void(CUXWndDialog*)> act;
    LONG result;
    const char* calls;
  } cases[] = {
      {"EndDialogEx", [](CUXWndDialog* d) { d->EndDialogEx(IDYES); }, IDYES, ""},
      {"Esc", [](CUXWndDialog* d) { QTest::keyClick(Widget(d), Qt::Key_Escape); }, IDCANCEL, ""},
      {"command button",
       [](CUXWndDialog* d) {
         IUXControl* order = Find(d, "order");
         QTest::mouseClick(Widget(d), Qt::LeftButton, Qt::NoModifier, Centre(order));
         order->Release();
       },
       IDOK, "OnSecond"},
      {"window gone", [](CUXWndDialog* d) { DestroyWindow(d->HostWindow()); }, -1, ""},
  };
  for (const auto& c : cases) {
    // Each case ends its dialog in its own way, so each needs a new one.
    CUXWndDialog* dialog = Open("scr\\spine.zsx");
    ASSERT_NE(dialog, nullptr) << c.name;
    Handler<void (*)()>("FxTestHandlerReset")();
    bool asked = false;
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      asked = true;
      c.act(dialog);
      // No answer from the hook: the loop itself has to notice what the action did and come out
      // with the result.
      return std::nullopt;
    });
    LONG result = 0;
    // DoModal answers S_OK in all cases, even when the window is destroyed; how the dialog ended
    // is told by the result alone.
    EXPECT_EQ(dialog->DoModal(&result), S_OK) << c.name;
    EXPECT_TRUE(asked) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    // Searching backwards from position 0 tests for a prefix. An empty expectation therefore
    // accepts any log, and "OnSecond" matches whatever sender follows it.
    EXPECT_EQ(Calls().rfind(c.calls, 0), 0u) << c.name << ": " << Calls();
    dialog->Release();
  }
}

// A "file" handler opens its screen; a modal one runs before the list goes on.
TEST_F(Screens, FileHandlersOpenModalScreens) {
  CUXWndDialog* dialog = Open("scr\\opener.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* open = Find(dialog, "open");
  int modals = 0;
  const HWND opener = dialog->HostWindow();
  // Runs in place of the child's loop, inside the click below. This is the one moment at which the
  // child exists, its owner is disabled and the rest of the handler list is still waiting.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    ++modals;
    // The child belongs to the window of the control it was opened for:
    // owned by it, centred on it, and the owner takes no input meanwhile.
    const HWND child = loop.window ? loop.window->m_hWnd : nullptr;
    EXPECT_EQ(GetParent(child), opener);
    EXPECT_FALSE(IsWindowEnabled(opener));
    RECT outer{}, inner{};
    GetWindowRect(opener, &outer);
    GetWindowRect(child, &inner);
    EXPECT_NEAR((inner.left + inner.right) / 2, (outer.left + outer.right) / 2, 1);
    EXPECT_NEAR((inner.top + inner.bottom) / 2, (outer.top + outer.bottom) / 2, 1);
    EXPECT_NE(Calls().find("OnFirst("), std::string::npos) << "the child screen was created: " << Calls();
    EXPECT_EQ(Calls().find("OnSecond("), std::string::npos) << "the list waits for the dialog";
    // Ends the child's loop at once; only then can the click list go on to OnSecond.
    return IDOK;
  });
  Handler<void (*)()>("FxTestHandlerReset")();
  QTest::mouseClick(Widget(dialog), Qt::LeftButton, Qt::NoModifier, Centre(open));
  EXPECT_EQ(modals, 1);
  EXPECT_TRUE(IsWindowEnabled(opener)) << "the owner takes input again";
  // The second handler was missing inside the hook and is there now, which puts it after the modal
  // dialog.
  EXPECT_NE(Calls().find("OnSecond("), std::string::npos) << Calls();
  open->Release();
  dialog->Release();
}

// Leaving gives one leave, coming back one enter, each press one press.
TEST_F(Screens, MouseEventsOncePerCrossingAndPress) {
  CUXWndDialog* dialog = Open("scr\\opener.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* track = Find(dialog, "track");
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(track));
  QWidget* widget = Widget(dialog);
  Handler<void (*)()>("FxTestHandlerReset")();
  // The cell covers 100 to 180 by 10 to 34. Its centre is (140, 22) and the second point (145, 22)
  // is still inside; (195, 70) is outside the cell but within the dialog of 200 by 80.
  const QPoint in = Centre(track), in2 = in + QPoint(5, 0), out(195, 70);
  for (QPoint p : {in, in2, out, out, in}) Hover(widget, p);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, in);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, in);
  const std::string calls = Calls();
  int count = 0;
  for (size_t at = calls.find("OnMouse("); at != std::string::npos; at = calls.find("OnMouse(", at + 1)) ++count;
  // Of the five moves the first enters, the third leaves and the fifth enters again; the other two
  // cross nothing. That makes three, and the press is the fourth. The release has no handler.
  EXPECT_EQ(count, 4) << calls;
  EXPECT_NE(calls.find("OnMouse(" + sender + ",1,0,"), std::string::npos) << "the press carries the left button";
  track->Release();
  dialog->Release();
}

// Frames register in creation order and move to the end when activated.
TEST_F(Screens, FramesRegisterActivateAndEnumerate) {
  CUXWndDialog* d[3] = {Open("scr\\spine.zsx"), Open("scr\\spine.zsx"), Open("scr\\spine.zsx")};
  // The dialogs are already open, so from here on the log holds what registering, activating and
  // removing cause.
  Handler<void (*)()>("FxTestHandlerReset")();
  for (CUXWndDialog* dialog : d) {
    ASSERT_NE(dialog, nullptr);
    IOleInPlaceActiveObject* active = nullptr;
    ASSERT_EQ(dialog->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active)), S_OK);
    frames_->RegistFrame(dialog->HostWindow(), active);
    active->Release();
  }
  // d[0] was registered first; activating it moves it behind d[1] and d[2].
  EXPECT_EQ(frames_->ActiveFrame(d[0]->HostWindow()), S_OK);
  // Collects the frames for one sort value and checks in passing that the frame reported as last
  // is the activated d[0], whichever order is asked for.
  auto order = [&](LONG sort) {
    std::vector<IUnknown*> got;
    IEnumUnknown* list = nullptr;
    IUXFrameBase* last = nullptr;
    EXPECT_EQ(frames_->GetFrameEnum(-1, sort, &list, &last), S_OK);
    IUnknown* one = nullptr;
    while (list && list->Next(1, &one, nullptr) == S_OK) {
      got.push_back(one);
      // Only the address is kept for comparison. The frames stay alive through the references in
      // d.
      one->Release();
    }
    if (list) list->Release();
    EXPECT_EQ(static_cast<IUnknown*>(last), static_cast<IUnknown*>(static_cast<IUXWndDialog*>(d[0])));
    if (last) last->Release();
    return got;
  };
  // Interfaces are compared by their IUnknown pointer, and a class with several COM bases has more
  // than one. Going through IUXWndDialog picks the same one each time.
  auto gate = [](CUXWndDialog* dialog) { return static_cast<IUnknown*>(static_cast<IUXWndDialog*>(dialog)); };
  EXPECT_EQ(order(100), (std::vector<IUnknown*>{gate(d[1]), gate(d[2]), gate(d[0])})) << "activation order";
  EXPECT_EQ(order(101), (std::vector<IUnknown*>{gate(d[0]), gate(d[1]), gate(d[2])})) << "creation order";
  // Moves are never offered; keys go to the active frame.
  MSG move{};
  move.hwnd = d[0]->HostWindow();
  move.message = WM_MOUSEMOVE;
  // The message is aimed at the active frame, so the refusal is due to its being a mouse move.
  EXPECT_EQ(frames_->TranslateAccelerator(&move), S_FALSE);
  // A modal dialog disables every other frame while it runs.
  bool othersDisabled = false;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    // Has to be looked at inside the loop: both frames are enabled again as soon as DoModal
    // returns.
    othersDisabled = !IsWindowEnabled(d[0]->HostWindow()) && !IsWindowEnabled(d[1]->HostWindow());
    return IDOK;
  });
  LONG result = 0;
  d[2]->DoModal(&result);
  EXPECT_TRUE(othersDisabled);
  EXPECT_TRUE(IsWindowEnabled(d[0]->HostWindow())) << "and enables them again";
  EXPECT_EQ(result, IDOK);
  // Kept in a variable because the check of the log at the end needs the handle after the dialog
  // has been released.
  const HWND first = d[0]->HostWindow();
  frames_->RemoveFrame(first);
  // Set to something other than null, so that the check shows GetActiveWnd really wrote null.
  HWND active = reinterpret_cast<HWND>(1);
  frames_->GetActiveWnd(&active);
  EXPECT_EQ(active, nullptr) << "removing the active frame leaves none active";
  for (CUXWndDialog* dialog : d) {
    // Takes d[0] out a second time; as the count below shows, that fires no hook.
    frames_->RemoveFrame(dialog->HostWindow());
    dialog->Release();
  }
  // Hooks: three registrations, one activation, three removals (the first
  // frame was removed before).
  const std::string calls = Calls();
  int hooks = 0;
  for (size_t at = calls.find("OnHook("); at != std::string::npos; at = calls.find("OnHook(", at + 1)) ++hooks;
  EXPECT_EQ(hooks, 7) << calls;
  // The log must begin with the window of d[0], the first frame registered.
  EXPECT_EQ(calls.rfind("OnHook(" + std::to_string(reinterpret_cast<intptr_t>(first)), 0), 0u) << calls;
}

// Tab follows the order in which the controls became tab stops, skips the
// disabled one and wraps; Enter released ends the dialog through the
// default button.
TEST_F(Screens, TabFollowsTheTabOrder) {
  CUXWndDialog* dialog = Open("scr\\tabs.zsx");
  ASSERT_NE(dialog, nullptr);
  QWidget* widget = Widget(dialog);
  std::vector<std::string> seen;
  // Three controls take the focus, so the fourth Tab has to come round to the first again.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(widget, Qt::Key_Tab);
    seen.push_back(FocusName(dialog));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "ok", "first"}));
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    QTest::keyClick(widget, Qt::Key_Return);
    // The key only reaches the dialog; the loop then has to end by itself with the IDOK of the
    // default button.
    return std::nullopt;
  });
  LONG result = 0;
  dialog->DoModal(&result);
  EXPECT_EQ(result, IDOK);
  dialog->Release();
}

// A control taken out of its screen while the screen stays leaves the tab
// order: Tab never lands on it again.
TEST_F(Screens, AControlTakenOutOfItsScreenLeavesTheTabOrder) {
  CUXWndDialog* dialog = Open("scr\\tabs.zsx");
  ASSERT_NE(dialog, nullptr);
  for (const auto& c : dialog->Children())
    if (c.name == "second") c.node->Site()->DestroyChild();
  std::vector<std::string> seen;
  // Two stops are left, so three presses go once around.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(Widget(dialog), Qt::Key_Tab);
    seen.push_back(FocusName(dialog));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "ok", "first"}));
  dialog->Release();
}

// A changed value blinks: the highlight on at the even ticks of the
// screen's animation timer, off at the odd ones, "AnimateCount" (6) ticks
// in all; the same text again starts nothing, and suppressing the
// animation (state 0x2000) ends a running one with the highlight off.
TEST_F(Screens, AChangedValueBlinksForTheAnimationCountThenStops) {
  CUXWndDialog* dialog = Open("scr\\notices.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* rate = Find(dialog, "rate");
  IUXControl* inner = Find(dialog, "inner");
  ASSERT_NE(inner, nullptr);
  IUXControl* deep = Find(inner, "deep");
  inner->Release();
  ASSERT_NE(rate, nullptr);
  ASSERT_NE(deep, nullptr);
  const HWND window = dialog->HostWindow();
  // Sends the animation timer's message directly, so the ticks are counted exactly and no time
  // passes. Every tick drives the whole screen: ticking for one control also moves the others on.
  auto ticks = [&](IUXControl* control, int count) {
    std::string seen;
    for (int i = 0; i < count; ++i) {
      SendMessage(window, WM_TIMER, 100, 0);
      seen += control->IsState(NST_ANIMATE) == S_OK ? '1' : '0';
    }
    return seen;
  };
  auto put = [](IUXControl* control, const char* text) {
    BSTR value = SysAllocStringSjis(text);
    control->put_Text(value);
    SysFreeString(value);
  };
  EXPECT_EQ(ticks(rate, 2), "00") << "nothing blinks before a change";
  put(rate, "151.20");
  put(deep, "151.30");
  // This is tick 0 for both cells, since both texts changed before it. For "rate" the highlight is
  // on as well, only not recorded here.
  EXPECT_EQ(ticks(deep, 1), "1") << "the cell inside the export gateway ticks with the screen";
  // Continues "rate" at tick 1: off, on, off, on, off for ticks 1 to 5, which completes the count
  // of 6, and the last two ticks find nothing running.
  EXPECT_EQ(ticks(rate, 7), "0101000");
  EXPECT_EQ(deep->IsState(NST_ANIMATE), S_FALSE);
  put(rate, "151.20");
  EXPECT_EQ(ticks(rate, 2), "00") << "the same text again";
  put(rate, "151.21");
  EXPECT_EQ(ticks(rate, 1), "1");
  // The second argument holds the state bits to set. The highlight was on at this point, so it has
  // to be switched off at once and not at the next tick.
  rate->Modify_State(0, 0x2000);
  EXPECT_EQ(rate->IsState(NST_ANIMATE), S_FALSE);
  EXPECT_EQ(ticks(rate, 2), "00");
  rate->Release();
  deep->Release();
  dialog->Release();
}

// System notices go down the whole tree and fire "onsysnotic" with the
// notice and its argument on every control that binds it (an accepted
// order's too); 102 stops the animations, so a change no longer blinks.
TEST_F(Screens, SystemNoticesReachEveryControlAndStopTheAnimations) {
  CUXWndDialog* dialog = Open("scr\\notices.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* rate = Find(dialog, "rate");
  ASSERT_NE(rate, nullptr);
  Handler<void (*)()>("FxTestHandlerReset")();
  dialog->OnSysNotify(101, 7, 0);
  // Two entries because two controls bind the event, the dialog and the cell inside the export
  // gateway. The handler logs the first two arguments and no sender.
  EXPECT_EQ(Calls(), "OnArgs2(101,7);OnArgs2(101,7);");
  // The notice of an accepted order goes down the tree as well.
  Handler<void (*)()>("FxTestHandlerReset")();
  dialog->OnSysNotify(ux::kSysNotifyOrders, 8061, 0);
  EXPECT_EQ(Calls(), "OnArgs2(103,8061);OnArgs2(103,8061);");
  Handler<void (*)()>("FxTestHandlerReset")();
  dialog->OnSysNotify(102, 0, 0);
  EXPECT_EQ(Calls(), "OnArgs2(102,0);OnArgs2(102,0);");
  // "rate" binds no handler and still loses its animation style: the engine acts on the notice
  // itself, whether or not a control listens.
  EXPECT_EQ(rate->IsStyleEx(NCE_ANIMATE), S_FALSE);
  BSTR value = SysAllocStringSjis("151.22");
  rate->put_Text(value);
  SysFreeString(value);
  // A tick after a changed text would normally switch the highlight on; it stays off because the
  // style is gone.
  SendMessage(dialog->HostWindow(), WM_TIMER, 100, 0);
  EXPECT_EQ(rate->IsState(NST_ANIMATE), S_FALSE);
  rate->Release();
  dialog->Release();
}

// A dialog run modally starts with its first tab stop focused, an edit
// with its whole text selected, so that the keys typed first replace the
// value; without tab stops the first edit takes it; a message box's
// default button has it, so that Enter answers. Tab from there enters the
// next edit with its text selected too.
TEST_F(Screens, ADialogStartsAtItsFirstTabStopAndTabSelectsTheEditItEnters) {
  struct Case {
    const char* file;
    const char* first;     // the control focused as the loop starts
    const char* typed;     // typed there ("" none)
    const char* afterTab;  // the edit Tab enters next (null: none)
  } cases[] = {{"scr\\fields.zsx", "lots", "5", "price"},
               {"scr\\untabbed.zsx", "lots", "5", nullptr},
               {"scr\\box.zsx", "ok", "", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CUXWndDialog* dialog = Open(c.file);
    ASSERT_NE(dialog, nullptr);
    IUXControl* first = Find(dialog, c.first);
    ASSERT_NE(first, nullptr);
    // EM_GETSEL writes the start and the end of the selection through the two pointers. Equal
    // values mean that nothing is selected.
    auto selection = [](HWND edit) {
      DWORD start = 0, end = 0;
      SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      return std::pair<DWORD, DWORD>(start, end);
    };
    HWND focusAtStart = nullptr;
    IUXControl* focusedAtStart = nullptr;
    std::pair<DWORD, DWORD> selected;
    std::string typedText, tabText;
    // Runs when the loop starts, after the dialog has placed its first focus and before any input,
    // so the state read here is what a user would meet.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      focusAtStart = GetFocus();
      focusedAtStart = dialog->FocusedControl();
      // An edit has a window of its own, which then holds the system focus. A button is drawn by
      // the dialog and has none, so its focus can only be seen through FocusedControl().
      const HWND own = ux::NodeOf(first)->OwnWindow();
      if (own) selected = selection(own);
      if (*c.typed && focusAtStart) {
        // With "10000" selected, typing "5" leaves just "5". Had only the caret been placed, the
        // old digits would still be there.
        QTest::keyClicks(CWnd::FromHandle(focusAtStart)->GetWidget(), c.typed);
        char text[32] = {};
        GetWindowTextA(focusAtStart, text, sizeof text);
        typedText = text;
      }
      if (c.afterTab) {
        QTest::keyClick(CWnd::FromHandle(GetFocus())->GetWidget(), Qt::Key_Tab);
        IUXControl* next = Find(dialog, c.afterTab);
        const HWND nextWindow = next ? ux::NodeOf(next)->OwnWindow() : nullptr;
        EXPECT_EQ(GetFocus(), nextWindow) << "Tab enters " << c.afterTab;
        if (nextWindow) {
          // "151.25" has six characters, so 0 to 6 is all of it.
          EXPECT_EQ(selection(nextWindow), std::make_pair(DWORD{0}, DWORD{6})) << "its text is selected";
        }
        if (next) next->Release();
      }
      return IDCANCEL;
    });
    LONG result = 0;
    dialog->DoModal(&result);
    // The hook refers to variables of this round and has to go before they do.
    platform::mfc::SetModalHook(nullptr);
    if (const HWND own = ux::NodeOf(first)->OwnWindow()) {
      EXPECT_EQ(focusAtStart, own) << "the first field has the focus";
      EXPECT_EQ(selected, std::make_pair(DWORD{0}, DWORD{5})) << "with its whole text selected";
      EXPECT_EQ(typedText, c.typed) << "what is typed replaces the value";
    } else {
      EXPECT_EQ(focusedAtStart, first) << "the default button has the focus";
    }
    first->Release();
    dialog->Release();
  }
}

// Tab on a screen's own window: its first tab stop takes the focus or, in a
// screen without tab stops, its first field, the text selected; the key
// never goes on to a window outside the screen.
TEST_F(Screens, TabOnTheFrameItselfEntersTheScreensFirstField) {
  struct Case {
    const char* file;
    const char* first;
  } cases[] = {{"scr\\fields.zsx", "lots"}, {"scr\\untabbed.zsx", "lots"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CUXWndDialog* dialog = Open(c.file);
    ASSERT_NE(dialog, nullptr);
    // Here the focus is put on the screen's own window and not on a field, which is the case the
    // other tab tests leave out.
    const HWND own = dialog->OwnWindow();
    ASSERT_NE(own, nullptr);
    ShowWindow(own, SW_SHOW);
    SetFocus(own);
    ASSERT_EQ(GetFocus(), own);
    // The key is handed straight to the screen's message filter. S_OK means it was used up, so it
    // is not passed on to other windows.
    MSG tab{};
    tab.hwnd = own;
    tab.message = WM_KEYDOWN;
    tab.wParam = VK_TAB;
    EXPECT_EQ(dialog->PreTranslateMsg(&tab), S_OK) << "the screen takes the key";
    IUXControl* first = Find(dialog, c.first);
    ASSERT_NE(first, nullptr);
    const HWND field = ux::NodeOf(first)->OwnWindow();
    EXPECT_EQ(GetFocus(), field);
    // Both start with values the checks reject, so a message left unanswered cannot pass.
    DWORD start = 1, end = 0;
    SendMessage(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u) << "its text is selected";
    first->Release();
    // Closes the dialog by way of a loop that the hook ends immediately.
    platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
    LONG result = 0;
    dialog->DoModal(&result);
    platform::mfc::SetModalHook(nullptr);
    dialog->Release();
  }
}

// Tab with Ctrl held moves no focus in the screen: the key is left to go
// on, to switch the screens of the main window.
TEST_F(Screens, TabWithCtrlHeldIsLeftToTheMainWindow) {
  CUXWndDialog* dialog = Open("scr\\tabs.zsx");
  ASSERT_NE(dialog, nullptr);
  QWidget* widget = Widget(dialog);
  // The third step matters as much as the second: a plain Tab after Ctrl+Tab goes to "second", so
  // the held Ctrl neither moved the focus nor advanced the place in the tab order.
  const struct {
    Qt::KeyboardModifiers modifiers;
    const char* focus;
  } steps[] = {{Qt::NoModifier, "first"}, {Qt::ControlModifier, "first"}, {Qt::NoModifier, "second"}};
  for (const auto& step : steps) {
    // Ctrl is pressed and released as a key of its own around the Tab, as on a keyboard, and is
    // not just a flag on the Tab event.
    if (step.modifiers & Qt::ControlModifier) QTest::keyPress(widget, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Tab, step.modifiers);
    if (step.modifiers & Qt::ControlModifier) QTest::keyRelease(widget, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(FocusName(dialog), step.focus);
  }
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  LONG result = 0;
  dialog->DoModal(&result);
  platform::mfc::SetModalHook(nullptr);
  dialog->Release();
}

// Enter pressed in a message box presses its default button although the
// buttons sit inside cells; the button groups the box hides take no Enter,
// and a disabled default button neither. Escape still cancels.
TEST_F(Screens, EnterPressesTheDefaultButtonThatTheBoxShows) {
  struct Case {
    // The box holds its buttons in one cell per group, and the group left visible decides the
    // result: MB_OK gives IDOK for Enter, MB_YESNO gives IDYES.
    std::vector<const char*> hidden;  // the cells hidden, as the box does for the groups it does not use
    const char* disabled;             // a button disabled (null: none)
    int key;
    LONG result;
  } cases[] = {{{"MB_OKCANCEL", "MB_YESNO"}, nullptr, Qt::Key_Return, IDOK},
               {{"MB_OK", "MB_OKCANCEL"}, nullptr, Qt::Key_Enter, IDYES},
               {{"MB_OK", "MB_OKCANCEL"}, "btnYes", Qt::Key_Return, 0},
               {{"MB_OKCANCEL", "MB_YESNO"}, nullptr, Qt::Key_Escape, IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hidden[0]) + " " + std::to_string(c.key));
    // The real message box of the installation, copied into the folder by ScreenFolder, and not a
    // screen made for the tests.
    CUXWndDialog* dialog = Open("scr\\lib\\MsgBox.zsx");
    ASSERT_NE(dialog, nullptr);
    for (const char* name : c.hidden) {
      IUXControl* cell = Find(dialog, name);
      ASSERT_NE(cell, nullptr);
      cell->ShowControl(VARIANT_FALSE);
      cell->Release();
    }
    if (c.disabled) {
      IUXControl* button = Find(dialog, c.disabled);
      ASSERT_NE(button, nullptr);
      button->EnableControl(VARIANT_FALSE);
      button->Release();
    }
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      // The key goes to the window with the focus or, if there is none, to the dialog's own
      // window.
      QTest::keyClick(CWnd::FromHandle(GetFocus() ? GetFocus() : dialog->OwnWindow())->GetWidget(),
                      static_cast<Qt::Key>(c.key));
      // When the key has already ended the dialog, its result wins over this 0. In the case with
      // "btnYes" disabled nothing ends it, and the 0 arrives.
      return 0;  // the answer when the key ended nothing
    });
    // Differs from every expected result, 0 included, so DoModal must have written it.
    LONG result = -1;
    dialog->DoModal(&result);
    platform::mfc::SetModalHook(nullptr);
    EXPECT_EQ(result, c.result);
    dialog->Release();
  }
}

// A gate nested in a dialog: its names are its own, it joins the gateway
// tree, binds its export table and takes the focus after its gateway's own
// tab stops; Import loads a screen into it.
TEST_F(Screens, GatesNestScopesFocusAndImports) {
  CUXWndDialog* dialog = Open("scr\\gates.zsx");
  ASSERT_NE(dialog, nullptr);
  // The spaces around the name are ignored by the lookup.
  IUXControl* inner = Find(dialog, "  inner ");
  ASSERT_NE(inner, nullptr) << "a nested gate is found by its own name";
  EXPECT_EQ(Find(dialog, "price"), nullptr) << "names inside a nested gate are its own";
  IUXControl* price = Find(inner, "price");
  ASSERT_NE(price, nullptr);
  IUXControl* b = Find(price, "b");
  EXPECT_NE(b, nullptr) << "a control finds its siblings in its gate";
  EXPECT_EQ(Find(price, "a"), nullptr) << "but not the names of the enclosing gateway";
  // Lookups that find nothing give nothing; a sub-part the control does
  // not have is not found either.
  struct Lookup {
    IUXControl* scope;
    const char* name;
    // From a gate an unknown name gives E_NOINTERFACE, from a control S_FALSE. "b[2]" gives
    // S_FALSE from both, because "b" exists and only the part is missing.
    HRESULT getCtrl;
  } lookups[] = {{inner, "missing", E_NOINTERFACE}, {inner, "b[2]", S_FALSE}, {price, "b[2]", S_FALSE},
                 {price, "missing", S_FALSE},     {inner, "", E_NOINTERFACE}};
  for (const Lookup& l : lookups) {
    // Starts as a non-null value, so that a lookup leaving the pointer untouched would be noticed.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    BSTR name = SysAllocStringSjis(l.name);
    EXPECT_EQ(l.scope->GetCtrl(name, &none), l.getCtrl) << l.name;
    EXPECT_EQ(none, nullptr) << l.name;
    SysFreeString(name);
  }
  IUnknown* control = nullptr;
  IUnknown* subPart = reinterpret_cast<IUnknown*>(1);
  // Spaces may stand around the name and the index. The control found is returned even though the
  // call answers S_FALSE, so its reference has to be released.
  BSTR withPart = SysAllocStringSjis(" b [ 2 ]");
  EXPECT_EQ(price->GetCtrlEx(withPart, &control, &subPart), S_FALSE) << "the control is there, its part is not";
  EXPECT_EQ(control, b);
  EXPECT_EQ(subPart, nullptr);
  if (control) control->Release();
  SysFreeString(withPart);

  IUXGateWay* gate = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)), S_OK);
  IUXGateWay* parent = nullptr;
  EXPECT_EQ(gate->GetParentGate(&parent), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(parent), static_cast<IUnknown*>(static_cast<IUXWndDialog*>(dialog)));
  if (parent) parent->Release();
  EXPECT_EQ(dialog->RemoveChildGate(gate), S_OK);
  EXPECT_EQ(dialog->RemoveChildGate(gate), S_FALSE) << "only a registered gate is removed";
  // Puts the gate back into the tree that the two calls above took it out of; the Tab round
  // further down counts on its controls.
  dialog->RegistChildGate(gate);

  // The export table: keys with controls, a cell made for a missing one.
  const auto& table = static_cast<CUXGateWayImpl<IUXCtlGate>*>(static_cast<IUXCtlGate*>(gate))->ExportTable();
  ASSERT_EQ(table.size(), 2u) << "an empty key is ignored";
  EXPECT_EQ(table[0].flags, EXP_INPUT | EXP_OUTPUT);
  EXPECT_EQ(table[1].flags, EXP_OUTPUT) << "unknown keywords add nothing";
  EXPECT_EQ(table[0].control, price);
  IUXControl* hidden = Find(inner, "hidden");
  ASSERT_NE(hidden, nullptr) << "an invisible cell holds the value of a missing control";
  // The gate made this cell itself while binding its table, since no element of the screen is
  // called "hidden".
  EXPECT_EQ(table[1].control, hidden);
  EXPECT_EQ(hidden->IsState(NST_EXPORT), S_OK);
  EXPECT_EQ(price->IsState(NST_EXPORT), S_OK);

  // Tab: the dialog's own tab stops, then the gate's, then around.
  std::vector<IUXControl*> seen;
  // Four controls take the focus, a, c, price and b, so the fifth press wraps around. The dialog
  // reports the focused control even when it sits inside the nested gate.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(Widget(dialog), Qt::Key_Tab);
    seen.push_back(dialog->FocusedControl());
  }
  IUXControl* a = Find(dialog, "a");
  IUXControl* c = Find(dialog, "c");
  EXPECT_EQ(seen, (std::vector<IUXControl*>{a, c, price, b, a}));

  // Import loads a screen into the gate.
  IUXControl* slot = Find(dialog, "slot");
  ASSERT_NE(slot, nullptr);
  IUXGateWay* slotGate = nullptr;
  ASSERT_EQ(slot->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&slotGate)), S_OK);
  // A path relative to the program folder, where Open passes a full one. get_Import below gives it
  // back unchanged.
  BSTR part = SysAllocStringSjis("scr\\part.zsx");
  EXPECT_EQ(slotGate->put_Import(part), S_OK);
  SysFreeString(part);
  // The imported cell is called "inner" like the gate beside it. The two do not clash, as each is
  // looked up in its own scope.
  IUXControl* imported = Find(slot, "inner");
  EXPECT_NE(imported, nullptr) << "the imported part is in the gate's scope";
  BSTR import = nullptr;
  slotGate->get_Import(&import);
  EXPECT_EQ(SjisFromBSTR(import), "scr\\part.zsx");
  SysFreeString(import);

  // Taken as text now, because the log is compared after the control is gone.
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(slot));
  // Every reference taken above is given back before the dialog closes. One left over would keep
  // "slot" alive, and its destroy handlers would be missing from the log.
  for (IUXControl* control : {inner, price, b, hidden, a, c, slot, imported})
    if (control) control->Release();
  slotGate->Release();
  gate->Release();
  Handler<void (*)()>("FxTestHandlerReset")();
  // The modal loop gives back the window's reference when it ends.
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDOK; });
  LONG result = 0;
  dialog->DoModal(&result);
  dialog->Release();
  // "slot" binds ondestroy to OnFirst and onpredestroy to OnSecond, so the comparison also fixes
  // the order in which the two events come.
  EXPECT_EQ(Calls(), "OnFirst(" + sender + ");OnSecond(" + sender + ");") << "a gate goes: ondestroy, onpredestroy";
}

// A modal dialog whose window went before its loop ran still goes when
// its last reference is released.
// A windowed control shows its text, opacity and enabled state on its
// window; the gate shows its text on the child window it has in the dialog.
TEST_F(Screens, WindowedControlsReachTheirWindow) {
  CUXWndDialog* dialog = Open("scr\\gates.zsx");
  ASSERT_NE(dialog, nullptr);
  HWND window = dialog->HostWindow();
  // 300 is more than the 255 a window's opacity can take; the getter must return the number as
  // set, while the window simply becomes a layered one.
  EXPECT_EQ(dialog->put_AlphaBlend(300), S_OK);
  LONG alpha = 0;
  dialog->get_AlphaBlend(&alpha);
  EXPECT_EQ(alpha, 300) << "the value is kept whole";
  EXPECT_TRUE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_LAYERED);
  BSTR text = SysAllocStringSjis("Order");
  EXPECT_EQ(dialog->put_Text(text), S_OK);
  char shown[32] = {};
  GetWindowTextA(window, shown, sizeof shown);
  EXPECT_STREQ(shown, "Order");
  char menu[] = "NoSuchMenu";
  EXPECT_EQ(dialog->SetFrameMenu(menu), S_FALSE) << "whatever the menu manager answered";
  dialog->EnableControl(VARIANT_FALSE);
  EXPECT_FALSE(IsWindowEnabled(window));
  dialog->EnableControl(VARIANT_TRUE);
  EXPECT_TRUE(IsWindowEnabled(window));
  IUXControl* gate = Find(dialog, "inner");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->put_Text(text), S_OK);
  // The gate's window is a child of the dialog's. The text set on the gate must show there.
  const HWND gateWindow = ux::NodeOf(gate)->OwnWindow();
  ASSERT_NE(gateWindow, nullptr);
  char gateShown[32] = {};
  GetWindowTextA(gateWindow, gateShown, sizeof gateShown);
  EXPECT_STREQ(gateShown, "Order");
  gate->Release();
  // put_Text did not take the string over: it was passed to the dialog and to the gate and is
  // freed once, here.
  SysFreeString(text);
  dialog->EndDialogEx(IDCANCEL);
  dialog->Release();
}

// A dialog whose window grows lays its children out again: an anchored one
// follows the edge, the others keep their place.
TEST_F(Screens, AResizedDialogLaysItsChildrenOut) {
  CUXWndDialog* dialog = Open("scr\\anchored.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* right = Find(dialog, "right");
  IUXControl* fixed = Find(dialog, "fixed");
  ASSERT_NE(right, nullptr);
  ASSERT_NE(fixed, nullptr);
  RECT r{};
  // Only the width changes, from 200 to 250; SWP_NOMOVE makes the two zeros meaningless. The
  // anchored cell, 30 wide, must then start at 250 - 30 = 220.
  SetWindowPos(dialog->HostWindow(), nullptr, 0, 0, 250, 100, SWP_NOMOVE | SWP_NOZORDER);
  right->GetCtrlRect(&r);
  EXPECT_EQ(r.left, 220) << "the right edge is the dialog's";
  EXPECT_EQ(r.right - r.left, 30) << "the width is kept";
  fixed->GetCtrlRect(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 30);
  right->Release();
  fixed->Release();
  dialog->EndDialogEx(IDCANCEL);
  dialog->Release();
}

TEST_F(Screens, ADialogWithoutWindowGoesAfterItsLoop) {
  CUXWndDialog* dialog = Open("scr\\gates.zsx");
  ASSERT_NE(dialog, nullptr);
  // The window is gone before the loop starts, so DoModal has nothing to run and comes back with
  // -1 but still S_OK.
  DestroyWindow(dialog->HostWindow());
  // Comes after the window is destroyed, so an entry found below was made by DoModal or by the
  // release.
  Handler<void (*)()>("FxTestHandlerReset")();
  LONG result = 0;
  EXPECT_EQ(dialog->DoModal(&result), S_OK);
  EXPECT_EQ(result, -1);
  dialog->Release();
  // OnSecond is bound to the onpredestroy event of "slot", so its entry shows that the release
  // took down the nested gates along with the dialog.
  EXPECT_NE(Calls().find("OnSecond("), std::string::npos) << "the dialog and its gates are gone: " << Calls();
}

// Damaged and hostile screens, and screens naming what is not there: each
// gives its documented result and log line, and nothing crashes.
TEST_F(Screens, BadInputGivesItsResult) {
  const std::string longTag(300, 'x'), longName(5000, 'n'), longText(100000, 't');
  // Gives the cells one inside the other: 200 levels must load, 100000 must be refused with a log
  // line.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<cell>";
    for (int i = 0; i < levels; ++i) text += "</cell>";
    return text;
  };
  struct Case {
    const char* name;
    std::string screen;
    HRESULT createFrame;
    bool dialog;
    const char* click;  // a control clicked once the dialog is open
    std::string logged;
  } cases[] = {
      {"unclosed element", "<dialog width=\"10\"><cell>", S_FALSE, false, nullptr, "3  - xml loading fail."},
      {"open quote", "<dialog width=\"10/>", S_FALSE, false, nullptr, "3 create frame failed."},
      {"garbage", "\x81\x82<<=>>\"\xff", S_FALSE, false, nullptr, "3 create frame failed."},
      {"unknown root", "<nothing/><dialog width=\"10\" height=\"10\"/>", S_FALSE, false, nullptr, ""},
      {"unknown and long tags skipped",
       "<dialog width=\"50\" height=\"50\"><" + longTag + "/><what><cell name=\"in\"/></what>"
       "<cell name=\"kept\"/></dialog>",
       S_OK, true, nullptr, ""},
      {"long name and text", "<dialog width=\"50\" height=\"50\"><cell name=\"" + longName + "\" text=\"" + longText +
       "\" left=\"1\" top=\"1\" width=\"20\" height=\"20\"/></dialog>",
       S_OK, true, nullptr, ""},
      {"nesting", "<dialog width=\"50\" height=\"50\">" + nested(200) + "</dialog>", S_OK, true, nullptr, ""},
      {"hostile nesting", "<dialog width=\"50\" height=\"50\">" + nested(100000) + "</dialog>", S_FALSE, false,
       nullptr, "3 screen nested too deeply."},
      {"missing image", "<dialog width=\"50\" height=\"50\"><cell image=\"img\\absent.bmp\"/></dialog>", S_OK, true,
       nullptr, "3 not found image file. (img\\absent.bmp)"},
      {"missing style", "<dialog width=\"50\" height=\"50\"><cell gdi=\"nosuch\"/></dialog>", S_OK, true, nullptr,
       "2 not found gdi style(nosuch)."},
      {"missing module",
       "<dialog width=\"50\" height=\"50\"><button name=\"b\" left=\"0\" top=\"0\" width=\"40\" height=\"20\" "
       "onclick=\"nosuchmodule::OnFirst\"/></dialog>",
       S_OK, true, "b", "2 handler module not found. (nosuchmodule.dll)"},
      {"long handler name",
       "<dialog width=\"50\" height=\"50\"><button name=\"b\" left=\"0\" top=\"0\" width=\"40\" height=\"20\" "
       "onclick=\"fxtesthandlers::" + longName + "\"/></dialog>",
       S_OK, true, "b", "2 handler function not found. (fxtesthandlers::nnn"},
      {"missing import", "<dialog width=\"50\" height=\"50\"><import path=\"scr\\none.zsx\"/></dialog>", S_FALSE,
       false, nullptr, "3  - xml loading fail."},
      {"import of itself", "<dialog width=\"50\" height=\"50\"><import path=\"scr\\bad.zsx\"/></dialog>", S_FALSE,
       false, nullptr, "3 import nested too deeply."},
      {"unknown embed", "<dialog width=\"50\" height=\"50\"><embed progid=\"No.Such.1\"><cell/></embed></dialog>", S_OK,
       true, nullptr, ""},
  };
  // All cases are written to this one file. The name matters: the case that imports itself does so
  // by naming scr\bad.zsx.
  const fs::path file = fs::path(platform::ModuleFolder()) / "scr" / "bad.zsx";
  std::vector<std::string> boxes;
  // Answers message boxes in place of the user and keeps their texts; a box that really opened
  // would stop the test.
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // Sends the engine's log lines to a list that the tests can read, emptied before each case.
  ux::BindTraceFunction(&uxtest::CaptureLog);
  for (const auto& c : cases) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Open reads it. Binary mode keeps the bytes as given.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.screen;
    uxtest::Lines().clear();
    HRESULT hr = E_FAIL;
    CUXWndDialog* dialog = Open("scr\\bad.zsx", &hr);
    EXPECT_EQ(hr, c.createFrame) << c.name;
    EXPECT_EQ(dialog != nullptr, c.dialog) << c.name;
    // Handler names are only resolved when the event fires: a screen naming a missing module opens
    // normally, and the log line appears with the click.
    if (dialog && c.click) {
      IUXControl* target = Find(dialog, c.click);
      ASSERT_NE(target, nullptr) << c.name;
      QTest::mouseClick(Widget(dialog), Qt::LeftButton, Qt::NoModifier, Centre(target));
      target->Release();
    }
    if (!c.logged.empty()) {
      bool found = false;
      // The expected text has to start a line, so a case may give just the beginning, as the one
      // with the 5000-character name does. An empty expectation checks nothing.
      for (const std::string& line : uxtest::Lines()) found = found || line.rfind(c.logged, 0) == 0;
      EXPECT_TRUE(found) << c.name << ": " << ::testing::PrintToString(uxtest::Lines());
    }
    if (dialog) {
      dialog->EndDialogEx(IDCANCEL);
      dialog->Release();
    }
  }
  ux::BindTraceFunction(nullptr);
  // The hook refers to boxes, which ends with this test.
  platform::SetMessageBoxHook(nullptr);
  // Compares the boxes of all cases together: the unknown embed shows one, and no other case shows
  // any.
  EXPECT_EQ(boxes, std::vector<std::string>{"No.Such.1"}) << "an unknown ProgID is shown to the user";
}

// The spine dialog with a hovered and a pressed button: the picture to look at.
TEST_F(Screens, TheSpinePicture) {
  CUXWndDialog* dialog = Open("scr\\spine.zsx");
  ASSERT_NE(dialog, nullptr);
  IUXControl* hover = Find(dialog, "hover");
  IUXControl* order = Find(dialog, "order");
  QWidget* widget = Widget(dialog);
  Hover(widget, Centre(hover));
  EXPECT_EQ(hover->IsState(NST_MUSOVER), S_OK);
  Hover(widget, Centre(order));
  EXPECT_EQ(hover->IsState(NST_MUSOVER), S_FALSE) << "leaving takes the hover look away";
  // Pressed but not released yet: letting go would end the pressed look and complete the click on
  // a button that closes the dialog.
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, Centre(order));
  EXPECT_EQ(order->IsState(NST_MUSDOWN), S_OK);
  // The hover look shown beside the pressed one.
  hover->Modify_State(0, NST_MUSOVER);
  QImage picture = widget->grab().toImage();
  // QImage::save does not create folders, so the path has to exist first.
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_spine.png");
  // 30 left of the centre and 8 above it, which is (231, 99) on the button's face and away from
  // the label in the middle.
  const QPoint pressed = Centre(order) + QPoint(-30, -8);
  EXPECT_LT(QColor(picture.pixel(pressed)).lightness(), 110) << "the pressed face is dark";
  EXPECT_GT(QColor(picture.pixel(Centre(hover) + QPoint(-30, -8))).lightness(), 150) << "the hover face is light";
  // Counts dark pixels in an area inside the caption cell, which spans 12 to 308 by 12 to 38.
  // Staying 2 pixels from its left and bottom edges and further from the others keeps a border out
  // of the count.
  int ink = 0;
  for (int x = 14; x < 300; ++x)
    for (int y = 16; y < 36; ++y) ink += QColor(picture.pixel(x, y)).lightness() < 100;
  EXPECT_GT(ink, 30) << "the caption cell's text is drawn";
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, Centre(order));
  hover->Release();
  order->Release();
  dialog->Release();
}

}  // namespace
