// The chart's tools and its saved chart files: tool commands to the
// manager, the save-list dialog listing the user's chart folder, saves
// under a new name (blank, invalid and existing names), a rename in the
// list, a load of the picked file and its deletion after the question.
#include <optional>

#include "DirList.h"
#include "qntest/LayoutFaults.h"
#include "HandlerScreen.h"
#include "platform/mfc/app.h"
#include "scrchart/MultiChartManager.h"
#include "zb_utl/ZBConfig.h"

namespace {

// The chart page with tool buttons of the test beside its chart.
constexpr const char* kTools = R"(
  <check name="toolToggle" left="0" top="0" width="20" height="20" value="5" param="mng|1|1"/>
  <cell name="toolPlain" left="0" top="0" width="0" height="0" value="5" param="mng|1|0"/>
  <cell name="toolShort" left="0" top="0" width="0" height="0" value="5" param="mng|1"/>
)";

// The literal is raw, so newitem holds both backslashes as written; an ordinary literal would need
// four. It names the page file that SetUp hands to OpenChartPage as scr/toolpage.zsx, so the two
// must change together.
constexpr const char* kToolScreen = R"(<dialog frame-size="0" width="760" height="500">
  <tab name="tabs" left="0" top="0" width="760" height="500" newitem="scr\\toolpage.zsx"/>
</dialog>)";

// The tests press the page's tools through RunTool, whose modal hook answers each dialog while the
// tool is still running. SaveAs builds on it for the save tool. The page opened in SetUp is shared
// by all steps of a test, so what one step saves or sends is still there for the next.
class SavedCharts : public charttest::HandlerScreen {
 protected:
  void SetUp() override {
    charttest::HandlerScreen::SetUp();
    ListSymbols({"USD/JPY", "EUR/USD"});
    SetCfgValue("FILE", "MsgBox", "scr\\lib\\MsgBox.zsx");
    page_ = OpenChartPage("scr/toolpage.zsx", kTools, "tools", kToolScreen);
    // A fatal failure here makes gtest skip the test body, so the tests use page_ without checking
    // it.
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    // The hook refers to locals of the call that set it, so it must not outlive that call; it goes
    // before the base class tears down.
    platform::mfc::SetModalHook(nullptr);
    charttest::HandlerScreen::TearDown();
  }
  // Ends with a backslash, so a file name is appended directly. The result still has to go through
  // platform::NativePath before std::filesystem sees it.
  std::string ChartFolder() const { return UserFolder() + "cef\\"; }
  // The manager is read from the user data of the page's mng control. The pointer is borrowed, and
  // it is null when the control holds none.
  const CMultiChartManager* Manager() {
    void* data = nullptr;
    In(page_, "mng")->get_UsrData(&data);
    return static_cast<const CMultiChartManager*>(data);
  }
  void Choose(const char* name, const char* value) {
    IUXControl* input = In(In(page_, "codeData"), name);
    PutText(input, value, true);
  }
  // The save tool run with `inside` answering its dialog (and the dialogs
  // it opens) until it returns an answer; the message boxes' texts.
  std::vector<std::string> RunTool(const char* tool, const std::function<std::optional<INT_PTR>(IUXControl*)>& inside) {
    std::vector<std::string> boxes;
    // One hook serves every modal loop opened while the tool runs, nested ones too: a handler run
    // by `inside` may open a further dialog, and this same lambda is then entered again for it.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return IDOK;
      std::optional<INT_PTR> answer;
      // A message box is told from a dialog by its Message control. It is recorded and answered
      // here and never reaches `inside`.
      if (In(screen, "Message")) {
        const std::string text = Text(In(screen, "Message"));
        // Trailing blanks are cut. For a text of blanks only, find_last_not_of gives npos, npos +
        // 1 wraps to 0, and an empty string is recorded.
        boxes.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
        // Only a text containing the overwrite word gets overwrite_; any other box, a delete
        // question included, gets IDOK. Tests that need another answer to the delete question
        // therefore set a hook of their own.
        answer = boxes.back().find("上書き") != std::string::npos ? overwrite_ : IDOK;
      } else {
        answer = inside(screen);
      }
      // The reference from ScreenOfLoop is given back once the answer is known, so `inside` must
      // neither release the screen nor keep it after returning.
      screen->Release();
      return answer;
    });
    // The buttons sit at the end of the page's line-study bar.
    EXPECT_EQ(Run(tool, In(In(page_, "tbLineStudy"), std::string(tool) == "OnActToolSave" ? "btnChartSave" : "btnChartLoad")),
              1);
    // The lambda holds boxes and `inside` by reference, so it is removed before they go out of
    // scope.
    platform::mfc::SetModalHook(nullptr);
    return boxes;
  }
  // Inside the save-list dialog: a new name typed in the new-name dialog.
  std::vector<std::string> SaveAs(const std::string& name, INT_PTR nameAnswer = IDOK) {
    // Called for two screens. The list dialog, known by btnNew, comes first; OnSLNewFile opens the
    // name dialog from within it, which enters this lambda again to type the name and return
    // nameAnswer. Only then does the list dialog end with IDCANCEL, which does not undo a save
    // already made.
    return RunTool("OnActToolSave", [&](IUXControl* screen) -> std::optional<INT_PTR> {
      if (In(screen, "btnNew")) {
        if (pictures_) Picture(screen, "scrchart_save_list.png");
        Run("OnSLNewFile", In(screen, "btnNew"));
        return IDCANCEL;
      }
      PutText(In(screen, "name"), name, true);
      if (pictures_) Picture(screen, "scrchart_new_name.png");
      return nameAnswer;
    });
  }
  // A dialog's picture, checked for cut or overlapping controls.
  static void Picture(IUXControl* dialog, const char* name) {
    const HWND window = WindowOfControl(dialog);
    // Leaves only Picture, not the test: the calling lambda goes on and still returns its answer
    // to the dialog.
    ASSERT_NE(window, nullptr) << name;
    EXPECT_EQ(qntest::LayoutFaults(*CWnd::FromHandle(window)), std::vector<std::string>{}) << name;
    ordertest::SavePictureOf(WidgetOf(window), name);
  }
  // Gives the list window kept in the user data of dirHost, or null when the dialog has no such
  // control or no data is set. It belongs to the dialog and is usable only while that dialog is
  // open.
  static CDirListWnd* ListOf(IUXControl* dialog) {
    void* data = nullptr;
    IUXControl* host = In(dialog, "dirHost");
    if (host) host->get_UsrData(&data);
    return static_cast<CDirListWnd*>(data);
  }
  IUXControl* page_ = nullptr;
  // The answer RunTool gives to the overwrite question; a test sets it before the tool runs.
  INT_PTR overwrite_ = IDYES;
  // Makes SaveAs take and check pictures of both its dialogs; off unless a test asks for it.
  bool pictures_ = false;
};

