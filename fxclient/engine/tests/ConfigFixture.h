#pragma once
// A configuration manager of a test's own (not the process's one) over a
// program folder of the test's own, with the engine's log lines captured.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "MngCfg.h"

namespace uxtest {

inline char* Text(const char* s) { return const_cast<char*>(s); }

inline std::string Section(const std::string& name, const std::vector<std::pair<std::string, std::string>>& items) {
  std::string text = "<section name=\"" + name + "\">\n";
  for (const auto& [key, value] : items) text += "  <item key=\"" + key + "\" value=\"" + value + "\"/>\n";
  return text + "</section>\n";
}

// A configuration manager of its own over a program folder of its own.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lines().clear();
    ux::BindTraceFunction(&uxtest::CaptureLog);
  }
  void TearDown() override {
    if (config_) config_->Release();
    ux::BindTraceFunction(nullptr);
  }
  IUXMngCfg* Make() {
    if (config_) config_->Release();
    IUnknown* made = nullptr;
    EXPECT_EQ(CUXMngCfg::Create(&made), S_OK);
    config_ = static_cast<IUXMngCfg*>(static_cast<CUXMngCfg*>(made));
    return config_;
  }
  // The value, or "<none>" when not found.
  std::string Get(const char* section, const char* key) {
    BSTR value = nullptr;
    if (config_->GetCfgString(Text(section), Text(key), &value) != S_OK) return "<none>";
    std::string text = SjisFromBSTR(value);
    SysFreeString(value);
    return text;
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : Lines())
      if (l == line) return true;
    return false;
  }

  uxtest::ProgramFolder folder_{"config"};
  IUXMngCfg* config_ = nullptr;
};

}  // namespace uxtest
