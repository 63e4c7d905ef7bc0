// The page name and page list dialogs, and the board and page commands that
// open them: names refused or accepted, the saved pages listed, deleted and
// renamed, a chosen page opened in a new tab, pages named before saving.
#include <QTest>

#include <functional>

#include "BoardFixture.h"
#include "dialogs/CustomTabCtrl.h"
#include "dialogs/CellSetDlg.h"
#include "dialogs/ColumnSelectDlg.h"
#include "dialogs/PageListDlg.h"
#include "dialogs/TemplateDlg.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// DoModal yields this value when the driving callback returns without the dialog having been
// ended, which is how a refused OK is told from an accepted one.
constexpr INT_PTR kStillOpen = quotetest::kDialogStillOpen;

// Opens a board for each test and works its modal dialogs in code. The callback given to Drive
// runs while the dialog is up, operates the controls and copies what it sees into the test's
// locals. The board and page pointers are borrowed; nothing here deletes them.
class PageDialogs : public quotetest::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    board = OpenBoard();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // board.
    ASSERT_NE(board, nullptr);
    page = board->pages.at(0);
  }
  void TearDown() override {
    // The driver may still hold a callback that refers to locals of the finished test body, so it
    // goes before the base fixture takes the board down.
    driver.reset();
    // Only the tab menu test fills `previous`, with the hook it replaced; in the other tests this
    // sets a default-constructed, empty hook.
    platform::mfc::SetModalHook(previous);
    BoardTest::TearDown();
  }
  // Every modal dialog opened from now on is handed to `drive`.
  void Drive(const std::function<void(CDialog&)>& drive) {
    // Assignment alone would build the new driver while the old one was still alive; the reset
    // keeps at most one in existence.
    driver.reset();
    // The callable is copied, but locals it captured by reference are not. A loop must therefore
    // call Drive again in each round, before its dialog opens.
    driver = std::make_unique<quotetest::DialogDriver>([this, drive](CDialog& d) {
      ++dialogs;
      drive(d);
    });
  }
  static void Click(CDialog& d, int id) { quotetest::DialogDriver::Click(d, id); }
  static void Select(CListCtrl& list, int index) {
    // Clears the other items as well as setting the wanted one, so a list that allows several
    // selections ends with just one. An index outside the list, such as -1, clears the selection.
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, i == index ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  // Gives -1 when nothing is selected. Tests preset their variable to -2, so a callback that did
  // not run is not mistaken for an empty selection.
  static int Selected(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }
  static std::vector<std::string> Names(const CListCtrl& list) { return quotetest::ListTexts(list); }
  static std::vector<std::string> Stored() { return quotetest::StoredNames("PAGE"); }
  void StorePages(const std::vector<const char*>& names) {
    // The page's current settings and rows are saved under each name, so a test must change the
    // page before calling this. A failed ASSERT leaves this helper, not the calling test.
    for (const char* name : names) ASSERT_TRUE(SaveQuotePage("PAGE", name, page->settings, page->rows)) << name;
  }
  static std::string Text(const char* key) { return FGetIdMsg(key); }
  static std::string Caption(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text.str();
  }

  CQuoteContainDlg* board = nullptr;
  CQuoteDlg* page = nullptr;
  int dialogs = 0;
  std::unique_ptr<quotetest::DialogDriver> driver;
  platform::mfc::ModalHook previous;
};

