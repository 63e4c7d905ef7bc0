#pragma once
// One QApplication for a whole test program: made before the first test
// and deleted after the last, before the program's static objects go
// (a QApplication that outlives them crashes at exit). A test file says
//   QNTEST_QT_APPLICATION();
// at namespace scope; the variable it declares has a name of its own in
// every file, so files compiled together in one unit do not clash.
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

#define QNTEST_JOIN2(a, b) a##b
#define QNTEST_JOIN(a, b) QNTEST_JOIN2(a, b)
#define QNTEST_QT_APPLICATION() \
  [[maybe_unused]] static const auto* const QNTEST_JOIN(qntest_application_, __COUNTER__) = \
      ::qntest::InstallQtApplication()
