#pragma once
// One QApplication for a whole test program: made before the first test
// and deleted after the last, before the program's static objects go
// (a QApplication that outlives them crashes at exit).
//   static const auto* const app = qntest::InstallQtApplication();
#include <QApplication>

#include <gtest/gtest.h>

namespace qntest {

class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  int argc_ = 1;
  char name_[16] = "tests";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

// Any number of test files may ask; the program gets one application.
inline ::testing::Environment* InstallQtApplication() {
  static ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtApplication);
  return environment;
}

}  // namespace qntest