// Trailing blanks are cut before the checks and leading ones are kept: "Majors  " becomes "Majors"
// and is taken, three blanks become empty, and "  Lead" is accepted with its blanks. Names are
// compared by case, so "majors" is free beside "Majors".
TEST_F(PageDialogs, ThePageNameIsRefusedWhenEmptyOrTaken) {
  const struct {
    const char* typed;
    int button;          // the OK button, or IDOK for the Enter key
    INT_PTR result;      // IDOK, or kStillOpen when refused
    const char* name;    // the accepted name
    const char* message; // the key of the message shown, or null
  } cases[] = {
      {"", CNewPortfolioDlg::kOkButton, kStillOpen, "", "MQTI_INPUT_PORTFOLIO"},
      {"   ", CNewPortfolioDlg::kOkButton, kStillOpen, "", "MQTI_INPUT_PORTFOLIO"},
      {"Majors", CNewPortfolioDlg::kOkButton, kStillOpen, "", "MQTI_EXIST_PORTFOLIO"},
      {"Majors  ", IDOK, kStillOpen, "", "MQTI_EXIST_PORTFOLIO"},
      {"majors", CNewPortfolioDlg::kOkButton, IDOK, "majors", nullptr},
      {"Asia  ", CNewPortfolioDlg::kOkButton, IDOK, "Asia", nullptr},
      {"  Lead", IDOK, IDOK, "  Lead", nullptr},
  };
  for (const auto& c : cases) {
    boxes.clear();
    CNewPortfolioDlg dialog;
    dialog.m_existing.Add("Majors");
    dialog.m_existing.Add("Crosses");
    Drive([&](CDialog& d) {
      d.GetDlgItem(CNewPortfolioDlg::kName)->SetWindowText(c.typed);
      // The Enter key reaches a dialog as the IDOK command, while the visible OK button has an id
      // of its own; both ways must run the same check.
      if (c.button == IDOK)
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      else
        Click(d, c.button);
    });
    AfxResourceModule scope(QuoteModuleHandle());
    EXPECT_EQ(dialog.DoModal(), c.result) << c.typed;
    // A refused name leaves m_name empty, and the rename test below relies on that to detect a
    // refusal.
    EXPECT_EQ(dialog.m_name.str(), c.name) << c.typed;
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u) << c.typed;
      EXPECT_EQ(boxes[0], Text(c.message)) << c.typed;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.typed;
    }
  }
}

// An empty m_caption selects the rename title, and other text is shown as given. The dialog is
// cancelled with "Majors" typed in, which shows that Cancel does not hand the typed text over.
TEST_F(PageDialogs, ThePageNameDialogShowsItsCaptionOrTheRenameTitle) {
  for (const std::string& caption : {std::string(), Text("MQTT_MENU_NEWPAGE")}) {
    CNewPortfolioDlg dialog;
    dialog.m_caption = caption.c_str();
    std::string shown;
    Drive([&](CDialog& d) {
      shown = Caption(d);
      d.GetDlgItem(CNewPortfolioDlg::kName)->SetWindowText("Majors");
      SavePicture(&d, caption.empty() ? "page_rename.png" : "page_name.png");
      d.EndDialog(IDCANCEL);
    });
    AfxResourceModule scope(QuoteModuleHandle());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, caption.empty() ? Text("MQTT_QTE_DLGTITLE_RENAME") : caption);
    EXPECT_TRUE(dialog.m_name.IsEmpty());
  }
}