TEST_F(SavedCharts, ToolsSendTheirValueAndCheckState) {
  // The rows run in order on one page. toolShort has only two fields in its param and sends
  // nothing, so its expected "5" is what toolPlain left pending; moved to another place, the row
  // would need another value.
  struct Case {
    const char* name;
    const char* sender;
    int checked;  // -1: not a check box
    const char* sent;
  } cases[] = {
      {"a marked toggle", "toolToggle", 1, "5|1"},
      {"an unmarked toggle", "toolToggle", 0, "5|0"},
      {"the value alone", "toolPlain", -1, "5"},
      {"two fields send nothing", "toolShort", -1, "5"},
  };
  for (const Case& c : cases) {
    // Only the toggle, whose param ends in 1, has its check state appended: value 5 marked gives
    // "5|1", unmarked "5|0". The rows with -1 have no check state to set.
    if (c.checked >= 0) {
      IUXCtlCheck* check = nullptr;
      ASSERT_EQ(In(page_, c.sender)->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)), S_OK);
      check->put_Checked(c.checked ? VARIANT_TRUE : VARIANT_FALSE);
      check->Release();
    }
    EXPECT_EQ(Run("OnActTool", In(page_, c.sender)), 1) << c.name;
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->PendingExport(), c.sent) << c.name;
  }
}

