#pragma once
// A board screen on real neighbours: the test's own home folder with the
// build's message texts, the data agent with the scripted test feed
// attached and connected, a main frame, and the board's timers recorded
// instead of run (a test fires them itself).
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QNMainFrame.h"
#include "QNMaster.h"
#include "QNWinIF.h"
#include "QuoteTestHome.h"
#include "QNDDELink.h"
#include "platform/dde.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"
#include "platform/win.h"
#include "qnagent.h"
#include "qntest/LayoutFaults.h"

namespace quotetest {

inline void Pump() {
  for (int round = 0; round < 50; ++round) platform::PumpThreadMessages();
}

// What a modal hook answers to leave a dialog's loop running.
inline constexpr INT_PTR kStillOpen = -99;

// Runs `command`; a dialog of class D it opens is handed to `drive` inside
// its modal loop (which then goes on until the dialog ends), any other
// modal loop is cancelled. True when a D ran.
template <class D>
bool DriveModal(const std::function<void()>& command, const std::function<void(D&)>& drive) {
  bool ran = false;
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dialog = dynamic_cast<D*>(loop.window);
    if (loop.kind != platform::mfc::ModalLoop::Dialog || !dialog) return IDCANCEL;
    ran = true;
    drive(*dialog);
    return kStillOpen;
  });
  command();
  platform::mfc::SetModalHook(previous);
  return ran;
}

class BoardTest : public QuoteHome {
 protected:
  static constexpr long kServerTime = 1798329600;  // 2026-12-27 09:00 in Tokyo

  void SetUp() override {
    ::setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    QuoteHome::SetUp();
    AfxWinInit();
    platform::SetModuleFolder(QN_BIN_DIR);
    std::filesystem::create_directories(home_ / "agent");
    init_qn2_qnagent((home_ / "agent").c_str());
    previousTimers_ = SetQuoteTimerHook(
        {[this](CWnd* w, UINT_PTR id, UINT ms) { timers[{w ? w->m_hWnd : nullptr, id}] = ms; },
         [this](CWnd* w, UINT_PTR id) { timers.erase({w ? w->m_hWnd : nullptr, id}); }});
    app = std::make_unique<CWinApp>("quote_page_tests");
    app->m_pDocManager = new CDocManager;
    CQNWinIFManager::Instance()->ProgrameName("OskavinPRO");
    main = new CQNMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app->m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    masterWindow = CreateMessageWindow("QuoteTestMaster", "master", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
      return 0;
    });
    master = std::make_unique<QN2::QnPortWin>(masterWindow, 1);
    ASSERT_TRUE(master->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(master->Attach(""));
    Play("time " + std::to_string(kServerTime));
    master->Connect("OskavinPRO", "1.0", "login", "", "", "", "");
    Pump();
  }

  void TearDown() override {
    if (ddeClient) DdeUninitialize(ddeClient);
    ddeClient = 0;
    for (CQNBaseDlg* screen : std::vector<CQNBaseDlg*>(opened)) {
      screen->DestroyWindow();
      delete screen;
    }
    opened.clear();
    Pump();
    main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app.reset();
    FShutDownMasterLib();
    master.reset();
    if (masterWindow) DestroyWindow(masterWindow);
    shutdown_qn2_qnagent();
    SetQuoteTimerHook(previousTimers_);
    Pump();
    QuoteHome::TearDown();
  }

  void Play(const std::string& script) {
    master->QueryData("TestFeed.Play", script.c_str());
    Pump();
  }

  // A board hosted as a plain child of the main frame (create mode 1).
  CQuoteContainDlg* OpenBoard(const CString& tabList = CString()) {
    CMapStringToString init;
    if (!tabList.IsEmpty()) init.SetAt("QUOTE_TAB_LIST", tabList);
    CQNBaseDlg* screen = FCreateWndObject("QTQuote.dll", main, 1, &init, 1, SW_SHOW);
    if (screen) opened.push_back(screen);
    if (screen) screen->MoveWindow(0, 0, 860, 420);
    Pump();
    return dynamic_cast<CQuoteContainDlg*>(screen);
  }

  // A known symbol of the feed with its master names.
  void AddSymbol(const std::string& code, const std::string& name) {
    Play("symbol " + code + " 1\nmaster " + code + " 2 " + name + "\nmaster " + code + " 3 " + name +
         "\nmaster " + code + " 4 3\nmaster " + code + " 17 1");
  }

  // Puts the codes on the first rows and reloads the page's symbols.
  static void SetSymbols(CQuoteDlg* page, const std::vector<std::string>& codes) {
    for (size_t i = 0; i < codes.size() && i < page->rows.size(); ++i) page->rows[i].symbol = codes[i].c_str();
    page->ReloadSymbols();
    Pump();
  }