// The list shows the saved pages sorted, the first one delivered selected;
// OK names the selected page, its button reads by the mode.
TEST_F(PageDialogs, ThePageListOffersTheSavedPages) {
  // Stored out of order on purpose. Index 1 is "Alpha" as stored but "Beta" once sorted, so the
  // name returned after selecting entry 1 also proves the sorting.
  StorePages({"Gamma", "Alpha", "Beta"});
  for (int mode : {0, 1}) {
    CPageListDlg dialog(mode);
    std::vector<std::string> names;
    std::string button;
    int selected = -2;
    Drive([&](CDialog& d) {
      auto& list = dynamic_cast<CPageListDlg&>(d);
      names = Names(list.m_list);
      button = Caption(*list.GetDlgItem(IDOK));
      selected = Selected(list.m_list);
      // The single column is 20 pixels narrower than the list's outer frame, so a list 300 pixels
      // wide would have a column of 280.
      EXPECT_EQ(list.m_list.GetColumnWidth(0), [&] {
        CRect frame;
        list.m_list.GetWindowRect(&frame);
        return frame.Width() - 20;
      }());
      Select(list.m_list, 1);
      SavePicture(&list, mode ? "page_list_save.png" : "page_list_open.png");
      list.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    AfxResourceModule scope(QuoteModuleHandle());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(button, Text(mode ? "MQTT_DAT_SAVE" : "MQTT_DAT_OPEN"));
    EXPECT_GE(selected, 0) << "one entry starts selected";
    EXPECT_EQ(dialog.m_name.str(), "Beta");
  }
}

// After a delete the selection keeps its index, or moves to the new last entry when that index is
// gone: removing 2 of three entries leaves two, so 1 is selected. Answering No changes neither the
// list nor the selection.
TEST_F(PageDialogs, DeletingAPageSelectsItsNeighbour) {
  const struct {
    int index;            // the entry deleted
    UINT answer;          // to the question
    std::vector<std::string> left;
    int selectedAfter;
  } cases[] = {
      {0, IDYES, {"Beta", "Gamma"}, 0},
      {2, IDYES, {"Alpha", "Beta"}, 1},  // the last: the new last one
      {1, IDNO, {"Alpha", "Beta", "Gamma"}, 1},
  };
  for (const auto& c : cases) {
    // Deleting works on the stored pages themselves, so each round stores all three again and the
    // loop's last line empties the store.
    StorePages({"Alpha", "Beta", "Gamma"});
    std::vector<std::string> questions;
    // Takes the place of the earlier message hook to give this case's answer. It refers to
    // `questions` and `c`, which last for one round only.
    auto boxHook = platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
      questions.push_back(text);
      return int(c.answer);
    });
    CPageListDlg dialog(0);
    std::vector<std::string> names;
    int selected = -2;
    Drive([&](CDialog& d) {
      auto& list = dynamic_cast<CPageListDlg&>(d);
      Select(list.m_list, c.index);
      Click(list, CPageListDlg::kDelete);
      names = Names(list.m_list);
      selected = Selected(list.m_list);
      list.EndDialog(IDCANCEL);
    });
    {
      AfxResourceModule scope(QuoteModuleHandle());
      dialog.DoModal();
    }
    // Put back before the ASSERT below, which would otherwise leave the test with a hook that
    // refers to variables already gone.
    platform::SetMessageBoxHook(boxHook);
    const std::string deleted = std::vector<std::string>{"Alpha", "Beta", "Gamma"}[size_t(c.index)];
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(deleted), std::string::npos) << "the question names the page";
    EXPECT_EQ(names, c.left) << deleted;
    EXPECT_EQ(Stored(), c.left) << "a delete stays done after Cancel";
    EXPECT_EQ(selected, c.selectedAfter) << deleted;
    for (const std::string& name : Stored()) DeleteQuotePage("PAGE", name.c_str());
  }
}

