#include <gtest/gtest.h>

#include <vector>

#include "ControlImpl.h"
#include "UtlEngine.h"
#include "zb_eng/IUXCtls.h"
#include "platform/win.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("STR_CODE", {{"ERR_1023", "bad-character"}, {"ERR_1045", "reserved-name"},
                                  {"ERR_1046", "ends-with-dot"}}) +
    utltest::Section("Numbers", {{"count", "42"}, {"word", "abc"}, {"name", "USD/JPY"}}),
    QN_FX_HOME));

TEST(Configuration, TypedAccessWithDefaults) {
  EXPECT_EQ(GetCfgInt("Numbers", "count", 7), 42);
  EXPECT_EQ(GetCfgInt("Numbers", "missing", 7), 7);
  EXPECT_EQ(GetCfgInt("Numbers", "word", 7), 0) << "text that is not a number reads as 0";
  EXPECT_EQ(GetCfgValue("numbers", "NAME", "x"), CString("USD/JPY")) << "names ignore letter case";
  EXPECT_EQ(GetCfgValue("Numbers", "missing", "fallback"), CString("fallback"));
  EXPECT_EQ(GetCfgValue("Numbers", "missing", nullptr), CString(""));

  char out[16] = {};
  EXPECT_EQ(_GetCfgValue("Numbers", "name", out, "d"), 1);
  EXPECT_STREQ(out, "USD/JPY");
  char small[4];
  EXPECT_EQ(_GetCfgValue("Numbers", "name", small, "d", sizeof small), 1);
  EXPECT_STREQ(small, "USD") << "cut to the field";
  EXPECT_EQ(_GetCfgValue("Numbers", "none", out, "dflt"), 1);
  EXPECT_STREQ(out, "dflt");
}

TEST(Configuration, WritesAndSectionsAndTexts) {
  SetCfgInt("UtlTest", "n", 15);
  SetCfgValue("UtlTest", "t", "text");
  EXPECT_EQ(GetCfgInt("UtlTest", "n", 0), 15);
  EXPECT_EQ(GetCfgValue("UtlTest", "t", ""), CString("text"));
  EXPECT_EQ(DeleteSection("UtlTest"), 1);
  EXPECT_EQ(GetCfgValue("UtlTest", "t", "gone"), CString("gone"));
  EXPECT_EQ(DeleteSection(nullptr), 1);
  EXPECT_EQ(GetString("ERR_1023"), CString("bad-character"));
  EXPECT_EQ(GetString("NO_SUCH_KEY"), CString(""));
}

TEST(Configuration, DatesUseTheConfiguredSeparator) {
  SetCfgValue("SystemValue", "DateSeperator", "/.");
  char out[11] = {};
  _IntToDate(20240305, out);
  EXPECT_STREQ(out, "2024/03/05") << "the first character of the setting";
  char text[] = "2024-03-05";
  _ConvertDateStr(text, 10);
  EXPECT_STREQ(text, "2024/03/05");
  utltest::LoadedEngine::Reload();
}

