// Menus whose pop-ups stand in more than one menu: a frame puts the main
// menu's pop-ups into each document menu, and the two menus go at different
// times (the main menu with its frame, a document menu with its template).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/mfc/menu.h"

namespace {

constexpr UINT kOpen = 100, kSave = 101, kZoom = 200;

// The main menu: "File" (Open, Save) and "Window" (Zoom), each pop-up
// handed to the menu as its parent, as frames build their menus.
std::unique_ptr<CMenu> MainMenu() {
  auto main = std::make_unique<CMenu>();
  main->CreateMenu();
  CMenu file, window;
  file.CreatePopupMenu();
  file.AppendMenu(MF_STRING, kOpen, "Open");
  file.AppendMenu(MF_STRING, kSave, "Save");
  main->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "File");
  window.CreatePopupMenu();
  window.AppendMenu(MF_STRING, kZoom, "Zoom");
  // Appended while its CMenu still holds it, then let go.
  main->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(window.m_hMenu), "Window");
  window.Detach();
  return main;
}

// A document menu that shows the main menu's pop-ups beside its own item.
std::unique_ptr<CMenu> DocumentMenu(CMenu& main) {
  auto doc = std::make_unique<CMenu>();
  doc->CreateMenu();
  doc->AppendMenu(MF_STRING, 300, "Chart");
  for (int i = 0; i < 2; ++i) {
    CString text;
    main.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    doc->InsertMenu(static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP,
                    reinterpret_cast<UINT_PTR>(main.GetSubMenu(i)->m_hMenu), text);
  }
  return doc;
}

// The pop-ups as the menu shows them: "File(2) Window(1)".
std::string Shape(const CMenu& menu) {
  std::string shape;
  for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
    const CMenu* sub = menu.GetSubMenu(i);
    if (!sub) continue;
    CString text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    shape += (shape.empty() ? "" : " ") + std::string(text.GetString()) + "(" +
             std::to_string(sub->GetMenuItemCount()) + ")";
  }
  return shape;
}

}  // namespace

TEST(SharedPopups, EachMenuKeepsThemUntilItGoesInEitherOrder) {
  struct Case {
    const char* name;
    bool mainFirst;          // which menu is destroyed first
    bool throughTemporary;   // destroyed through a FromHandle object instead of its owner
  };
  const Case cases[] = {
      {"main menu first", true, false},
      {"document menu first", false, false},
      {"main menu first, by its handle", true, true},
      {"document menu first, by its handle", false, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CMenu> main = MainMenu();
    std::unique_ptr<CMenu> doc = DocumentMenu(*main);
    ASSERT_EQ(Shape(*doc), "File(2) Window(1)") << c.name;
    std::unique_ptr<CMenu>& first = c.mainFirst ? main : doc;
    std::unique_ptr<CMenu>& second = c.mainFirst ? doc : main;
    if (c.throughTemporary) {
      CMenu::FromHandle(first->Detach())->DestroyMenu();
    } else {
      first->DestroyMenu();
    }
    first.reset();
    EXPECT_EQ(Shape(*second), "File(2) Window(1)") << c.name << ": the other menu's pop-ups stay whole";
    EXPECT_EQ(second->GetMenuState(kSave, MF_BYCOMMAND) & MF_GRAYED, 0u) << c.name;
    EXPECT_EQ(second->EnableMenuItem(kSave, MF_BYCOMMAND | MF_GRAYED), 0u) << c.name;
    second.reset();  // frees the pop-ups once (a second free aborts or trips the sanitizer)
  }
}

TEST(SharedPopups, AnItemLetGoOfLeavesThePopupToTheOtherMenu) {
  struct Case {
    const char* name;
    void (*letGo)(CMenu& doc);
  };
  const Case cases[] = {
      {"deleted", [](CMenu& doc) { doc.DeleteMenu(0, MF_BYPOSITION); }},
      {"replaced by another pop-up",
       [](CMenu& doc) {
         CMenu other;
         other.CreatePopupMenu();
         doc.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(other.Detach()), "Other");
       }},
      {"removed", [](CMenu& doc) { doc.RemoveMenu(0, MF_BYPOSITION); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CMenu> main = MainMenu();
    std::unique_ptr<CMenu> doc = DocumentMenu(*main);
    c.letGo(*doc);
    EXPECT_EQ(Shape(*main), "File(2) Window(1)") << c.name;
    doc.reset();
    EXPECT_EQ(Shape(*main), "File(2) Window(1)") << c.name << ", after the document menu went";
  }
}

// A separator is given text by callers that build items from one record
// (a chart's host items, whose kind makes some of them separators): it keeps
// none, so that a search for that caption finds the real item only.
TEST(Separators, KeepNoTextWhateverTheCallerGave) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kOpen, "Templates");
  menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR, 0, "Templates");
  menu.AppendMenu(MF_SEPARATOR, 0, "Templates");
  const struct Case {
    UINT pos;
    const char* text;
  } cases[] = {{0, ""}, {1, "Templates"}, {2, ""}};
  for (const Case& c : cases) {
    CString text;
    EXPECT_EQ(menu.GetMenuString(c.pos, text, MF_BYPOSITION), static_cast<int>(std::string(c.text).size())) << c.pos;
    EXPECT_EQ(std::string(text.GetString()), c.text) << c.pos;
  }
  menu.DestroyMenu();
}