// With the list empty, Delete, Rename, a double click and OK are each tried without a selection.
// OK shows a message and leaves the dialog open; the other three do nothing visible.
TEST_F(PageDialogs, TheOnlyPageDeletedLeavesAnEmptyListThatOkRefuses) {
  StorePages({"Solo"});
  CPageListDlg dialog(0);
  INT_PTR doubleClick = 0;
  Drive([&](CDialog& d) {
    auto& list = dynamic_cast<CPageListDlg&>(d);
    Click(list, CPageListDlg::kDelete);
    EXPECT_EQ(list.m_list.GetItemCount(), 0);
    Click(list, CPageListDlg::kDelete);  // nothing selected: nothing asked
    Click(list, CPageListDlg::kRename);  // nor renamed
    // The double click is sent as the notification a list control gives its parent: its window,
    // its id and the code. The header can live on the stack because SendMessage returns after the
    // handler is done.
    NMHDR header{list.m_list.m_hWnd, UINT_PTR(CPageListDlg::kList), NM_DBLCLK};
    doubleClick = list.SendMessage(WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
    list.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  AfxResourceModule scope(QuoteModuleHandle());
  EXPECT_EQ(dialog.DoModal(), kStillOpen) << "OK with nothing selected keeps the list open";
  EXPECT_EQ(doubleClick, 0);
  EXPECT_EQ(dialogs, 1) << "no page name dialog without a selection";
  EXPECT_TRUE(Stored().empty());
  // The question, then the message of OK with nothing selected (the double click shows none).
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], Text("MQTI_INPUT_NAME"));
}

// "Gamma" is already stored, so the rename is refused and both names stay. "Delta " loses its
// trailing blank and replaces "Alpha" at index 0, in the store and in the list still on screen.
TEST_F(PageDialogs, RenamingAPageAsksForAFreeName) {
  const struct {
    const char* typed;
    std::vector<std::string> stored;
    std::vector<std::string> listed;
  } cases[] = {
      {"Gamma", {"Alpha", "Gamma"}, {"Alpha", "Gamma"}},    // taken: refused, nothing touched
      {"Delta ", {"Delta", "Gamma"}, {"Delta", "Gamma"}},   // the entry takes the new name in place
  };
  for (const auto& c : cases) {
    StorePages({"Alpha", "Gamma"});
    std::vector<std::string> listed;
    std::string renameCaption;
    CPageListDlg dialog(0);
    Drive([&](CDialog& d) {
      // One callback serves two dialogs. Clicking Rename in the list opens the name dialog, which
      // enters this callback again before the click returns; the pointer cast gives null for the
      // list, so the type decides.
      if (auto* name = dynamic_cast<CNewPortfolioDlg*>(&d)) {
        renameCaption = Caption(*name);
        name->GetDlgItem(CNewPortfolioDlg::kName)->SetWindowText(c.typed);
        Click(*name, CNewPortfolioDlg::kOkButton);
        // A refused name leaves the dialog open, so it has to be cancelled here for the list to
        // see an ordinary Cancel.
        if (name->m_name.IsEmpty()) name->EndDialog(IDCANCEL);
        return;
      }
      auto& list = dynamic_cast<CPageListDlg&>(d);
      Select(list.m_list, 0);
      Click(list, CPageListDlg::kRename);
      listed = Names(list.m_list);
      list.EndDialog(IDCANCEL);
    });
    {
      AfxResourceModule scope(QuoteModuleHandle());
      dialog.DoModal();
    }
    EXPECT_EQ(renameCaption, Text("MQTT_QTE_DLGTITLE_RENAME")) << c.typed;
    EXPECT_EQ(Stored(), c.stored) << c.typed;
    EXPECT_EQ(listed, c.listed) << c.typed;
    for (const std::string& name : Stored()) DeleteQuotePage("PAGE", name.c_str());
  }
}

// The board's open command: the chosen page in a new tab; Cancel opens none.
TEST_F(PageDialogs, TheBoardOpensTheChosenPageInANewTab) {
  // Set before the pages are stored, so both files carry the symbol. Finding it in the new tab
  // shows that the rows came from the file and not from the defaults.
  page->rows[0].symbol = "USDJPY";
  StorePages({"Majors", "Crosses"});
  Drive([](CDialog& d) { d.EndDialog(IDCANCEL); });
  board->SendMessage(WM_COMMAND, 35034, 0);
  EXPECT_EQ(board->pages.size(), 1u);

  Drive([](CDialog& d) {
    // "Majors" sorts after "Crosses" and is therefore not the first entry; it is looked up by its
    // text, not by position.
    auto& list = dynamic_cast<CPageListDlg&>(d);
    for (int i = 0; i < list.m_list.GetItemCount(); ++i)
      list.m_list.SetItemState(i, list.m_list.GetItemText(i, 0) == CString("Majors") ? LVIS_SELECTED : 0,
                               LVIS_SELECTED);
    list.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  board->SendMessage(WM_COMMAND, 35034, 0);
  quotetest::Pump();
  ASSERT_EQ(board->pages.size(), 2u);
  EXPECT_EQ(board->pages[1]->pageFileName.str(), "Majors");
  EXPECT_EQ(board->pages[1]->rows.at(0).symbol, CString("USDJPY"));
  CString label;
  board->TabStrip()->GetItemText(1, label);
  EXPECT_EQ(label.str(), "Majors");
}

// The tab strip's menu: delete grayed with one tab, new page with four; the
// open item runs the page list.
TEST_F(PageDialogs, TheTabMenuGraysWhatTheTabCountForbids) {
  CRect strip;
  board->TabStrip()->GetWindowRect(&strip);
  const CPoint inside = strip.CenterPoint();
  std::vector<std::pair<bool, bool>> grayed;  // (new page, delete)
  // Zero stands for a menu closed without a choice. The hook reads this variable by reference, so
  // the later assignment decides what the next menu returns.
  UINT answer = 0;
  // Drive handles dialogs alone, so this test installs a hook that also answers menus. Other modal
  // loops are counted and cancelled.
  previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind == platform::mfc::ModalLoop::Menu) {
      grayed.emplace_back((loop.menu->GetMenuState(35033, MF_BYCOMMAND) & MF_GRAYED) != 0,
                          (loop.menu->GetMenuState(35032, MF_BYCOMMAND) & MF_GRAYED) != 0);
      return INT_PTR(answer);
    }
    ++dialogs;
    return IDCANCEL;
  });
  board->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(inside.x, inside.y));
  board->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(inside.x, strip.top - 5));  // above the strip: no menu
  for (int i = 0; i < 3; ++i) board->AddNewPage();
  answer = 35034;
  board->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(inside.x, inside.y));
  quotetest::Pump();
  // Three right clicks give two entries, as the one above the strip raised no menu. With one tab
  // only delete is grayed; three more pages make four tabs, and then only new page is.
  EXPECT_EQ(grayed, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
  EXPECT_EQ(dialogs, 0) << "four tabs: the open command shows the limit, not the list";
  ASSERT_EQ(boxes.size(), 1u);
}