TEST_F(SavedCharts, NewNamesAreCheckedBeforeTheChartIsSaved) {
  // The order matters: the first row creates chart1.psf, and the last two rely on it to be asked
  // about overwriting.
  struct Case {
    const char* name;
    std::string typed;
    INT_PTR overwrite;
    std::vector<std::string> boxes;
    const char* file;  // the file that must exist afterwards, or null
  } cases[] = {
      {"a good name", "chart1", IDYES, {}, "chart1.psf"},
      {"blanks only", "   ", IDYES, {"ファイル名を入力してください。"}, nullptr},
      {"a forbidden character", "a?b", IDYES, {"ファイル名に使用できない文字が含まれています。"}, nullptr},
      {"a separator", "..\\x", IDYES, {"ファイル名に使用できない文字が含まれています。"}, nullptr},
      {"an existing file, No", "chart1", IDNO, {"同じ名前のチャートがあります。上書きしますか?"}, "chart1.psf"},
      {"an existing file, Yes", "chart1", IDYES, {"同じ名前のチャートがあります。上書きしますか?"}, "chart1.psf"},
  };
  for (const Case& c : cases) {
    overwrite_ = c.overwrite;
    // The existence test comes first because last_write_time throws for a missing file, as it
    // would in the first row.
    const auto before = std::filesystem::exists(platform::NativePath(ChartFolder() + "chart1.psf"))
                            ? std::filesystem::last_write_time(platform::NativePath(ChartFolder() + "chart1.psf"))
                            : std::filesystem::file_time_type{};
    EXPECT_EQ(SaveAs(c.typed), c.boxes) << c.name;
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(platform::NativePath(ChartFolder() + c.file))) << c.name;
    }
    // After No the file must keep its old write time, which shows it was not written again. The
    // Yes row checks only the question and that the file exists.
    if (c.overwrite == IDNO) {
      EXPECT_EQ(std::filesystem::last_write_time(platform::NativePath(ChartFolder() + "chart1.psf")), before) << c.name;
    }
  }
  // From the chart folder, "..\x" would lead one level up, so this is where a save that let the
  // separator through would have landed.
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(UserFolder() + "x.psf"))) << "nothing outside the folder";
  EXPECT_EQ(SaveAs("chart2", IDCANCEL), std::vector<std::string>{}) << "a cancelled name saves nothing";
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(ChartFolder() + "chart2.psf")));
}

TEST_F(SavedCharts, TheListShowsTheChartFolder) {
  // Each name tests one rule of the listing: a.b.psf splits at its last dot, plain has no
  // extension, dummy is left out, and inner.psf shows that subfolders are read. The content is no
  // chart, which is enough since nothing is loaded.
  for (const char* file : {"a.b.psf", "dummy", "plain", "sub\\inner.psf"}) WriteNative(ChartFolder() + file, "x");
  pictures_ = true;
  // Run only for the pictures of the list and the new-name dialog; the cancelled name saves
  // nothing that would show up in the listing below.
  SaveAs("", IDCANCEL);
  // A link back to the folder itself. Followed, it would list the same files again under loop, so
  // the exact comparison below also proves that it is not entered.
  std::filesystem::create_directory_symlink(platform::NativePath(ChartFolder()),
                                            platform::NativePath(ChartFolder() + "loop"));
  std::vector<std::pair<std::string, std::string>> listed;
  std::string face, hostFace;
  LONG height = 0, hostHeight = 0;
  RunTool("OnActToolLoadDel", [&](IUXControl* screen) -> std::optional<INT_PTR> {
    if (CDirListWnd* list = ListOf(screen)) {
      // Copied out while the dialog is open, because the list window is not to be used after
      // RunTool returns.
      for (const _ST_STORAGE& e : list->Entries()) listed.emplace_back(e.name, e.extension);
      LOGFONT shown{};
      if (CFont* font = list->List() ? list->List()->GetFont() : nullptr) font->GetLogFont(&shown);
      face = shown.lfFaceName;
      height = shown.lfHeight;
    }
    st_gdi_state* state = nullptr;
    if (In(screen, "dirHost")->GetCurGDIState(&state) == S_OK && state && state->content && state->content->font) {
      LOGFONT host{};
      state->content->font->GetLogFont(&host);
      hostFace = host.lfFaceName;
      hostHeight = host.lfHeight;
    }
    Picture(screen, "scrchart_load_list.png");
    return IDCANCEL;
  });
  // The order in which a folder is read is not fixed, so the entries are sorted before they are
  // compared.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"a.b", ".psf"}, {"inner", ".psf"}, {"plain", ""}}));
  // The list shows in the screen's font, the one its host control's style gives.
  EXPECT_FALSE(hostFace.empty()) << "the host's style has a font";
  // Two empty names would be equal as well; the check that hostFace is not empty keeps this one
  // from passing with no font read.
  EXPECT_EQ(face, hostFace);
  EXPECT_EQ(height, hostHeight);
}

