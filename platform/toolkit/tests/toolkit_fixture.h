/*
 * Gives each toolkit test a small application to run in: toolbars, strings and bitmaps held in
 * memory, a frame with command bars, and a message window that records what the toolkit sends.
 * SetUpTestSuite installs the look-ups for the whole process; SetUp then points the registry at a
 * file of this process and attaches the bars to the frame and to the Owner's window. A case fills
 * Owner::supply before it loads a toolbar, acts on the bars, and compares the Owner's vectors with
 * what it expects. Rows and ButtonOf read the result back from the real Qt widgets.
 */
#pragma once
// What the toolkit's test sources share: the test resources (toolbars,
// strings, bitmaps), the window that receives commands and notifications,
// and the fixture of a frame with its command bars.
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/mfc/app.h"
#include "platform/toolkit/commandbars.h"
#include "platform/toolkit/customize.h"
#include "platform/toolkit/docking.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/widgets.h"
#include "qntest/QtApplication.h"

namespace toolkit_test {

inline constexpr UINT kWmCommand = 0x0111;
inline constexpr UINT kWmNotify = 0x004E;
inline constexpr const char* kModule = "ToolkitTests";

// Called during static initialisation, ahead of the first fixture, because Qt needs its
// application object before a QMainWindow is built. As an inline variable it is one object, and
// one call, for the sources that include this header.
inline const auto* const g_application = qntest::InstallQtApplication();

// Resource bytes live as long as the test program.
inline std::vector<std::string>& Keep() {
  static std::vector<std::string> keep;
  return keep;
}

inline void Register(const char* type, int id, std::string bytes) {
  Keep().push_back(std::move(bytes));
  // The address is taken from the stored string, after the move; the parameter itself is gone when
  // the function returns.
  platform::RegisterResource(kModule, type, id, Keep().back().data(), Keep().back().size());
}

inline std::map<UINT, platform::toolkit::ToolbarResource>& Toolbars() {
  static std::map<UINT, platform::toolkit::ToolbarResource> toolbars;
  return toolbars;
}

// Has the shape of the toolkit's toolbar look-up. An unknown id gives false and leaves *out
// untouched.
inline bool FindToolbar(UINT id, platform::toolkit::ToolbarResource* out) {
  auto it = Toolbars().find(id);
  if (it == Toolbars().end()) return false;
  *out = it->second;
  return true;
}

// A strip of solid squares (one colour each) on a magenta background
// corner, written as a BMP file.
inline std::string StripBytes(int size, const std::vector<QColor>& colours) {
  // A new QImage has undefined pixels; the squares tile it completely, so none remain. Three
  // colours at size 16 give a strip of 48 by 16.
  QImage image(size * int(colours.size()), size, QImage::Format_RGB32);
  for (size_t i = 0; i < colours.size(); ++i) {
    QPainter p(&image);
    p.fillRect(int(i) * size, 0, size, size, colours[i]);
    p.fillRect(int(i) * size, 0, 2, 2, QColor(255, 0, 255));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

inline std::string Utf8(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// The window that receives the toolkit's commands and notifications.
struct Owner {
  Owner() {
    // The handler captures this, so an Owner has to stay at one address while its window exists.
    // Messages that ask nothing of the owner are answered with 0.
    hwnd = CreateMessageWindow("ToolkitOwner", "", [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == kWmCommand) commands.push_back(UINT(w & 0xFFFF));
      if (msg == kWmNotify) {
        auto* notice = reinterpret_cast<XTP_NMCONTROL*>(l);
        notices.push_back({notice->hdr.code, int(notice->hdr.idFrom), int(w), notice->pControl});
      }
      if (msg == WM_XTP_BEFORECREATECONTROL) {
        auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(l);
        auto it = supply.find(create->nID);
        // Three answers are possible: no entry in supply returns FALSE and leaves the control to
        // the toolkit, an empty function returns TRUE with a null control, and a filled one
        // returns TRUE with a new control.
        if (it == supply.end()) return FALSE;
        create->pControl = it->second ? it->second() : nullptr;
        return TRUE;
      }
      if (msg == XTPWM_DOCKINGPANE_NOTIFY) {
        paneNotices.push_back(int(w));
        if (w == XTP_DPN_SHOWWINDOW) {
          auto* pane = reinterpret_cast<CXTPDockingPane*>(l);
          // The notice may come for a pane that has its child already; the check keeps that child
          // in place.
          if (!pane->GetChild()) pane->Attach(new QLabel("pane child"));
          return TRUE;
        }
        if (w == XTP_DPN_ACTION) {
          auto* action = reinterpret_cast<XTP_DOCKINGPANE_ACTION*>(l);
          if (action->dockDirection == xtpPaneDockTop || action->dockDirection == xtpPaneDockBottom)
            action->bCancel = TRUE;
          return TRUE;
        }
      }
      if (msg == XTWM_OUTBAR_NOTIFY) {
        auto* info = reinterpret_cast<XT_OUTBAR_INFO*>(l);
        outbar.emplace_back(int(w), info->nIndex);
      }
      return 0;
    });
  }
  // The vectors and supply are still alive here, so a message sent while the window is destroyed
  // finds them intact.
  ~Owner() { DestroyWindow(hwnd); }
  HWND hwnd;
  std::vector<UINT> commands;
  struct Notice {
    UINT code;
    int id, wParam;
    CXTPControl* control;
    bool operator==(const Notice&) const = default;
  };
  std::vector<Notice> notices;
  std::vector<int> paneNotices;
  std::vector<std::pair<int, int>> outbar;
  // Controls the owner supplies for ids (a null factory vetoes the id).
  std::map<int, std::function<CXTPControl*()>> supply;
};

class Toolkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::toolkit::SetResourceModules({kModule});
    platform::toolkit::SetStringLookup([](UINT id) -> std::string {
      static const std::map<UINT, std::string> strings{
          {100, "Open a file\nOpen"}, {101, "Save the file\nSave"}, {102, "Print it\nPrint"}, {103, "Help"}};
      auto it = strings.find(id);
      return it == strings.end() ? std::string() : it->second;
    });
    platform::toolkit::SetToolbarLookup(FindToolbar);
    Toolbars()[300] = {16, 16, {100, 0, 101, 102}};
    // Images belong to buttons, not to entries of the id list: the 0 takes none, so red is 100,
    // green 101 and blue 102.
    Register(platform::toolkit::kBitmapType, 300, StripBytes(16, {Qt::red, Qt::green, Qt::blue}));
    Toolbars()[301] = {24, 24, {103}};
    Register(platform::toolkit::kBitmapType, 301, StripBytes(24, {Qt::yellow}));
    Toolbars()[302] = {16, 16, {103}};  // no bitmap
    Register(platform::toolkit::kBitmapType, 207, StripBytes(32, {Qt::darkCyan, Qt::darkMagenta}));
  }
  void SetUp() override {
    // One store per process: CTest runs the cases of this program at once.
    registry = std::filesystem::path(testing::TempDir()) / ("toolkit_registry_" + std::to_string(::getpid()));
    // The name is built from the process id, which the system can reuse, so a file left by an
    // earlier run is removed first. Removing a file that does not exist is no error.
    std::filesystem::remove(registry);
    setenv("QN_REGISTRY_FILE", registry.c_str(), 1);
    frame.resize(700, 420);
    bars.AttachFrame(&frame, owner.hwnd);
  }
  void TearDown() override {
    unsetenv("QN_REGISTRY_FILE");
    std::filesystem::remove(registry);
    std::filesystem::remove(registry.string() + ".lock");
  }

  // The bar's control of the id becomes a combo box with one entry, chosen.
  void SupplyBox(UINT id, BOOL editable, int width, const std::string& entry) {
    // Captured by value: the factory runs when a toolbar is loaded, long after SupplyBox has
    // returned.
    owner.supply[id] = [editable, width, entry] {
      auto* box = new CXTPControlComboBox;
      box->SetDropDownListStyle(editable);
      box->SetWidth(width);
      box->AddString(entry);
      box->SetCurSel(0);
      return box;
    };
  }

  QToolButton* ButtonOf(CXTPToolBar* bar, int id) {
    auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
    CXTPControl* control = bar->GetControls()->FindControl(id);
    if (!control || !control->GetAction()) return nullptr;
    return qobject_cast<QToolButton*>(toolbar->widgetForAction(control->GetAction()));
  }

  std::filesystem::path registry;
  // Members are destroyed in reverse order: bars first, then the frame, then the owner, so the
  // bars never outlive the frame or window they were attached to.
  Owner owner;
  QMainWindow frame;
  CXTPCommandBars bars;
};

// The titles of the shown bars of an area, row by row (column by column
// at a side), in the order the frame's layout placed them.
inline std::vector<std::string> Rows(const CXTPCommandBars& bars, Qt::ToolBarArea area) {
  std::map<std::pair<int, int>, std::string> at;  // (row, place in row) -> title
  const bool across = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
  for (int i = 0; i < bars.GetCount(); ++i) {
    CXTPToolBar* bar = bars.GetAt(i);
    auto* widget = static_cast<QToolBar*>(bar->PeekWidget());
    if (!widget || widget->isHidden() || bars.GetFrame()->toolBarArea(widget) != area) continue;
    RECT r;
    bar->GetWindowRect(&r);
    // The key sorts by row first: bars at (0,0), (0,90) and (30,0) in the top area come out as two
    // rows, the first with two titles.
    at[across ? std::pair(int(r.top), int(r.left)) : std::pair(int(r.left), int(r.top))] = bar->GetTitle();
  }
  std::vector<std::string> rows;
  int row = -1;
  for (const auto& [place, title] : at) {
    if (place.first != row) rows.emplace_back();
    row = place.first;
    rows.back() += (rows.back().empty() ? "" : " ") + title;
  }
  return rows;
}

}  // namespace toolkit_test
