// The template dialogs on a live page: save with the default mark, apply
// with its preview, rename and delete through the page store.
#include <functional>

#include "PageSetFixture.h"
#include "dialogs/TemplateDlg.h"

namespace {

using quotetest::kStillOpen;

// The board page of the settings dialogs' fixture; here every modal dialog
// a command opens goes to one driving function.
class Templates : public quotetest::PageSettings {
 protected:
  // The hook has to be out of the way before the fixture takes its page down, so it is exchanged
  // before the base TearDown runs.
  void TearDown() override {
    platform::mfc::SetModalHook(previous);
    PageSettings::TearDown();
  }
  // Every modal dialog the command opens is driven by `drive`.
  void Drive(const std::function<void(CDialog&)>& drive) {
    // The driver is copied into the hook, so the std::function passed to Drive may be a temporary.
    // What the driver captured by reference must still live while the command runs.
    previous = platform::mfc::SetModalHook([drive](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CDialog*>(loop.window);
      // A loop that is not a dialog's is ended with IDCANCEL at once, so that it cannot wait for
      // input.
      if (loop.kind != platform::mfc::ModalLoop::Dialog || !dialog) return IDCANCEL;
      drive(*dialog);
      // The same value goes back whether the driver closed the dialog or left it open, as after a
      // refused name.
      return kStillOpen;
    });
  }
  static void Click(CDialog& d, int id) {
    // SendMessage returns only after the button's handler has run, so a test can read the effect
    // on the next line. The control must exist, since its handle is read unchecked.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
  }
  static void Pick(CDialog& d, CListCtrl& list, const char* name) {
    // Every row gets a state, so an earlier selection is cleared. A name missing from the list
    // leaves nothing selected.
    for (int i = 0; i < list.GetItemCount(); ++i)
      list.SetItemState(i, list.GetItemText(i, 0).str() == name ? LVIS_SELECTED : 0, LVIS_SELECTED);
    // Changing the item state is not a click: the dialog learns of the pick through this NM_CLICK,
    // sent as the list itself would send it.
    NMHDR header{list.m_hWnd, UINT_PTR(list.GetDlgCtrlID()), NM_CLICK};
    d.SendMessage(WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
  }
  static std::vector<std::string> Names(const CListCtrl& list) { return quotetest::ListTexts(list); }
  static std::vector<std::string> Stored() { return quotetest::StoredNames("TEMPLATE"); }
  // Saves the page as a template through the save dialog.
  void Save(const char* name, bool asDefault) {
    Drive([&](CDialog& d) {
      // The cast to a reference throws if the command opened some other dialog, so a wrong command
      // number cannot pass unnoticed.
      auto& save = dynamic_cast<CTemplateSaveDlg&>(d);
      save.GetDlgItem(CTemplateSaveDlg::kName)->SetWindowText(name);
      static_cast<CButton*>(save.GetDlgItem(CTemplateSaveDlg::kDefault))->SetCheck(asDefault ? 1 : 0);
      Click(save, CTemplateSaveDlg::kOkButton);
    });
    page->ExecuteCommand(35015, CString(), 0);
  }
  platform::mfc::ModalHook previous;
};

// The steps build on each other in one store. Saving Beta unmarked leaves the mark on Alpha,
// saving Alpha again unmarked does not take it away, and only the marked save of Beta moves it.
TEST_F(Templates, SaveKeepsOrSetsTheDefaultMark) {
  const struct {
    const char* name;
    bool asDefault;
    const char* defaultAfter;
    std::vector<std::string> stored;
  } steps[] = {
      {"Alpha", true, "Alpha", {"Alpha"}},
      {"Beta", false, "Alpha", {"Alpha", "Beta"}},
      {"Alpha", false, "Alpha", {"Alpha", "Beta"}},  // replaced, mark kept
      {"Beta", true, "Beta", {"Alpha", "Beta"}},
  };
  for (const auto& step : steps) {
    Save(step.name, step.asDefault);
    EXPECT_EQ(GetDefaultTemplateName().str(), step.defaultAfter) << step.name;
    EXPECT_EQ(Stored(), step.stored) << step.name;
  }
  // Picking a template in the list shows whether it is the default.
  bool checked = true;
  // By now Beta holds the mark, so picking Alpha must fill in its name and show the box unchecked.
  // `checked` starts as true, so a driver that never ran fails the test.
  Drive([&](CDialog& d) {
    auto& save = dynamic_cast<CTemplateSaveDlg&>(d);
    Pick(save, save.m_list, "Alpha");
    CString name;
    save.GetDlgItem(CTemplateSaveDlg::kName)->GetWindowText(name);
    EXPECT_EQ(name.str(), "Alpha");
    checked = static_cast<CButton*>(save.GetDlgItem(CTemplateSaveDlg::kDefault))->GetCheck() != 0;
    save.EndDialog(IDCANCEL);
  });
  page->ExecuteCommand(35015, CString(), 0);
  EXPECT_FALSE(checked);
}

TEST_F(Templates, RefusedNamesWriteNothing) {
  for (const char* name : {"", "a:b", "x/y", "q?", "p|q"}) {
    // Emptied for each name, so the count of one below belongs to this name alone.
    boxes.clear();
    bool stillOpen = false;
    Drive([&](CDialog& d) {
      auto& save = dynamic_cast<CTemplateSaveDlg&>(d);
      save.GetDlgItem(CTemplateSaveDlg::kName)->SetWindowText(name);
      // SaveTemplate is called directly to get its answer: FALSE means the name was refused and
      // the dialog stays, which is why the driver then ends it itself.
      stillOpen = save.SaveTemplate() == FALSE;
      save.EndDialog(IDCANCEL);
    });
    page->ExecuteCommand(35015, CString(), 0);
    EXPECT_TRUE(stillOpen) << name;
    EXPECT_EQ(boxes.size(), 1u) << name;
    EXPECT_TRUE(Stored().empty()) << name;
  }
}

TEST_F(Templates, ApplyTakesTheTemplateSettingsButNotItsName) {
  page->settings.gridLineType = 4;
  page->settings.rowNumbers = 1;
  Save("Wide", false);
  // The page goes back to 0 and 0 after the save, so the 4 and 1 expected at the end can come only
  // from the template.
  page->settings.gridLineType = 0;
  page->settings.rowNumbers = 0;
  const CString ownName = page->settings.name;
  Drive([&](CDialog& d) {
    auto& apply = dynamic_cast<CTemplateApplyDlg&>(d);
    EXPECT_EQ(apply.m_current.str(), "Wide");
    // Row numbers are off on the page at this moment, so visible row headers prove that the
    // preview reads the template.
    EXPECT_TRUE(apply.m_preview.Grid()->GetRowHeadersShow()) << "the preview shows the template";
    SavePicture(&apply, "template_apply.png");
    Click(apply, CTemplateApplyDlg::kOkButton);
  });
  page->ExecuteCommand(35017, CString(), 0);
  EXPECT_EQ(page->settings.gridLineType, 4);
  EXPECT_EQ(page->settings.rowNumbers, 1);
  EXPECT_EQ(page->settings.name, ownName);
}

TEST_F(Templates, RenameAndDeleteKeepTheResultAStoredName) {
  Save("One", true);
  Save("Two", false);
  // The rows run in order on one store: three refusals keep One and Two, then One becomes Uno, Two
  // is deleted and Uno becomes UNO.
  const struct {
    const char* action;  // "rename" or "delete"
    const char* pick;
    const char* newName;
    std::vector<std::string> stored;
    const char* result;
  } cases[] = {
      {"rename", "One", "Two", {"One", "Two"}, "One"},     // an existing name is refused
      {"rename", "One", "One", {"One", "Two"}, "One"},     // so is the old name itself
      {"rename", "One", "a:b", {"One", "Two"}, "One"},     // a refused character
      {"rename", "One", "Uno", {"Two", "Uno"}, "Uno"},     // renamed: the current name follows
      {"delete", "Two", "", {"Uno"}, ""},                  // deleted: nothing to return
      {"rename", "Uno", "UNO", {"UNO"}, "UNO"},            // a new letter case only
  };
  for (const auto& c : cases) {
    std::string result = "unset";
    Drive([&](CDialog& d) {
      // This driver is entered twice for a rename: first with the apply dialog, then, from inside
      // its Click on the rename button, with the rename dialog. The pointer cast tells the two
      // apart.
      if (auto* rename = dynamic_cast<CTemplateRenameDlg*>(&d)) {
        rename->GetDlgItem(CTemplateRenameDlg::kNewName)->SetWindowText(c.newName);
        Click(*rename, CTemplateRenameDlg::kOkButton);
        return;
      }
      auto& apply = dynamic_cast<CTemplateApplyDlg&>(d);
      Pick(apply, apply.m_list, c.pick);
      Click(apply, std::string(c.action) == "rename" ? CTemplateApplyDlg::kRename : CTemplateApplyDlg::kDelete);
      Click(apply, CTemplateApplyDlg::kOkButton);
    });
    // Each box is recorded and answered with yes, so a question asked on the way does not stop the
    // case.
    platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDYES;
    });
    // The dialog is run directly and not through a page command, because its result is read from
    // the object after DoModal.
    CTemplateApplyDlg apply;
    {
      AfxResourceModule scope(QuoteModuleHandle());
      apply.DoModal();
    }
    result = apply.GetResult("TEMPLATE").str();
    EXPECT_EQ(Stored(), c.stored) << c.action << " " << c.newName;
    EXPECT_EQ(result, c.result) << c.action << " " << c.newName;
  }
  // The mark still says One although that template was renamed to Uno and then UNO: it is a stored
  // name that does not follow the template.
  EXPECT_EQ(GetDefaultTemplateName().str(), "One") << "renames and deletes leave the mark";
}

}  // namespace