TEST_F(SavedCharts, APickedChartIsRenamedLoadedAndDeleted) {
  // Saved while EUR/USD is chosen, then switched to USD/JPY: the later load can bring EUR/USD back
  // only from the file.
  Choose("code", "EUR/USD");
  ASSERT_EQ(SaveAs("euro"), std::vector<std::string>{});
  ASSERT_TRUE(std::filesystem::exists(platform::NativePath(ChartFolder() + "euro.psf")));
  Choose("code", "USD/JPY");
  // Renamed in the list: the file follows; a name with a separator is
  // refused, shown, and the list keeps the real name.
  std::vector<std::string> boxes = RunTool("OnActToolLoadDel", [&](IUXControl* screen) -> std::optional<INT_PTR> {
    CDirListWnd* list = ListOf(screen);
    if (!list || list->Entries().empty()) return IDCANCEL;
    // A copy of the list's entry with the wanted name set in newName. SendMessage returns only
    // after the message is handled, so passing the address of a local is enough.
    _ST_STORAGE entry = list->Entries()[0];
    entry.newName = "..\\away";
    ::SendMessage(list->m_hWnd, CEditListCtrl::kRenameMessage, CEditListCtrl::kRenameWParam,
                  reinterpret_cast<LPARAM>(&entry));
    // Read again after the refusal: the entry must still stand for euro for the second rename to
    // find its file.
    entry = list->Entries()[0];
    entry.newName = "euro2";
    ::SendMessage(list->m_hWnd, CEditListCtrl::kRenameMessage, CEditListCtrl::kRenameWParam,
                  reinterpret_cast<LPARAM>(&entry));
    return IDCANCEL;
  });
  // Two renames, one box: "..\away" is reported, while the rename to euro2 goes through silently.
  EXPECT_EQ(boxes.size(), 1u) << "the refused rename is shown";
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(ChartFolder() + "euro2.psf")));
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(ChartFolder() + "euro.psf")));
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(UserFolder() + "away.psf")));
  // Picked and loaded: the chart shows the saved pair again.
  RunTool("OnActToolLoadDel", [&](IUXControl* screen) -> std::optional<INT_PTR> {
    CDirListWnd* list = ListOf(screen);
    if (!list || list->Entries().empty()) return IDCANCEL;
    _ST_STORAGE picked = list->Entries()[0];
    // The picked entry is completed with the folder the list was read from before it is handed to
    // the selection handler.
    picked.folder = list->source;
    auto pick = Export<int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t)>("OnSelChangeDirList");
    pick(In(screen, "dirHost"), 0, 9145, 100, reinterpret_cast<intptr_t>(&picked));
    // IDOK ends the dialog with the pick accepted, which loads the chart; the other uses of this
    // dialog end it with IDCANCEL.
    return IDOK;
  });
  EXPECT_EQ(Text(In(In(page_, "codeData"), "code"), true), "EUR/USD") << "the loaded chart's pair";
  // Deleted: No keeps it, Yes removes it; a missing file is shown and the
  // list is read again all the same.
  for (INT_PTR answer : {IDNO, IDYES, IDYES}) {
    overwrite_ = answer;
    boxes = RunTool("OnActToolLoadDel", [&](IUXControl* screen) -> std::optional<INT_PTR> {
      CDirListWnd* list = ListOf(screen);
      // Built by hand rather than taken from the list, because in the third pass euro2 is already
      // deleted and the list has no such entry to pick.
      _ST_STORAGE picked;
      picked.name = "euro2";
      picked.extension = ".psf";
      picked.folder = list ? list->source : "";
      auto pick = Export<int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t)>("OnSelChangeDirList");
      pick(In(screen, "dirHost"), 0, 9145, 100, reinterpret_cast<intptr_t>(&picked));
      // Replaces RunTool's hook for the delete only, since that one would answer the question with
      // IDOK. SetModalHook returns the former hook, which is put back before the dialog ends.
      platform::mfc::ModalHook inner = platform::mfc::SetModalHook(
          [&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return answer; });
      Run("OnSLDeleteFile", In(screen, "btnDelete"));
      platform::mfc::SetModalHook(inner);
      return IDCANCEL;
    });
    // Over the three passes the file is there after IDNO, gone after the first IDYES and still
    // gone after the second.
    EXPECT_EQ(std::filesystem::exists(platform::NativePath(ChartFolder() + "euro2.psf")), answer == IDNO);
  }
}

