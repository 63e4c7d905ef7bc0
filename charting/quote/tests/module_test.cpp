// The library in the framework: every create mode, the document-template
// board with its frame's command range, and the pages' drop targets.
#include <QDir>
#include <QWidget>

#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "QuoteScreen.h"
#include "QuoteTestHome.h"
#include "dialogs/CustomTabCtrl.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "QnPort.h"
#include "qnagent.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// A board screen that records what reaches its CallFunction.
std::vector<int> g_calls;

// Sets up what a quote screen needs to run: the agent with its test feed, an application object
// and a shown main frame. Open records each screen in opened, so a test may leave its screens open
// and let TearDown close them.
class Module : public quotetest::QuoteHome {
 protected:
  void SetUp() override {
    QuoteHome::SetUp();
    AfxWinInit();
    platform::SetModuleFolder(QN_BIN_DIR);
    // Pages attach a port of the agent, which has the test feed.
    std::filesystem::create_directories(home_ / "agent");
    init_qn2_qnagent((home_ / "agent").c_str());
    // The port can be made only once init_qn2_qnagent has run. The feed is registered before
    // Attach, and both must succeed or the rest of SetUp is skipped.
    master = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(master->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(master->Attach(""));
    app = std::make_unique<CWinApp>("quote_tests");
    app->m_pDocManager = new CDocManager;
    CQNWinIFManager::Instance()->ProgrameName("OskavinPRO");
    main = new CQNMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app->m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    // Commands that open a page's modal dialogs find them cancelled.
    previousModal_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      // The count lets a test tell that a command did open a dialog. Returning IDCANCEL ends the
      // modal loop at once, so no test waits for a user.
      ++modalOpened;
      return IDCANCEL;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is put back before anything else goes and cannot
    // outlive the object it points to.
    platform::mfc::SetModalHook(previousModal_);
    for (CQNBaseDlg* screen : std::vector<CQNBaseDlg*>(opened)) {
      // A screen of mode 1 has a window of its own but no host, so the fixture destroys and
      // deletes it itself. The other modes are ended through CloseWindow, and the pointer is not
      // used again here.
      if (screen->CreateMode() == 1) {
        screen->DestroyWindow();
        delete screen;
      } else {
        screen->CloseWindow();
      }
    }
    // The order mirrors SetUp backwards: the screens are closed before the frame they were opened
    // on, the application drops its pointer to the frame before it is freed, and the port goes
    // before the agent shuts down.
    main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app.reset();
    master.reset();
    shutdown_qn2_qnagent();
    QuoteHome::TearDown();
  }
  // Only screens that were really made are recorded, so TearDown never meets a null. The place in
  // opened follows the order of the calls, and OpensInEveryCreateMode picks its screens by that
  // index.
  CQNBaseDlg* Open(UINT mode) {
    CQNBaseDlg* screen = FCreateWndObject("QTQuote.dll", main, mode, nullptr, 1, SW_SHOW);
    if (screen) opened.push_back(screen);
    return screen;
  }

  std::unique_ptr<CWinApp> app;
  CQNMainFrame* main = nullptr;
  std::unique_ptr<QN2::QnPortWin> master;
  std::vector<CQNBaseDlg*> opened;
  int modalOpened = 0;
  platform::mfc::ModalHook previousModal_;
};

TEST_F(Module, OpensInEveryCreateMode) {
  // Mode 3 is the special one: the screen object exists but has neither a window nor a host. It
  // therefore keeps the plain title, and the checks of the tab strip are skipped for it.
  struct Case {
    UINT mode;
    bool window;
    const char* host;  // runtime class of the host, "" for none
  } cases[] = {{1, true, ""}, {2, true, "CQNChildFrm"}, {3, false, ""}, {4, true, "CQNWindow"},
               {5, true, "CQuoteChildFrame"}};
  for (const Case& c : cases) {
    CQNBaseDlg* screen = Open(c.mode);
    ASSERT_NE(screen, nullptr) << "mode " << c.mode;
    EXPECT_TRUE(screen->IsKindOf(RUNTIME_CLASS(CQuoteContainDlg))) << "mode " << c.mode;
    EXPECT_EQ(screen->CreateMode(), int(c.mode));
    EXPECT_EQ(screen->m_hWnd != nullptr, c.window) << "mode " << c.mode;
    CWnd* host = screen->OwnerWindow();
    EXPECT_EQ(host ? std::string(host->GetRuntimeClass()->m_lpszClassName) : std::string(), c.host)
        << "mode " << c.mode;
    // A board with a window shows its first page's name in the title.
    EXPECT_EQ(screen->GetFrmTitle(), CString(quotetest::Sjis(c.window ? "[ページ0]" : "マーケットスキャナ")));
    if (!c.window) continue;
    auto* strip = static_cast<CQuoteContainDlg*>(screen)->TabStrip();
    ASSERT_NE(strip, nullptr) << "mode " << c.mode;
    EXPECT_EQ(strip->GetDlgCtrlID(), int(CQuoteContainDlg::kTabStripId));
    EXPECT_TRUE(strip->GetStyle() & TSS_RENAMEABLE);
    // This runs again for each mode with a window, so it also shows that opening further screens
    // leaves the table at 67 entries instead of filling it twice.
    EXPECT_EQ(QuoteTextTable().GetSize(), 67) << "the screen fills the text table";
  }
  EXPECT_EQ(opened[0]->CallFunction(35005, "", 0, 0, 0), 1) << "a new page";
  EXPECT_EQ(opened[0]->CallFunction(35006, "", 0, 0, 0), 1) << "the board's first page takes it";
  // modalOpened counts from SetUp on, so 1 also proves that opening the five screens and adding
  // the page showed no dialog.
  EXPECT_EQ(modalOpened, 1) << "the page settings dialog";
  EXPECT_NE(g_msgRefreshPage, 0u);
  // Registering a name a second time returns the same number, so equality proves which name the
  // library used. The clipboard format below is checked in the same way.
  EXPECT_EQ(g_msgRefreshPage, RegisterWindowMessageA("REFRESH_PAGE"));
  EXPECT_TRUE(platform::IsMessageInProcessOnly(g_msgRefreshCell)) << "it carries pointers";
  EXPECT_EQ(g_cfKeyData, RegisterClipboardFormatA("ORVANE_CLIPFORMAT_KEYDATA"));

  // What the board looks like, for the eye.
  CQNBaseDlg* popup = opened[3];
  // opened[3] is the screen of mode 4, the fourth one opened, and its CQNWindow host is what gets
  // pictured.
  auto* strip = static_cast<CQuoteContainDlg*>(popup)->TabStrip();
  // The item count is read anew for each name, so every tab is appended behind the last one and
  // the names keep their order.
  for (const char* name : {"Majors", "Crosses", "Watch list"}) strip->InsertItem(strip->GetItemCount(), name);
  strip->SetCurSel(1);
  // Saving a picture does not create its folder, so the folder is made first. Neither result is
  // checked: a picture that cannot be written does not fail the test.
  QDir().mkpath(QN_BIN_DIR "/../quote_png");
  popup->OwnerWindow()->GetWidget()->grab().save(QN_BIN_DIR "/../quote_png/board_popup.png");
}

TEST_F(Module, TheFrameRoutesTheBoardCommandRange) {
  CQNBaseDlg* screen = Open(5);
  ASSERT_NE(screen, nullptr);
  auto* frame = DYNAMIC_DOWNCAST(CQuoteChildFrame, screen->OwnerWindow());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->HasResourceID(2000));
  EXPECT_FALSE(frame->HasResourceID(2001));
  // The ids sit on both sides of each end of the range: 35005 and 35031 are its first and last
  // commands, 35004 and 35032 lie just outside.
  struct Case {
    UINT id;
    BOOL handled;
  } cases[] = {{35004, FALSE}, {35005, TRUE}, {35018, TRUE}, {35031, TRUE}, {35032, FALSE}};
  for (const Case& c : cases) {
    // The frame's own table, not the routing to the view and screen.
    const AFX_MSGMAP* map = static_cast<CCmdTarget*>(frame)->GetMessageMap();
    bool inTable = false;
    // A message map ends with an entry whose pfn is null. One entry can cover a run of ids, from
    // nID to nLastID with both ends included.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == WM_COMMAND && c.id >= e->nID && c.id <= e->nLastID) inTable = true;
    EXPECT_EQ(inTable, bool(c.handled)) << c.id;
  }
  // Cleared so that a text left from opening the screen cannot be taken for one caused by the
  // command.
  boxes.clear();
  EXPECT_TRUE(frame->OnCmdMsg(35006, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(boxes.empty()) << "the hosted screen took the command";

  // This frame is made from its runtime class alone, with no window and no hosted screen. It still
  // reports the command as handled but shows one message, and having no window it can simply be
  // deleted.
  auto* lone = static_cast<CQuoteChildFrame*>(RUNTIME_CLASS(CQuoteChildFrame)->CreateObject());
  ASSERT_NE(lone, nullptr);
  EXPECT_TRUE(lone->OnCmdMsg(35010, CN_COMMAND, nullptr, nullptr));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], quotetest::Sjis("マーケットスキャナ Can't find parent window"));
  delete lone;
}

