#pragma once
// The handlers as the engine runs them: screens (the shipped ones or small
// ones of a test) bind their events to the module the installation holds,
// and a test calls the same module's exports by name, so that the module's
// own managers, hosts and unit states answer. The user folder belongs to a
// logged-in test account and is emptied after each test.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ChartScreen.h"
#include "ModalScreen.h"
#include "platform/loader.h"
#include "platform/path.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ComStr.h"

namespace charttest {

class HandlerScreen : public ChartScreen {
 protected:
  void SetUp() override {
    ChartScreen::SetUp();
    module_ = platform::LoadModule("scrchart.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    _ST_LOGININFO login{};
    std::memcpy(login.szAccountId, "HND123456789", 12);
    Set_LoginInfo(&login);
    Get_VxCodePtrEx(&symbols_);
    symbols_->clear();
  }
  void TearDown() override {
    CloseScreen();
    const std::string user = UserFolder();
    if (!user.empty()) std::filesystem::remove_all(platform::NativePath(user));
    symbols_->clear();
    const _ST_LOGININFO nobody{};
    Set_LoginInfo(&nobody);
    ChartScreen::TearDown();
  }
  template <class F = int (*)(IUXControl*)>
  F Export(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(module_, name));
  }
  int Run(const char* handler, IUXControl* sender) {
    auto f = Export(handler);
    EXPECT_NE(f, nullptr) << handler;
    return f ? f(sender) : -1;
  }
  // The session store's symbol list: the pairs of the market the shipped
  // chart screens chart (exchange 3).
  void ListSymbols(std::initializer_list<const char*> codes) {
    symbols_->clear();
    for (const char* code : codes) {
      _ST_FXCODE record{};
      record.szMarketDivision[0] = '3';
      std::memcpy(record.szCode, code, std::strlen(code));
      symbols_->push_back(record);
    }
  }
  // The user folder with its backslash.
  static std::string UserFolder() {
    char user[256] = {};
    if (!Get_UserDir(user, 255) || !user[0]) return {};
    return std::string(user) + "\\";
  }
  static std::string ReadNative(const std::string& path) {
    std::ifstream in(platform::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteNative(const std::string& path, const std::string& text) {
    const std::filesystem::path native = platform::NativePath(path);
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << text;
  }
  // The tab control's item texts (UTF-8) and its selected item.
  static std::vector<std::string> TabTexts(IUXControl* tabControl) {
    IUXCtlTab* tab = nullptr;
    if (!tabControl || tabControl->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) != S_OK) return {};
    CComStr list;
    std::vector<std::string> texts;
    if (tab->GetItemList(&list) == S_OK) {
      std::string joined = list.getData();
      size_t start = 0;
      for (size_t bar; (bar = joined.find('|', start)) != std::string::npos; start = bar + 1)
        texts.push_back(platform::SjisToUtf8(joined.substr(start, bar - start)));
      texts.push_back(platform::SjisToUtf8(joined.substr(start)));
    }
    tab->Release();
    return texts;
  }
  static LONG Selected(IUXControl* tabControl) {
    IUXCtlTab* tab = nullptr;
    LONG selected = -2;
    if (tabControl && tabControl->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) == S_OK) {
      tab->get_Selected(&selected);
      tab->Release();
    }
    return selected;
  }
  // The shipped chart page with `extra` controls beside its chart, written
  // as `pageFile` (the name the screen's tab gives as its new item), and
  // the screen `screen` opened with one such tab added: that page,
  // borrowed, or null.
  IUXControl* OpenChartPage(const std::string& pageFile, const char* extra, const char* name, const char* screen) {
    std::string page = HomeFile("scr/FXMultiChartPage.zsx");
    page.insert(page.rfind("</export>"), extra);
    WriteFile(pageFile, platform::Utf8ToSjis(page));
    if (!Open(name, screen)) return nullptr;
    IUXCtlTab* tab = nullptr;
    if (!Find("tabs") || Find("tabs")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) != S_OK)
      return nullptr;
    BSTR text = SysAllocStringSjis("chart");
    LONG index = -1;
    tab->AddItem(text, nullptr, &index);
    SysFreeString(text);
    tab->Release();
    return Page(Find("tabs"), 0);
  }
  // The window a control or screen answers with, or null.
  static HWND WindowOfControl(IUXControl* control) {
    IOleWindow* ole = nullptr;
    HWND window = nullptr;
    if (control && control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
      ole->GetWindow(&window);
      ole->Release();
    }
    return window;
  }
  // The page control of tab item `index`, borrowed.
  static IUXControl* Page(IUXControl* tabControl, LONG index) {
    IUXCtlTab* tab = nullptr;
    if (!tabControl || tabControl->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) != S_OK)
      return nullptr;
    IUXControl* page = nullptr;
    tab->GetItem(index, &page);
    tab->Release();
    if (page) page->Release();
    return page;
  }

  platform::ModuleHandle module_ = nullptr;
  std::vector<_ST_FXCODE>* symbols_ = nullptr;
};

}  // namespace charttest