// In one run of each shipped list dialog: a chart saved under a new name
// is listed at once; picked and deleted after the question (its caption and
// text as the dialog gives them), it leaves the list at once.
TEST_F(SavedCharts, TheOpenListFollowsASaveAndADelete) {
  auto names = [](CDirListWnd* list) {
    std::vector<std::string> all;
    if (list)
      for (const _ST_STORAGE& e : list->Entries()) all.push_back(e.name);
    return all;
  };
  using Box = std::pair<std::string, std::string>;  // a box's caption and text
  // The picked file deleted with the button, the question answered Yes.
  auto deletePicked = [&](IUXControl* screen, const char* name) {
    CDirListWnd* list = ListOf(screen);
    _ST_STORAGE picked;
    picked.name = name;
    picked.extension = ".psf";
    picked.folder = list ? list->source : "";
    auto pick = Export<int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t)>("OnSelChangeDirList");
    pick(In(screen, "dirHost"), 0, 9145, 100, reinterpret_cast<intptr_t>(&picked));
    std::vector<Box> asked;
    // Takes over from RunTool's hook so that the caption is recorded along with the text; the
    // former hook is put back after the delete.
    platform::mfc::ModalHook inner =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
          if (IUXControl* box = ordertest::ScreenOfLoop(loop)) {
            const std::string text = Text(In(box, "Message"));
            asked.emplace_back(Text(In(box, "capTitle")), text.substr(0, text.find_last_not_of(' ') + 1));
            box->Release();
          }
          return IDYES;
        });
    Run("OnSLDeleteFile", In(screen, "btnDelete"));
    platform::mfc::SetModalHook(inner);
    return asked;
  };
  const std::vector<Box> question{{"チャートの削除", "選んだチャートを削除しますか?"}};
  std::vector<std::string> saved, deleted;
  std::vector<Box> asked;
  RunTool("OnActToolSave", [&](IUXControl* screen) -> std::optional<INT_PTR> {
    // The name dialog, opened by OnSLNewFile further down, comes back into this lambda and is
    // answered here.
    if (!In(screen, "btnNew")) {
      PutText(In(screen, "name"), "listed", true);
      return IDOK;
    }
    EXPECT_EQ(names(ListOf(screen)), std::vector<std::string>{}) << "an empty folder";
    Run("OnSLNewFile", In(screen, "btnNew"));
    // Read with the dialog still open, here and after the delete, so a list filled only on opening
    // would fail.
    saved = names(ListOf(screen));
    asked = deletePicked(screen, "listed");
    deleted = names(ListOf(screen));
    return IDCANCEL;
  });
  EXPECT_EQ(saved, std::vector<std::string>{"listed"}) << "the save list after the save";
  EXPECT_EQ(asked, question) << "the save list's delete question";
  EXPECT_EQ(deleted, std::vector<std::string>{}) << "the save list after the delete";
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(ChartFolder() + "listed.psf")));
  // The load list's delete button: the same question, the list read again.
  ASSERT_EQ(SaveAs("kept"), std::vector<std::string>{});
  std::vector<std::string> before;
  RunTool("OnActToolLoadDel", [&](IUXControl* screen) -> std::optional<INT_PTR> {
    before = names(ListOf(screen));
    asked = deletePicked(screen, "kept");
    deleted = names(ListOf(screen));
    return IDCANCEL;
  });
  EXPECT_EQ(before, std::vector<std::string>{"kept"});
  EXPECT_EQ(asked, question) << "the load list's delete question";
  EXPECT_EQ(deleted, std::vector<std::string>{}) << "the load list after the delete";
}

