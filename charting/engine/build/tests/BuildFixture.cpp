#include "BuildFixture.h"

#include <filesystem>

#include "BuildMessages.h"
#include "SqliteDb.h"

namespace buildtest {
namespace {

// The message texts live in one database per process: the message library
// opens it once.
void OpenMessages() {
  static bool done = [] {
    auto dir = std::filesystem::temp_directory_path() / ("strevo2_build_msg_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "msgdata2.db").string();
    std::filesystem::remove(path);
    SqliteDb db;
    db.Open(path.c_str());
    db.Exec(buildtest::kBuildMessagesSql, -1);
    FInitMsgDb(dir.string());
    // The open connection keeps the file; the folder need not outlive it.
    std::filesystem::remove_all(dir);
    return true;
  }();
  (void)done;
}

}  // namespace

void BuildTest::SetUp() {
  storetest::StoreTest::SetUp();
  qntest::UseOwnIpcScope();
  OpenMessages();
  scripted::Reset();
  Build("sysdata2.db",
        "insert into text values('DefaultLineProperty', 'red,1\nblue,2');"
        "insert into text values('DefaultPlotPointProperty', 'point,3');"
        "insert into text values('DefaultPlotBarProperty', 'bar,4');"
        "insert into text values('DefaultPlotTrendProperty', 'trend,5');"
        "insert into bfunction values('Average', 'Average=1, 1, 1');");
  Open();
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    return IDOK;
  });
  main_ = CreateMessageWindow("BuildTestMain", "", [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg != QLMSG_VERIFY_START && msg != QLMSG_VERIFY_PROGRESS && msg != QLMSG_VERIFY_RESULT) return 0;
    Received r{msg, w, {}, {}, false};
    if (msg == QLMSG_VERIFY_PROGRESS && w == 1) r.text = *reinterpret_cast<const std::string*>(l);
    if (msg == QLMSG_VERIFY_PROGRESS && w == 0) {
      auto* e = reinterpret_cast<const std::exception*>(l);
      auto* compile = dynamic_cast<const Q2CompileException*>(e);
      r.text = compile ? compile->sErrorMsg : e->what();
      r.compileError = compile != nullptr;
    }
    if ((msg == QLMSG_VERIFY_PROGRESS && w == 3) || msg == QLMSG_VERIFY_RESULT)
      r.row = *reinterpret_cast<const std::vector<std::string>*>(l);
    received_.push_back(r);
    if (msg == QLMSG_VERIFY_PROGRESS && w == 1) {
      if (onProgress_) onProgress_();
      return progressAnswer_;
    }
    return 0;
  });
  SetThreadMainWindow(main_);
}

void BuildTest::TearDown() {
  SetThreadMainWindow(nullptr);
  DestroyWindow(main_);
  platform::SetMessageBoxHook({});
  scripted::Reset();
  storetest::StoreTest::TearDown();
}

void BuildTest::AddFormula(const std::string& id, const std::string& cls, const std::string& expr,
                           const std::string& verified, const std::string& prototype, const std::string& parameter,
                           const std::string& readonly, const std::string& attrset, const std::string& password) {
  QN2::FileManager::GetInstance()->InsertFile(
      {id, cls, "title", "", prototype, "", parameter, "", "", "", password, verified, readonly, attrset, expr});
}

QN2::FormulaRow BuildTest::Stored(const std::string& id, const std::string& cls) {
  return QN2::FileManager::GetInstance()->GetFile(id, cls, 0, true);
}

}  // namespace buildtest
