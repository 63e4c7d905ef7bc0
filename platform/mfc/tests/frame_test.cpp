/*
 * Exercises MFC-style MDI frames that run on Qt widgets: child activation and sizing, icons,
 * command routing, menu updates and accelerators. Small document, view and frame classes write
 * down what reaches them, in a shared log or in the child frame's own vectors, and the tests
 * compare those records and the window state with what they expect. The fixture opens the resource
 * module, then creates the program, then the main frame, and takes them down in reverse order.
 * Many tests act on one side, MFC or Qt, and check the other, so both views of a window must
 * agree.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTest>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/doc.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/menu.h"
#include "platform/icon.h"
#include "platform/resource.h"
#include "test_resource.h"

namespace {

// Shared by the handlers of the document, the view and the main frame, so one vector shows which
// of them took a command and in what order. SetUp empties it; a test that compares it again after
// a further step clears it first.
std::vector<std::string> g_log;

class ChartDoc : public CDocument {
  DECLARE_DYNCREATE(ChartDoc)
 protected:
  // Neither the view nor the main frame has an entry for ID_VIEW_GRID, so this text in the log
  // proves that the routing went on to the document.
  void OnGrid() { g_log.push_back("document grid"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ChartDoc, CDocument)
BEGIN_MESSAGE_MAP(ChartDoc, CDocument)
  ON_COMMAND(ID_VIEW_GRID, OnGrid)
END_MESSAGE_MAP()

class ChartView : public CView {
  DECLARE_DYNCREATE(ChartView)
 public:
  void OnDraw(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(255, 255, 224));
    // Transparent mode keeps the text from painting a background box over the fill.
    dc->SetBkMode(TRANSPARENT);
    // A view created without a document draws "?" instead of reading a title through a null
    // pointer.
    dc->TextOut(4, 4, GetDocument() ? GetDocument()->GetTitle() : CString("?"));
  }

 protected:
  // The main frame handles ID_FILE_OPEN too; the text logged tells which of the two was asked
  // first.
  void OnOpen() { g_log.push_back("view open"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ChartView, CView)
BEGIN_MESSAGE_MAP(ChartView, CView)
  ON_COMMAND(ID_FILE_OPEN, OnOpen)
END_MESSAGE_MAP()

class ChartFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(ChartFrame)
 public:
  // One entry for each activation message: "on self" when this child gains the activation, "off
  // was" when it loses it.
  std::vector<std::string> activations;
  std::vector<std::string> moves;
  std::vector<UINT> commands;  // system commands received

 protected:
  void OnSysCommand(UINT id, LPARAM lParam) {
    // The low four bits of a system command are reserved for the system, so they are masked off
    // before the comparison with the SC_ constants: 0xF032 becomes 0xF030, SC_MAXIMIZE.
    commands.push_back(id & 0xFFF0);
    // The base class carries the command out; recording alone would leave the child's state
    // unchanged.
    CMDIChildWnd::OnSysCommand(id, lParam);
  }
  void OnEnterSizeMove() { moves.push_back("enter"); }
  // Records the width as the window has it when the message arrives, which shows that the new size
  // was in place before the end of the drag was announced.
  void OnExitSizeMove() {
    CRect r;
    GetWindowRect(&r);
    moves.push_back("exit " + std::to_string(r.Width()));
  }
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    // When A loses the activation to B, A gets activate FALSE with itself as the deactivated
    // window, which gives "off was"; B gets "on self". A wrong pointer in either argument changes
    // the text.
    activations.push_back(std::string(activate ? "on" : "off") + (activated == this ? " self" : "") +
                          (deactivated == this ? " was" : ""));
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ChartFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(ChartFrame, CMDIChildWnd)
  ON_WM_MDIACTIVATE()
  ON_WM_ENTERSIZEMOVE()
  ON_WM_EXITSIZEMOVE()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

// An item whose update handler puts a list of items in its own place.
constexpr UINT kListPlaceholder = 0x7010;

class MainFrame : public CMDIFrameWnd {
 public:
  // Read anew at each update of ID_FILE_CLOSE, so a test can change it between two menus. The
  // initial FALSE leaves Close greyed.
  BOOL closeEnabled = FALSE;
  int listed = 2;  // the items the placeholder gives way to

 protected:
  // Reached when no active view takes ID_FILE_OPEN first, as in the submenu test, which has no
  // child window.
  void OnOpen() { g_log.push_back("frame open"); }
  void OnClose2() { g_log.push_back("frame close"); }
  void OnUpdateClose(CCmdUI* ui) { ui->Enable(closeEnabled); }
  // Deletes the placeholder and inserts the list from the same position. With the placeholder at
  // 0, Close at 1 and listed at 2, Open lands at 0, None at 1 and Close moves to 2; with listed at
  // 0, Close moves up to 0. The fields of ui stay as they were, so finding the items that follow
  // is left to the code that walks the menu.
  void OnUpdateList(CCmdUI* ui) {
    // An update need not come from a menu; without one there is no item to replace.
    if (!ui->m_pMenu) return;
    ui->m_pMenu->DeleteMenu(ui->m_nIndex, MF_BYPOSITION);
    // Only the first item has a command handler. The second uses 0x7777, which has none.
    for (int i = 0; i < listed; ++i)
      ui->m_pMenu->InsertMenu(ui->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                              i == 0 ? ID_FILE_OPEN : 0x7777, i == 0 ? "Open" : "None");
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
  ON_COMMAND(ID_FILE_OPEN, OnOpen)
  ON_COMMAND(ID_FILE_CLOSE, OnClose2)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateClose)
  ON_UPDATE_COMMAND_UI(kListPlaceholder, OnUpdateList)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    // Has to be open before LoadFrame, which looks up IDR_FRAME in the module's resources.
    scope_ = std::make_unique<AfxResourceModule>("mfc_tests", 0);
    app_ = std::make_unique<CWinApp>("mfc_tests");
    // Not deleted by the fixture: an MFC frame deletes itself when its window is destroyed.
    main_ = new MainFrame;
    ASSERT_TRUE(main_->LoadFrame(IDR_FRAME));
    app_->m_pMainWnd = main_;
    // A fixed size gives the geometry checks the same starting point in each test.
    main_->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
    main_->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // A hook set by a test would otherwise outlive it and answer the menus of the next one.
    platform::mfc::SetModalHook({});
    // Asks through the program's main window rather than main_, and must come before app_.reset(),
    // because main_hwnd() reads app_.
    if (::IsWindow(main_hwnd())) main_->DestroyWindow();
    app_.reset();
    scope_.reset();
  }
  HWND main_hwnd() const { return app_->m_pMainWnd ? app_->m_pMainWnd->m_hWnd : nullptr; }
  // Makes a bare child, without a document template and so without a document or view. The caller
  // gets a pointer it must not delete, since the frame goes with its window.
  ChartFrame* NewChild(const char* title) {
    auto* f = new ChartFrame;
    EXPECT_TRUE(f->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, main_));
    return f;
  }
  std::unique_ptr<AfxResourceModule> scope_;
  std::unique_ptr<CWinApp> app_;
  MainFrame* main_ = nullptr;
};

TEST_F(FrameTest, MdiClientAndChildren) {
  CWnd* client = main_->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->m_hWnd, main_->m_hWndMDIClient);
  CRect frameClient, mdi;
  main_->GetClientRect(&frameClient);
  client->GetClientRect(&mdi);
  EXPECT_EQ(mdi.Width(), frameClient.Width()) << "the MDI client fills the frame";
  ChartFrame* a = NewChild("A");
  ChartFrame* b = NewChild("B");
  // Child ids count up from AFX_IDM_FIRST_MDICHILD in the order of creation.
  EXPECT_EQ(a->GetDlgCtrlID(), static_cast<int>(AFX_IDM_FIRST_MDICHILD));
  EXPECT_EQ(b->GetDlgCtrlID(), static_cast<int>(AFX_IDM_FIRST_MDICHILD + 1));
  EXPECT_EQ(main_->MDIGetActive(), b);
  // A was activated by its own creation and then lost the activation when B was created.
  EXPECT_EQ(a->activations, (std::vector<std::string>{"on self", "off was"}));
  a->activations.clear();
  b->activations.clear();
  main_->MDIActivate(a);
  EXPECT_EQ(main_->MDIGetActive(), a);
  EXPECT_EQ(a->activations, (std::vector<std::string>{"on self"}));
  EXPECT_EQ(b->activations, (std::vector<std::string>{"off was"}));
  // A click in Qt activates too.
  b->activations.clear();
  // Goes through Qt's own area instead of MDIActivate; the frame must still learn of it by the
  // same message.
  qobject_cast<QMdiArea*>(client->GetWidget())->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->GetWidget()));
  EXPECT_EQ(main_->MDIGetActive(), b);
  EXPECT_EQ(b->activations, (std::vector<std::string>{"on self"}));
  main_->MDICascade();
  CRect ra, rb;
  a->GetWindowRect(&ra);
  b->GetWindowRect(&rb);
  // GetWindowRect answers in screen coordinates, so both rectangles are moved into the client's
  // before the comparison with its origin.
  client->ScreenToClient(&ra);
  client->ScreenToClient(&rb);
  EXPECT_EQ(ra.TopLeft(), CPoint(0, 0)) << "cascade puts the bottom window first";
  EXPECT_GT(rb.left, ra.left);
  // Vertical tiling sets the children side by side: equal heights, and widths that add up to the
  // client's. Only sizes are compared, so screen coordinates will do here.
  main_->MDITile(MDITILE_VERTICAL);
  a->GetWindowRect(&ra);
  b->GetWindowRect(&rb);
  EXPECT_EQ(ra.Height(), rb.Height());
  EXPECT_EQ(ra.Width() + rb.Width(), mdi.Width());
  // Starts as TRUE so that the check below fails unless the call really writes the answer.
  BOOL maximized = TRUE;
  main_->MDIGetActive(&maximized);
  EXPECT_FALSE(maximized);
  mfctest::Keep(mfctest::Picture(main_->GetWidget()), "mdi.png");
  // A drag by the user is bracketed by WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE.
  QWidget* sub = a->GetWidget();
  QTest::mousePress(sub, Qt::LeftButton, {}, QPoint(40, 8));
  // The size changes between press and release, so the exit entry must carry the new width: a
  // child 300 wide ends with "exit 330".
  sub->resize(sub->width() + 30, sub->height());
  QTest::mouseRelease(sub, Qt::LeftButton, {}, QPoint(40, 8));
  EXPECT_EQ(a->moves, (std::vector<std::string>{"enter", "exit " + std::to_string(sub->width())}));
  b->MDIDestroy();
  EXPECT_EQ(main_->MDIGetActive(), a) << "the other child takes over";
}

// A frame loaded from an id with an icon resource shows that icon, big and
// small, and its MDI children show it in their captions; the first such
// frame gives it to the program, for windows without an icon of their own.
// A frame whose id has no icon gets none.
TEST_F(FrameTest, AFrameShowsTheIconOfItsIdAndGivesItToTheProgram) {
  // The program's icon is global to the process and outlives a single test. It is emptied here so
  // that the icon found later must come from this frame, and again at the end for the tests that
  // follow.
  QApplication::setWindowIcon(QIcon());
  const QRgb blue = qRgb(10, 120, 200);
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(blue);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
  constexpr UINT kIconFrame = 4242;
  // Must precede LoadFrame, which looks for the icon under the frame's id. The bytes belong to
  // png, which stays in scope until after the resource is unregistered.
  platform::RegisterResource("mfc_tests", "ICON", kIconFrame, png.constData(), static_cast<size_t>(png.size()));
  auto* framed = new MainFrame;
  ASSERT_TRUE(framed->LoadFrame(kIconFrame));
  for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
    SCOPED_TRACE(which == ICON_BIG ? "big" : "small");
    const auto icon = reinterpret_cast<HICON>(framed->SendMessage(WM_GETICON, which, 0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(platform::IconImage(icon).pixel(5, 5), blue);
  }
  // A missing icon yields 0, which cannot pass for blue, because qRgb sets the alpha to 255.
  auto shown = [](const QIcon& icon) { return icon.isNull() ? QRgb(0) : icon.pixmap(16).toImage().pixel(5, 5); };
  EXPECT_EQ(shown(framed->GetWidget()->windowIcon()), blue) << "the desktop's icon of the window";
  auto* child = new ChartFrame;
  ASSERT_TRUE(child->Create(nullptr, "C", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, framed));
  EXPECT_EQ(shown(child->GetWidget()->windowIcon()), blue) << "the child's caption";
  EXPECT_EQ(shown(QApplication::windowIcon()), blue) << "the program's icon";
  EXPECT_EQ(main_->SendMessage(WM_GETICON, ICON_BIG, 0), 0) << "no icon resource, no icon";
  framed->DestroyWindow();
  platform::UnregisterResource("mfc_tests", "ICON", kIconFrame);
  QApplication::setWindowIcon(QIcon());
}

// A maximised child covers the MDI client exactly, however the frame (and
// so the client) is sized afterwards; a child that is not maximised keeps
// its own size.
TEST_F(FrameTest, AMaximisedChildFillsTheClientAfterEveryResize) {
  CWnd* client = main_->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
  ASSERT_NE(client, nullptr);
  ChartFrame* plain = NewChild("plain");
  plain->SetWindowPos(nullptr, 10, 10, 200, 150, SWP_NOZORDER);
  ChartFrame* big = NewChild("big");
  big->MDIMaximize();
  ASSERT_TRUE(big->IsZoomed());
  // The sizes go up and down, so a child that follows growth but not shrinking fails at 400x300.
  struct Size {
    int width, height;
  } sizes[] = {{640, 480}, {1280, 720}, {400, 300}, {1920, 1040}, {1280, 720}};
  for (const Size& size : sizes) {
    main_->SetWindowPos(nullptr, 0, 0, size.width, size.height, SWP_NOZORDER | SWP_NOMOVE);
    CRect area, child, other;
    client->GetClientRect(&area);
    big->GetWindowRect(&child);
    // The client rectangle starts at 0,0, so the child's screen rectangle is converted before the
    // two can be equal.
    client->ScreenToClient(&child);
    EXPECT_EQ(child, area) << size.width << "x" << size.height << ": the child " << child.left << "," << child.top << " "
                           << child.Width() << "x" << child.Height() << ", the client " << area.Width() << "x"
                           << area.Height();
    plain->GetWindowRect(&other);
    EXPECT_EQ(other.Size(), CSize(200, 150)) << size.width << "x" << size.height;
  }
  big->MDIRestore();
  EXPECT_FALSE(big->IsZoomed());
}

// A maximised child is shown as its MDI area maximises it: without a
// frame of its own, its client the whole MDI client; the restore brings the
// frame and the place back. The user's buttons on the child (its frame's,
// or the menu bar's while it is maximised) change it through the system
// command, as the program would.
TEST_F(FrameTest, AMaximisedChildHasNoFrameOfItsOwnAndItsButtonsGoThroughTheSystemCommand) {
  CWnd* client = main_->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
  ASSERT_NE(client, nullptr);
  ChartFrame* child = NewChild("maximised");
  child->SetWindowPos(nullptr, 10, 10, 300, 200, SWP_NOZORDER);
  auto* sub = qobject_cast<QMdiSubWindow*>(child->GetWidget());
  ASSERT_NE(sub, nullptr);
  const auto clientSize = [&] {
    CRect r;
    child->GetClientRect(&r);
    return r.Size();
  };
  CRect area;
  client->GetClientRect(&area);
  // Kept as the reference for the client size after each restore.
  const CSize framed = clientSize();
  EXPECT_LT(framed.cy, 200) << "a caption and a frame around the client";

  child->MDIMaximize();
  mfctest::Pump();
  EXPECT_TRUE(child->IsZoomed());
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_EQ(clientSize(), area.Size()) << "no caption or frame of its own";
  mfctest::Keep(mfctest::Picture(main_->GetWidget()), "mdi_maximised.png");
  child->MDIRestore();
  mfctest::Pump();
  EXPECT_FALSE(child->IsZoomed());
  EXPECT_FALSE(sub->isMaximized());
  CRect placed;
  child->GetWindowRect(&placed);
  client->ScreenToClient(&placed);
  // Position 10,10 with size 300x200 gives right 310 and bottom 210.
  EXPECT_EQ(placed, CRect(10, 10, 310, 210));
  EXPECT_EQ(clientSize(), framed);
  EXPECT_TRUE(child->commands.empty()) << "the program's own changes are no system commands";

  // The middle step restores and the last maximises again, so the commands are checked in both
  // directions.
  const struct {
    const char* name;
    bool maximise;
  } presses[] = {{"maximise", true}, {"restore", false}, {"maximise again", true}};
  for (const auto& press : presses) {
    SCOPED_TRACE(press.name);
    child->commands.clear();
    // Changes the state on the Qt side, where the child's buttons act; the frame is expected to
    // turn it into a system command.
    if (press.maximise)
      sub->showMaximized();
    else
      sub->showNormal();
    // Waits for the command but gives up after 100 rounds, so a missing one fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 100 && child->commands.empty(); ++i) mfctest::Pump();
    // One more round lets a second command arrive; the comparison expects exactly one and would
    // show it.
    mfctest::Pump();
    EXPECT_EQ(child->commands, (std::vector<UINT>{press.maximise ? static_cast<UINT>(SC_MAXIMIZE)
                                                                : static_cast<UINT>(SC_RESTORE)}));
    EXPECT_EQ(child->IsZoomed() != FALSE, press.maximise);
    EXPECT_EQ(sub->isMaximized(), press.maximise);
    EXPECT_EQ(clientSize(), press.maximise ? area.Size() : framed);
    child->GetWindowRect(&placed);
    client->ScreenToClient(&placed);
    EXPECT_EQ(placed, press.maximise ? area : CRect(10, 10, 310, 210)) << "back in its own place";
  }
}

TEST_F(FrameTest, CommandsRouteThroughViewDocumentFrameAndUpdateHandlersDecide) {
  // AddDocTemplate hands the template to the program, so the test does not delete it.
  auto* tmpl = new CMultiDocTemplate(IDR_FRAME, RUNTIME_CLASS(ChartDoc), RUNTIME_CLASS(ChartFrame), RUNTIME_CLASS(ChartView));
  app_->AddDocTemplate(tmpl);
  // A null name opens a new, untitled document; its title is the template's document name and a
  // number.
  CDocument* doc = app_->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "Chart1");
  auto* child = static_cast<ChartFrame*>(main_->MDIGetActive());
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->GetActiveView(), nullptr);
  EXPECT_EQ(child->GetActiveDocument(), doc);
  // All three go to the main frame. Open has entries in the view and in the main frame, and the
  // view wins; Grid is found in the document; Close is left to the main frame.
  main_->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  main_->SendMessage(WM_COMMAND, ID_VIEW_GRID);
  main_->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
  EXPECT_EQ(g_log, (std::vector<std::string>{"view open", "document grid", "frame close"}));
  // Update handlers run before a menu shows; the hook sees their result.
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_FRAME));
  CMenu* file = menu.GetSubMenu(0);
  UINT chosen = 0;
  // The hook runs in place of the menu's modal loop, and the id it returns counts as the user's
  // choice. The menu is already updated at that point, so its states are checked inside.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    EXPECT_EQ(loop.kind, platform::mfc::ModalLoop::Menu);
    EXPECT_EQ(loop.menu->GetMenuState(ID_FILE_CLOSE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(loop.menu->GetMenuState(ID_FILE_OPEN, MF_BYCOMMAND) & MF_GRAYED, 0u);
    return ID_FILE_OPEN;
  });
  // TPM_RETURNCMD makes the chosen id the return value instead of sending it as a command.
  chosen = static_cast<UINT>(file->TrackPopupMenu(TPM_RETURNCMD, 0, 0, main_));
  EXPECT_EQ(chosen, static_cast<UINT>(ID_FILE_OPEN));
  g_log.clear();
  main_->closeEnabled = TRUE;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    EXPECT_EQ(loop.menu->GetMenuState(ID_FILE_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    return ID_FILE_CLOSE;
  });
  // Without TPM_RETURNCMD the choice is posted to the main frame, so the log is read only after
  // the messages have been pumped.
  file->TrackPopupMenu(0, 0, 0, main_);
  mfctest::Pump();
  EXPECT_EQ(g_log, (std::vector<std::string>{"frame close"})) << "the choice comes as a posted command";
  // Accelerators of the frame: Ctrl+O reaches the view through the routing.
  g_log.clear();
  // The key goes to the view's widget, yet the accelerator belongs to the frame, so the key must
  // be translated before the view treats it as input.
  QTest::keyClick(child->GetActiveView()->GetWidget(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(g_log, (std::vector<std::string>{"view open"}));
  CCmdUI ui;
  ui.m_nID = ID_VIEW_GRID;
  // TRUE asks for the item to be disabled if nothing handles its command. Grid is handled by the
  // document, which the main frame reaches through its active child.
  ui.DoUpdate(main_, TRUE);
  EXPECT_TRUE(ui.m_bEnabled) << "a command with a handler and no update handler stays enabled";
  ui.m_nID = 0x7777;
  ui.DoUpdate(main_, TRUE);
  EXPECT_FALSE(ui.m_bEnabled);
  mfctest::Keep(mfctest::Picture(main_->GetWidget()), "mdi_doc.png");
  // Closing the document also closes the child frame that shows it, which leaves no active child.
  doc->OnCloseDocument();
  EXPECT_EQ(main_->MDIGetActive(), nullptr);
}

// An update handler that changes its menu (an item giving way to a list
// of items, or to none): the items after it still get their update, each
// once, at their new places.
TEST_F(FrameTest, UpdateHandlersThatChangeTheMenuLeaveTheItemsAfterThemUpdated) {
  // Two items make the menu longer, one keeps its length and none makes it shorter. In the last
  // case Close slides into position 0, and a walk that simply went on to position 1 would skip it.
  for (int listed : {2, 1, 0}) {
    main_->listed = listed;
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, kListPlaceholder, "List");
    popup.AppendMenu(MF_STRING, ID_FILE_CLOSE, "Close");
    popup.AppendMenu(MF_STRING, 0x7778, "Without handler");
    // Sent directly, the message runs the update handlers without showing the menu.
    main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
    // Three items less the placeholder plus the list: 4, 3 and 2.
    ASSERT_EQ(popup.GetMenuItemCount(), static_cast<UINT>(listed + 2)) << listed;
    EXPECT_EQ(popup.GetMenuState(ID_FILE_CLOSE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << listed << ": Close updated";
    // Greyed because no handler exists for 0x7778; it would still be enabled had the walk stopped
    // at the old item count.
    EXPECT_EQ(popup.GetMenuState(0x7778, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << listed << ": the last item updated";
    if (listed > 0) {
      EXPECT_EQ(popup.GetMenuState(ID_FILE_OPEN, MF_BYCOMMAND) & MF_GRAYED, 0u) << listed;
    }
    popup.DestroyMenu();
  }
}

// A pop-up inside a drop-down of the frame's menu bar shows as a submenu
// (its arrow), and opening it runs the update handlers of its items; one
// of eight items is a submenu too (its state holds the count above its
// flags), and a grayed one is disabled.
TEST_F(FrameTest, APopUpInsideADropDownOpensAsASubmenuOfItsItems) {
  CMenu bar, file, print, recent, grayed;
  ASSERT_TRUE(bar.CreateMenu() && file.CreatePopupMenu() && print.CreatePopupMenu() && recent.CreatePopupMenu() &&
              grayed.CreatePopupMenu());
  print.AppendMenu(MF_STRING, ID_FILE_OPEN, "Active");
  print.AppendMenu(MF_STRING, ID_FILE_CLOSE, "Whole");
  // For a submenu GetMenuState puts the item count in the high byte: 8 items give 0x0800, the same
  // bit as MF_SEPARATOR. Code that tested the flags without regard to MF_POPUP would take this
  // item for a separator.
  for (UINT i = 0; i < 8; ++i) recent.AppendMenu(MF_STRING, 0x7100 + i, ("File " + std::to_string(i)).c_str());
  grayed.AppendMenu(MF_STRING, 0x7200, "None");
  file.AppendMenu(MF_STRING, ID_FILE_OPEN, "Open");
  // Detach gives the handle up to the parent menu; otherwise the local CMenu would destroy it as
  // well when it goes out of scope.
  file.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(print.Detach()), "Print");
  file.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(recent.Detach()), "Recent");
  file.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(grayed.Detach()), "Grayed");
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "File");
  main_->closeEnabled = FALSE;
  main_->SetMenu(&bar);
  auto* window = qobject_cast<QMainWindow*>(main_->GetWidget());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->menuBar()->actions().size(), 1);
  QMenu* drop = window->menuBar()->actions().front()->menu();
  ASSERT_NE(drop, nullptr);
  // Opening the menu triggers the update of its items, so their states are read only afterwards.
  drop->popup(QPoint(0, 0));
  ASSERT_EQ(drop->actions().size(), 4);
  ASSERT_NE(drop->actions().at(2)->menu(), nullptr) << "Recent has a submenu";
  EXPECT_EQ(drop->actions().at(2)->text(), "Recent");
  EXPECT_TRUE(drop->actions().at(2)->isEnabled());
  ASSERT_NE(drop->actions().at(3)->menu(), nullptr) << "Grayed has a submenu";
  EXPECT_FALSE(drop->actions().at(3)->isEnabled()) << "a grayed submenu is disabled";
  QAction* printItem = drop->actions().at(1);
  EXPECT_EQ(printItem->text(), "Print");
  QMenu* submenu = printItem->menu();
  ASSERT_NE(submenu, nullptr) << "Print has a submenu";
  // The submenu's items get their own update when it opens, which is what greys Whole.
  submenu->popup(QPoint(0, 0));
  ASSERT_EQ(submenu->actions().size(), 2);
  EXPECT_EQ(submenu->actions().at(0)->text(), "Active");
  EXPECT_TRUE(submenu->actions().at(0)->isEnabled());
  EXPECT_FALSE(submenu->actions().at(1)->isEnabled()) << "Whole's update handler greyed it";
  g_log.clear();
  // No child window is open, so Open falls through to the main frame.
  submenu->actions().at(0)->trigger();
  mfctest::Pump();
  EXPECT_EQ(g_log, std::vector<std::string>{"frame open"});
  submenu->hide();
  drop->hide();
  // bar still owns its handle, so the frame lets go of the menu before bar is destroyed.
  main_->SetMenu(nullptr);
}

// Needs no frame, so it runs without the fixture and sets up the MFC state itself.
TEST(Accelerators, TablesCopyAndTranslate) {
  AfxWinInit();
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 100}, {FVIRTKEY, VK_F5, 101}};
  HACCEL table = CreateAcceleratorTableA(entries, 2);
  ASSERT_NE(table, nullptr);
  // A null buffer asks only for the number of entries.
  EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 2);
  ACCEL back[2]{};
  EXPECT_EQ(CopyAcceleratorTableA(table, back, 2), 2);
  EXPECT_EQ(back[1].cmd, 101);
  EXPECT_EQ(CreateAcceleratorTableA(entries, 0), nullptr);
  UINT got = 0;
  HWND target = CreateMessageWindow("", "", [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    // The command id is in the low word; a translated accelerator also sets the high word to 1, so
    // 101 arrives as 0x10065.
    if (m == WM_COMMAND) got = LOWORD(w);
    return 0;
  });
  MSG f5{target, WM_KEYDOWN, VK_F5, 0};
  EXPECT_EQ(TranslateAccelerator(target, table, &f5), 1);
  EXPECT_EQ(got, 101u);
  // The S entry asks for Ctrl, so a bare S does not match; the result 0 leaves the message to
  // normal handling.
  MSG s{target, WM_KEYDOWN, 'S', 0};
  EXPECT_EQ(TranslateAccelerator(target, table, &s), 0) << "Ctrl is not down";
  DestroyAcceleratorTable(table);
  DestroyWindow(target);
  // Opened only now, because the tables above are built in memory and need no resources.
  AfxResourceModule scope("mfc_tests", 0);
  EXPECT_NE(LoadAccelerators(nullptr, IDR_MAIN), nullptr);
  EXPECT_EQ(LoadAccelerators(nullptr, 4242), nullptr);
}

}  // namespace