// Saving a page still under its automatic name asks for one first.
TEST_F(PageDialogs, APageUnderAnAutomaticNameIsNamedBeforeItIsSaved) {
  page->rows[0].symbol = "USDJPY";
  StorePages({"Majors"});
  std::string caption;
  Drive([&](CDialog& d) {
    caption = Caption(d);
    d.EndDialog(IDCANCEL);
  });
  // Copied before the command runs, so the name can be compared after the cancelled save.
  const CString automatic = page->pageFileName;
  page->ExecuteCommand(35036, "", 0);
  EXPECT_EQ(caption, Text("MQTT_MENU_NEWPAGE"));
  EXPECT_EQ(Stored(), std::vector<std::string>{"Majors"}) << "cancelled: nothing saved";
  EXPECT_EQ(page->pageFileName, automatic);

  Drive([&](CDialog& d) {
    d.GetDlgItem(CNewPortfolioDlg::kName)->SetWindowText("Asia");
    Click(d, CNewPortfolioDlg::kOkButton);
  });
  page->ExecuteCommand(35036, "", 0);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Asia", "Majors"}));
  EXPECT_EQ(page->settings.name.str(), "Asia");
  CString label;
  board->TabStrip()->GetItemText(0, label);
  EXPECT_EQ(label.str(), "Asia") << "the tab follows";

  // Two dialogs were counted above. The last callback is still installed, so an unexpected name
  // dialog would be answered and show up in the count.
  dialogs = 0;
  page->ExecuteCommand(35036, "", 0);
  EXPECT_EQ(dialogs, 0) << "a page with a name of its own is saved at once";
}

// The page's new-page command: named in the dialog, then reset to the
// default template; Cancel leaves the page as it was.
TEST_F(PageDialogs, ANewPageIsNamedInTheDialog) {
  // The symbol marks the old content: it must survive a cancelled command and be gone after an
  // accepted one.
  page->rows[0].symbol = "USDJPY";
  Drive([](CDialog& d) { d.EndDialog(IDCANCEL); });
  page->ExecuteCommand(35005, "", 0);
  EXPECT_EQ(page->rows.at(0).symbol, CString("USDJPY"));

  Drive([&](CDialog& d) {
    d.GetDlgItem(CNewPortfolioDlg::kName)->SetWindowText("Fresh");
    Click(d, CNewPortfolioDlg::kOkButton);
  });
  page->ExecuteCommand(35005, "", 0);
  EXPECT_EQ(page->pageFileName.str(), "Fresh");
  EXPECT_TRUE(page->rows.at(0).symbol.IsEmpty()) << "default rows";
  EXPECT_EQ(page->rows.size(), 10u);
}

