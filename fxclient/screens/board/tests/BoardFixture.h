#pragma once
// The board screens against tradepeer behind the real session (the order
// screens' fixture), with the module scrboard beside the engine and its
// exports found by name.
#include <gtest/gtest.h>

#include <filesystem>

#include "OrderSession.h"
#include "platform/loader.h"

namespace boardtest {

class BoardScreen : public ordersession::Fixture {
 protected:
  void SetUp() override {
    ordersession::Fixture::SetUp();
    if (HasFatalFailure()) return;
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    std::error_code ignored;
    if (!fs::exists(root / "libscrboard.so", ignored))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrboard.so", root / "libscrboard.so");
    board_ = platform::LoadModule("scrboard.dll");
    ASSERT_NE(board_, nullptr) << platform::LastLoadError();
  }
  template <class F>
  F Board(const char* name) {
    auto f = reinterpret_cast<F>(platform::FindExport(board_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  platform::ModuleHandle board_ = nullptr;
};

}  // namespace boardtest