// A top-level window that records the messages it gets.
struct Recorder {
  static std::vector<MSG>& Seen() {
    static std::vector<MSG> seen;
    return seen;
  }
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE || message == 8227) Seen().push_back(MSG{hwnd, message, wParam, lParam});
    if (message == WM_CLOSE) return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  static HWND Make(const char* title) {
    static bool registered = [] {
      WNDCLASSA cls{};
      cls.lpfnWndProc = &Recorder::Proc;
      cls.lpszClassName = "ZbUtlRecorder";
      return RegisterClassA(&cls) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "ZbUtlRecorder", title, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
};

TEST(Controls, CloseAppPostsToTheWindowAndClosesTheMainFrame) {
  HWND strategy = Recorder::Make("strategy");
  HWND main = Recorder::Make("main");
  Recorder::Seen().clear();

  CloseApp(strategy, 9);
  platform::PumpThreadMessages();
  EXPECT_TRUE(Recorder::Seen().empty()) << "without a main frame nothing is posted";
  EXPECT_EQ(GetMainHWnd(), nullptr);

  IUXMngFrame* frames = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                             reinterpret_cast<void**>(&frames)),
            S_OK);
  frames->SetMainFrame(main, nullptr);
  EXPECT_EQ(GetMainHWnd(), main);
  SetTimer(main, 4546, 1000, nullptr);
  CloseApp(strategy, 9);
  EXPECT_FALSE(KillTimer(main, 4546)) << "the one-second timer is gone";
  platform::PumpThreadMessages();
  ASSERT_EQ(Recorder::Seen().size(), 2u);
  EXPECT_EQ(Recorder::Seen()[0].hwnd, strategy);
  EXPECT_EQ(Recorder::Seen()[0].message, 8227u);
  EXPECT_EQ(Recorder::Seen()[0].wParam, 9u);
  EXPECT_EQ(Recorder::Seen()[1].hwnd, main);
  EXPECT_EQ(Recorder::Seen()[1].message, WM_CLOSE);

  Recorder::Seen().clear();
  CloseApp(nullptr, 0);
  platform::PumpThreadMessages();
  ASSERT_EQ(Recorder::Seen().size(), 1u) << "no window given: only the main frame closes";
  frames->SetMainFrame(nullptr, nullptr);
  frames->Release();
  DestroyWindow(strategy);
  DestroyWindow(main);
}

// A combo box of the engine's control kind holding a few items.
class FakeCombo : public CUXControlImpl<IUXCtlCombo> {
 public:
  FakeCombo() = default;
  HRESULT get_Selected(LONG* pVal) override { return *pVal = selected_, S_OK; }
  HRESULT put_Selected(LONG value) override { return selected_ = value, S_OK; }
  HRESULT AddItem(BSTR text, BSTR value) override {
    items_.emplace_back(SjisFromBSTR(text), SjisFromBSTR(value));
    return S_OK;
  }
  HRESULT DelItem(LONG) override { return S_FALSE; }
  HRESULT GetItemCount(LONG* pVal) override { return *pVal = static_cast<LONG>(items_.size()), S_OK; }
  HRESULT GetItem(LONG index, BSTR* text, BSTR* value) override {
    *text = SysAllocStringSjis(items_[static_cast<size_t>(index)].first);
    *value = SysAllocStringSjis(items_[static_cast<size_t>(index)].second);
    return S_OK;
  }
  HRESULT RemoveAll() override { return S_OK; }

 private:
  LONG selected_ = -1;
  std::vector<std::pair<std::string, std::string>> items_;
};

TEST(Controls, ComboItemsAreSelectedByValueOrText) {
  FakeCombo combo;
  for (auto [text, value] : {std::pair{"USD/JPY", "1"}, {"EUR/USD", "2"}, {"eur/usd", "3"}, {"EUR/USD", "4"}}) {
    BSTR t = SysAllocStringSjis(text), v = SysAllocStringSjis(value);
    combo.AddItem(t, v);
    SysFreeString(t);
    SysFreeString(v);
  }
  struct Case {
    bool byValue;
    const char* text;
    LONG selected;
  } cases[] = {{true, "2", 1}, {true, "9", 1}, {false, "EUR/USD", 1}, {false, "eur/usd", 2}, {true, "1", 0},
               {false, "Eur/Usd", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.byValue ? CB_SelectByValue(&combo, c.text) : CB_SelectByText(&combo, c.text), 1);
    LONG selected = -1;
    combo.get_Selected(&selected);
    EXPECT_EQ(selected, c.selected) << (c.byValue ? "value " : "text ") << c.text
                                    << " (an unmatched text keeps the selection)";
  }
  EXPECT_EQ(CB_SelectByValue(nullptr, "1"), 1);
}

}  // namespace

template <>
const IID& CUXControlImpl<IUXCtlCombo>::InterfaceId() {
  return IID_IUXCtlCombo;
}
