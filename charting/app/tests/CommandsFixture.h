#pragma once
// What the tests of the frame's commands and the shell's dialogs share:
// modal dialogs driven inside their loop, clicks and keys on their
// controls, and the frame fixtures with and without screens.
#include "FileManager.h"

#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "CommandBarControls.h"
#include "QNCustomizeSheet.h"
#include "PictureSaveDlg.h"
#include "ProgressWnd.h"
#include "StrategyExchange.h"
#include "StrategyExchangeDlgs.h"
#include "QNMenuConfig.h"
#include "WindowDialogs.h"
#include "QNChildFrm.h"
#include "QNWinIF.h"
#include "ShellDialogs.h"
#include "platform/mfc/clipboard.h"
#include "WorkspaceTabCtrl.h"
#include "platform/mfc/app.h"
#include "platform/print.h"
#include "qnagent.h"
#include "qntest/LayoutFaults.h"

namespace shelltest {

inline constexpr INT_PTR kStillOpen = -99;

// Runs a dialog modally; `drive` acts on it inside the modal loop. A
// dialog that `drive` did not end answers kStillOpen.
inline INT_PTR RunModal(CDialog& dialog, const std::function<void(CDialog&)>& drive) {
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::Dialog || loop.window != &dialog) return IDCANCEL;
    drive(dialog);
    return kStillOpen;
  });
  const INT_PTR result = dialog.DoModal();
  platform::mfc::SetModalHook(previous);
  return result;
}

// A click near the left edge: a radio button or check box takes clicks on
// its mark and text only.
inline void ClickWidget(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2)); }

inline void Click(CWnd& dialog, int id) {
  CWnd* button = dialog.GetDlgItem(id);
  ASSERT_NE(button, nullptr) << id;
  ClickWidget(button->GetWidget());
}

inline void Press(CWnd* window, Qt::Key key) { QTest::keyClick(window->GetWidget(), key); }

inline BOOL Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

inline std::string Text(CWnd* window) {
  CString text;
  window->GetWindowText(text);
  return text.GetString();
}

inline std::string Key(const char* key) { return FGetIdMsg(key); }

class ShellCommands : public ShellFrame {
 protected:
  void TearDown() override {
    platform::SetMessageBoxHook({});
    platform::mfc::SetModalHook({});
    platform::mfc::SetShellHook({});
    ShellFrame::TearDown();
  }
  struct Update {
    BOOL enabled;
    int check;
    std::string text;
  };
  Update UpdateOf(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, TRUE);
    return {ui.m_bEnabled, ui.m_nCheck, ui.m_bTextChanged ? std::string(ui.m_strText.GetString()) : std::string()};
  }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  // Answers each screen-lock dialog with the typed passwords in turn until
  // one ends it; a dialog still open after all of them is cancelled.
  void AnswerLockDialogs(std::vector<const char*> typed) {
    lockAnswers = std::move(typed);
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CScreenLockDlg*>(loop.window);
      if (!dialog) return IDCANCEL;
      ++lockDialogs;
      while (!lockAnswers.empty() && dialog->IsWindowVisible()) {
        dialog->SetDlgItemText(434, lockAnswers.front());
        lockAnswers.erase(lockAnswers.begin());
        Click(*dialog, IDOK);
      }
      return IDCANCEL;
    });
  }
  std::vector<const char*> lockAnswers;
  std::vector<std::string> boxes;
  int lockDialogs = 0;
};

// The frame with probe screens in MDI child frames.
class ShellCommandsWithWindows : public ShellCommands {
 protected:
  CQNBaseDlg* OpenProbe(const char* strategy = "0") {
    frame->EnsureWorkspace();
    auto* map = new CMapStringToString;
    map->SetAt("Strategy", strategy);
    CQNBaseDlg* screen = FCreateWndObject("WinIFProbe.dll", frame, 2, map, 1, 0);
    delete map;
    if (screen) screen->ShowWnd(TRUE);
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    return screen;
  }
  int ChildCount() {
    int count = 0;
    for (HWND child = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ++count;
    return count;
  }
};

}  // namespace shelltest