// A page in a plain parent, made from the library's page dialog.
class Pages : public Module {
 protected:
  CQuoteDlg* NewPage() {
    auto page = std::make_unique<CQuoteDlg>(main);
    // Template 2003 belongs to the quote library, so the resource lookup is switched to that
    // module while the dialog is created.
    AfxResourceModule scope(QuoteModuleHandle());
    if (!page->Create(2003, main)) return nullptr;
    // pages owns the dialog, and the caller gets a borrowed pointer. It stays valid when the
    // vector grows, because only the unique_ptr moves. A page that fails to create is freed on
    // return.
    pages.push_back(std::move(page));
    return pages.back().get();
  }
  // Packs raw bytes as a drag under the library's own clipboard format. A QuoteDragBlock carries
  // pointers and not the data behind them, so the pages and the symbol must outlive the drag.
  static COleDataObject Drag(const void* bytes, size_t size) {
    COleDataObject data;
    HGLOBAL block = GlobalAlloc(GHND, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    data.SetGlobalData(g_cfKeyData, block);
    return data;
  }
  void TearDown() override {
    // The pages are children of the main frame, so they go before Module::TearDown destroys it. A
    // page whose window is already gone is only freed.
    for (auto& page : pages)
      if (page->m_hWnd) page->DestroyWindow();
    pages.clear();
    Module::TearDown();
  }
  std::vector<std::unique_ptr<CQuoteDlg>> pages;
};

TEST_F(Pages, DropTargetsRegisterOnceAndOnlyForPages) {
  CQuoteDlg* page = NewPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->m_dropTarget.IsRegistered()) << "the page registers during its initialisation";
  EXPECT_EQ(page->m_dropTarget.TargetPage(), page);
  // Registering a live target again is refused with 0 and without a message. A null window and a
  // window that is no page are refused with one message each.
  EXPECT_EQ(page->m_dropTarget.Register(page), 0) << "twice";
  EXPECT_TRUE(boxes.empty());