// Every board dialog's Help button opens the manual's address from
// quote.dat; only the page list shows its button.
TEST_F(PageDialogs, HelpButtonsOpenTheManual) {
  ASSERT_TRUE(SetQuoteDatValue("MANUAL_URL", "https://manual.example/quote"));
  std::vector<std::string> opened;
  // Records the verb and target in place of starting a program, and reports success to the caller.
  auto shell = platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
    opened.push_back(verb.str() + " " + target.str());
    return TRUE;
  });
  StorePages({"Majors"});
  ASSERT_TRUE(SaveQuotePage("TEMPLATE", "Plain", page->settings, page->rows));
  const struct {
    const char* what;
    std::function<void()> open;
    UINT dialog;  // the template of the dialog whose button is clicked
    int help;
    bool shown;
  } cases[] = {
      {"column chooser", [&] { page->ExecuteCommand(35011, "", 0); }, CColumnSelectDlg::kTemplate, CColumnSelectDlg::kHelp, false},
      {"template save", [&] { page->ExecuteCommand(35015, "", 0); }, CTemplateSaveDlg::kTemplate, CTemplateSaveDlg::kHelp, false},
      {"template apply", [&] { page->ExecuteCommand(35017, "", 0); }, CTemplateApplyDlg::kTemplate, CTemplateApplyDlg::kHelp,
       false},
      {"template rename", [&] { page->ExecuteCommand(35017, "", 0); }, CTemplateRenameDlg::kTemplate,
       CTemplateRenameDlg::kHelp, false},
      {"page list", [&] { board->SendMessage(WM_COMMAND, 35034, 0); }, CPageListDlg::kTemplate, CPageListDlg::kHelp, true},
      {"cell settings", [&] { page->ExecuteCommand(35010, "", 0); }, CCellSetDlg::kTemplate, CCellSetDlg::kHelp, false},
  };
  for (const auto& c : cases) {
    opened.clear();
    int clicked = 0;
    // Starts as the opposite of the expected value, so a callback that did not get as far as the
    // button fails the check below.
    bool shown = !c.shown;
    Drive([&](CDialog& d) {
      // For the rename case the command opens the apply dialog first. Clicking its Rename button
      // brings the rename dialog into this same callback with the matching template, and that
      // inner call does the Help click.
      if (UINT(d.m_nTemplateId) != c.dialog && c.dialog == CTemplateRenameDlg::kTemplate) {
        Click(d, CTemplateApplyDlg::kRename);  // the rename dialog opens from the apply dialog
        return;
      }
      // Inside the callback a failed ASSERT leaves just the callback; `clicked` then stays 0 and
      // the check after the command fails too.
      ASSERT_EQ(UINT(d.m_nTemplateId), c.dialog) << c.what;
      CWnd* help = d.GetDlgItem(c.help);
      ASSERT_NE(help, nullptr) << c.what;
      // Reads the button's own style bit. The Help click is expected to work for the hidden
      // buttons as well.
      shown = (help->GetStyle() & WS_VISIBLE) != 0;
      Click(d, c.help);
      ++clicked;
    });
    page->grid.Grid()->SetSelection(2, 1, 2, 1);
    c.open();
    quotetest::Pump();
    EXPECT_EQ(clicked, 1) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(opened, std::vector<std::string>{"open https://manual.example/quote"}) << c.what;
  }
  platform::mfc::SetShellHook(shell);
}

// Only a web address in quote.dat reaches the shell.
TEST_F(PageDialogs, OnlyAWebAddressOpensAsTheManual) {
  std::vector<std::string> opened;
  auto shell = platform::mfc::SetShellHook([&](const CString&, const CString& target, const CString&) {
    opened.push_back(target.str());
    return TRUE;
  });
  const struct {
    const char* stored;
    const char* opened;  // null: nothing opens
  } cases[] = {
      {"https://manual.example/quote", "https://manual.example/quote"},
      {"  http://manual.example/q \t", "http://manual.example/q"},
      {"HTTPS://Manual.example", "HTTPS://Manual.example"},
      {"", nullptr},
      {"file:///etc/passwd", nullptr},
      {"/usr/bin/xterm", nullptr},
      {"javascript:alert(1)", nullptr},
      {"httpx://manual.example", nullptr},
  };
  for (const auto& c : cases) {
    opened.clear();
    ASSERT_TRUE(SetQuoteDatValue("MANUAL_URL", c.stored));
    OpenQuoteManual();
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{}) << c.stored;
  }
  platform::mfc::SetShellHook(shell);
}

}  // namespace