TEST_F(SavedCharts, TheListsKeysRenameInPlace) {
  for (const char* file : {"alpha.psf", "beta.psf"}) WriteNative(ChartFolder() + file, "x");
  // Called directly with a key message in place of the message loop. It returns 1 when the list
  // has used the key and 0 when the key is left to others.
  auto pretrans = Export<int (*)(IUXControl*, const MSG*)>("OnPreTransDirList");
  std::string first;  // the name of the list's first row (the folder's order)
  RunTool("OnActToolLoadDel", [&](IUXControl* screen) -> std::optional<INT_PTR> {
    CDirListWnd* list = ListOf(screen);
    if (!list || !list->List()) {
      // ASSERT macros return void and cannot stand in a lambda that returns a value, so the
      // failure is added by hand and the dialog is ended.
      ADD_FAILURE() << "no list";
      return IDCANCEL;
    }
    CEditListCtrl* rows = list->List();
    auto key = [&](WPARAM k) {
      MSG m{};
      m.hwnd = rows->m_hWnd;
      m.message = WM_KEYDOWN;
      m.wParam = k;
      return pretrans(In(screen, "dirHost"), &m);
    };
    // used is the handler's return value; editedRow is the row under edit afterwards, -1 for none.
    struct Step {
      const char* name;
      WPARAM key;
      int used;
      int editedRow;
    } steps[] = {
        {"F2 without a selection", VK_F2, 0, -1},
        {"another key", 'A', 0, -1},
    };
    for (const Step& st : steps) {
      EXPECT_EQ(key(st.key), st.used) << st.name;
      EXPECT_EQ(rows->EditedRow(), st.editedRow) << st.name;
    }
    // Column 1 holds the name. It is read before any edit, since the file behind row 0 is the one
    // the rename must hit.
    first = static_cast<const char*>(rows->GetItemText(0, 1));
    rows->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Each step starts from the state the one before left. With two rows the edit goes 0, 0, 0, 1,
    // 1, 0, 0: Up at row 0 and Down at row 1 are used but do not move it, and Esc then ends it
    // with -1.
    const Step editing[] = {
        {"F2 edits the selected row", VK_F2, 1, 0},
        {"F2 again keeps the edit", VK_F2, 1, 0},
        {"Up on the first row stays", VK_UP, 1, 0},
        {"Down moves the edit", VK_DOWN, 1, 1},
        {"Down on the last row stays", VK_DOWN, 1, 1},
        {"Up moves back", VK_UP, 1, 0},
        {"another key is the editor's", 'A', 0, 0},
        {"Esc cancels", VK_ESCAPE, 1, -1},
    };
    for (const Step& st : editing) {
      EXPECT_EQ(key(st.key), st.used) << st.name;
      EXPECT_EQ(rows->EditedRow(), st.editedRow) << st.name;
    }
    // Typed and ended with Enter: the file is renamed.
    EXPECT_EQ(key(VK_F2), 1);
    EXPECT_NE(rows->Editor(), nullptr);
    if (!rows->Editor()) return IDCANCEL;
    rows->Editor()->SetWindowText("gamma");
    ordertest::SavePictureOf(WidgetOf(list->m_hWnd), "scrchart_list_rename.png");
    // Enter gives the typed name to row 0, the row selected above, and closes the editor. Only
    // "gamma" was typed; the file keeps its .psf.
    EXPECT_EQ(key(VK_RETURN), 1);
    EXPECT_EQ(rows->EditedRow(), -1);
    return IDCANCEL;
  });
  // Either file may come first, as the folder's order is not fixed; the checks below follow from
  // whichever it was.
  ASSERT_TRUE(first == "alpha" || first == "beta") << first;
  const std::string second = first == "alpha" ? "beta" : "alpha";
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(ChartFolder() + "gamma.psf")));
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(ChartFolder() + first + ".psf")));
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(ChartFolder() + second + ".psf"))) << "Esc renamed nothing";
}

}  // namespace