  CQNDropTarget loose;
  EXPECT_EQ(loose.Register(nullptr), 0);
  EXPECT_EQ(loose.Register(main), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{"CQNDropTarget::Register Error",
                                             "CQNDropTarget::Register Error - not CQuoteDlg"}));
  page->m_dropTarget.Revoke();
  EXPECT_FALSE(page->m_dropTarget.IsRegistered());
  EXPECT_EQ(page->m_dropTarget.Register(page), TRUE) << "a revoked target registers again";
}

TEST_F(Pages, DragsAreTakenOnlyFromAnotherLivePage) {
  CQuoteDlg* target = NewPage();
  CQuoteDlg* source = NewPage();
  ASSERT_TRUE(target && source);
  // Drops land on the target's rows only: a point on its first row.
  target->OpenPage("");
  LONG x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(target->grid.Grid()->GetCellRect(2, 1, &x, &y, &width, &height));
  // The centre of the cell keeps the point clear of grid lines: with x 40 and width 60 it lies at
  // 70.
  const CPoint onRow(x + width / 2, y + height / 2);
  CString symbol("USDJPY|x");
  QuoteDragBlock fromSource{source, &symbol}, fromTarget{target, &symbol};
  // The address goes into the block before the page is deleted, so the drop names a page that no
  // longer exists.
  auto* gone = new CQuoteDlg(main);
  QuoteDragBlock fromGone{gone, &symbol};
  delete gone;
  // The short block is the valid one cut to 8 bytes: with 8-byte pointers it holds the page but
  // ends before the symbol.
  struct Case {
    const char* what;
    COleDataObject data;
    DROPEFFECT effect;
  } cases[] = {
      {"another page", Drag(&fromSource, sizeof fromSource), DROPEFFECT_COPY},
      {"the page itself", Drag(&fromTarget, sizeof fromTarget), DROPEFFECT_NONE},
      {"a page that is gone", Drag(&fromGone, sizeof fromGone), DROPEFFECT_NONE},
      {"a short block", Drag(&fromSource, 8), DROPEFFECT_NONE},
      {"no key data", COleDataObject(), DROPEFFECT_NONE},
  };
  for (Case& c : cases) {
    // The last argument tells a mere drag from a drop. Even the valid source gets no effect while
    // only dragging; its copy effect comes with the drop.
    EXPECT_EQ(platform::mfc::DragOverWindow(target->m_hWnd, &c.data, 0, onRow, false), DROPEFFECT_NONE)
        << c.what << ": no drop without the drop";
    EXPECT_EQ(platform::mfc::DragOverWindow(target->m_hWnd, &c.data, 0, onRow, true), c.effect) << c.what;
  }
  EXPECT_EQ(target->m_dropTarget.OnDragScroll(target, MK_CONTROL, CPoint(1, 1)), DROPEFFECT_COPY);
  EXPECT_EQ(target->m_dropTarget.OnDragScroll(target, 0, CPoint(1, 1)), DROPEFFECT_MOVE);
  EXPECT_EQ(target->m_dropTarget.OnDragScroll(source, 0, CPoint(1, 1)), DROPEFFECT_NONE) << "another window";
  // The data is the valid case from above, so the refusal comes from the window alone, which is
  // not the one the target is registered for.
  EXPECT_EQ(target->m_dropTarget.OnDragEnter(source, &cases[0].data, 0, CPoint(1, 1)), DROPEFFECT_NONE);
}

}  // namespace