  // Gives every row basic columns of these fields, the code column first.
  static void SetColumns(CQuoteDlg* page, const std::vector<int>& kinds) {
    for (QuoteRowInfo& row : page->rows) {
      row.cells.clear();
      row.cells.push_back(MakeDefaultColumn(1, page->Kind(5), page->Kind(0), page->Kind(5)));
      for (int k : kinds)
        row.cells.push_back(MakeDefaultColumn(int(row.cells.size()) + 1, page->Kind(k), page->Kind(0), page->Kind(k)));
    }
    page->BuildGrid();
    page->LayoutRows(-1, -1);
  }

  // The shown text of a basic field's cell in a grid row.
  static std::string Cell(CQuoteDlg* page, int gridRow, int kind) {
    const int column = page->FindBasicColumn(page->Kind(kind));
    return column < 0 ? std::string("<no column>") : page->CellText(column, gridRow).str();
  }
  static COLORREF Fore(CQuoteDlg* page, int gridRow, int kind) {
    return page->grid.Grid()->ForeAt(page->FindBasicColumn(page->Kind(kind)), gridRow);
  }

  // A DDE client of this process holding the topic of a symbol, so that the
  // server keeps what the pages push under it (FGetDdeData).
  bool ConnectDde(const char* topic) {
    if (!ddeClient &&
        DdeInitializeA(&ddeClient, [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) -> HDDEDATA {
          return reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
        }, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
      return false;
    HSZ service = DdeCreateStringHandleA(ddeClient, "KTDDE", CP_WINANSI);
    HSZ name = DdeCreateStringHandleA(ddeClient, topic, CP_WINANSI);
    HCONV conversation = DdeConnect(ddeClient, service, name, nullptr);
    Pump();
    return conversation != nullptr;
  }

  bool TimerRuns(CWnd* window, UINT_PTR id) const { return timers.count({window->m_hWnd, id}) != 0; }
  UINT TimerPeriod(CWnd* window, UINT_PTR id) const {
    auto it = timers.find({window->m_hWnd, id});
    return it == timers.end() ? 0 : it->second;
  }
  static void FireTimer(CWnd* window, UINT_PTR id) {
    window->SendMessage(WM_TIMER, id, 0);
    Pump();
  }

  // Keeps the picture of a window for looking at it; the window (or the
  // part of it named as checked) shows its controls whole.
  static void SavePicture(CWnd* window, const char* name, CWnd* checked = nullptr) {
    QApplication::processEvents();
    for (const std::string& fault : qntest::LayoutFaults(checked ? *checked : *window))
      ADD_FAILURE() << name << ": " << fault;
    QDir().mkpath(QN_BIN_DIR "/../quote_png");
    window->GetWidget()->grab().save(QString(QN_BIN_DIR "/../quote_png/") + name);
  }

  std::unique_ptr<CWinApp> app;
  CQNMainFrame* main = nullptr;
  DWORD ddeClient = 0;
  HWND masterWindow = nullptr;
  std::unique_ptr<QN2::QnPortWin> master;
  std::vector<CQNBaseDlg*> opened;
  std::map<std::pair<HWND, UINT_PTR>, UINT> timers;
  QuoteTimerHook previousTimers_;
};

// The texts of a list's first column, top down.
inline std::vector<std::string> ListTexts(const CListCtrl& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i, 0).str());
  return names;
}

// The names the page store holds under a kind, sorted.
inline std::vector<std::string> StoredNames(const char* kind) {
  CStringArray names;
  ListQuotePages(kind, names);
  std::vector<std::string> out;
  for (int i = 0; i < names.GetSize(); ++i) out.push_back(names[i].str());
  std::sort(out.begin(), out.end());
  return out;
}

// The answer of a dialog driven by DialogDriver that its driver left open.
constexpr INT_PTR kDialogStillOpen = -99;

// Hands every modal dialog opened while it lives to `drive`; a dialog the
// driver does not end answers kDialogStillOpen. Other modal loops cancel.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void(CDialog&)> drive)
      : previous_(platform::mfc::SetModalHook([drive](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
          auto* dialog = dynamic_cast<CDialog*>(loop.window);
          if (loop.kind != platform::mfc::ModalLoop::Dialog || !dialog) return IDCANCEL;
          drive(*dialog);
          return kDialogStillOpen;
        })) {}
  ~DialogDriver() { platform::mfc::SetModalHook(previous_); }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // A click of the dialog's button as the button itself reports it.
  static void Click(CDialog& d, int id) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
  }

 private:
  platform::mfc::ModalHook previous_;
};

// A board with one page over three known symbols (one of them a "50F" code).
class SymbolsPageTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    AddSymbol("USDJPY", "USDJPY_B");
    AddSymbol("EURJPY", "EURJPY_S");
    AddSymbol("NK50F", "NK_TVL");
    board = OpenBoard();
    ASSERT_NE(board, nullptr);
    page = board->pages.at(0);
  }
  CQuoteContainDlg* board = nullptr;
  CQuoteDlg* page = nullptr;
};

}  // namespace quotetest
