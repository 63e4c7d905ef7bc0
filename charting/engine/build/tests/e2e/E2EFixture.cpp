/*
 * Sets up each end-to-end test with a fresh formula store, the real compiler and a recorder for
 * message boxes. The message databases are made once per process, while the store and its
 * catalogue rows are made anew for each test. Database files have to be filled before the store is
 * opened, and the compiler, which is shared by the whole process, is destroyed after each test.
 * Expected C text comes from compiling a module alone and putting the build's frame around it.
 */
#include "E2EFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QNLog.h"
#include "tests/BuildMessages.h"
#include "SqliteDb.h"
#include "qntest/ProcessFolder.h"

namespace e2etest {
namespace {

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty text
// and no error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The build's and the compiler's message databases live once per process:
// both libraries open them once.
void OpenMessages() {
  static bool done = [] {
    const std::filesystem::path dir = qntest::ProcessFolder("strevo2_build_e2e_msg");
    const std::string build = (dir / "msgdata2.db").string();
    const std::string compiler = (dir / "compiler_msg2.db").string();
    // Files left in the folder by an earlier run would make the SQL run on a database that is
    // already filled.
    std::filesystem::remove(build);
    std::filesystem::remove(compiler);
    {
      SqliteDb db;
      db.Open(build.c_str());
      db.Exec(buildtest::kBuildMessagesSql, -1);
    }
    {
      SqliteDb db;
      db.Open(compiler.c_str());
      db.Exec(ReadText(std::string(QN_SOURCE_DIR) + "/charting/compiler/compiler_msg2.sql").c_str(), -1);
    }
    FInitMsgDb(dir.string());
    init_qn2_compiler(dir.string().c_str());
    return true;
  }();
  (void)done;
}

}  // namespace

std::string Wrapped(const std::string& name, const std::string& out) {
  return "/*-------------------begin:   " + name + "  -----------------------------------*/\r\n" + out + "\r\n" +
         "/*-------------------end:   " + name + "  -----------------------------------*/\r\n";
}

void E2ETest::SetUp() {
  storetest::StoreTest::SetUp();
  OpenMessages();
  Build("sysdata2.db",
        "insert into text values('DefaultLineProperty', 'red,1\nblue,2');"
        "insert into text values('DefaultPlotPointProperty', 'point,3');"
        "insert into text values('DefaultPlotBarProperty', 'bar,4');"
        "insert into text values('DefaultPlotTrendProperty', 'trend,5');"
        "insert into bfunction values('close', 'close=4, 1');"
        "insert into bfunction values('high', 'high=4, 1');");
  Open();
  // The hook keeps a pointer to this fixture and answers OK at once, so no test waits for a user.
  // TearDown has to take it out before the fixture is gone.
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    return IDOK;
  });
}

void E2ETest::TearDown() {
  platform::SetMessageBoxHook({});
  CQLCompiler::GetInstance()->Destroy();
  storetest::StoreTest::TearDown();
}

void E2ETest::AddFormula(const std::string& id, const std::string& cls, const std::string& expr,
                         const std::string& verified, const std::string& prototype, const std::string& parameter,
                         const std::string& attrset) {
  // The row is positional: the values must stand in the order of the store's fields, with the
  // source last.
  QN2::FileManager::GetInstance()->InsertFile(
      {id, cls, "title", "", prototype, "", parameter, "", "", "", "", verified, "0", attrset, expr});
}

QN2::FormulaRow E2ETest::Stored(const std::string& id, const std::string& cls) {
  return QN2::FileManager::GetInstance()->GetFile(id, cls, 0, true);
}

// The catalogues and the return type have to be set before Compile. Destroy lets the next build
// start with a new compiler; when Compile throws it is skipped, and TearDown does it instead.
std::string E2ETest::CompileAlone(const std::string& source, const std::string& name, int type, int returnType) {
  CQLTransManager manager;
  manager.LoadCatalogues();
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  compiler->SetFunctionReturnType(returnType);
  std::string out;
  compiler->Compile(source, out, name, type);
  compiler->Destroy();
  return out;
}

}  // namespace e2etest
