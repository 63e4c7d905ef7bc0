// Whole modules compiled by the compiler and then by the C compiler against
// the formula C API header, as the runtime compiles them.
#include <gtest/gtest.h>

#include <filesystem>

#include "QLCompiler.h"
#include "TccLink.h"
#include "TestSupport.h"

TEST(GeneratedC, CompilesWithTheFormulaHeader) {
  // Without the header every module would fail to compile, so the test ends here with one clear
  // message.
  ASSERT_TRUE(std::filesystem::exists(std::string(Q2_CAPI_DIR) + "/q2_capi.h")) << "no C API header in " << Q2_CAPI_DIR;
  std::string folder = qltest::TempFolder("tcc");
  qltest::WriteMessageDb(folder, {});
  init_qn2_compiler(folder.c_str());
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  // These declarations must agree with the modules below, because callers are translated from
  // them: crossover=5, 1, 1 stands for a Boolean result and two numbers, matching its returnType
  // of 5. Built-in entries have a call kind in front of the return type.
  compiler->SetFunctionInfo("twice=1, 1\nnoargs=1\ncrossover=5, 1, 1\n");
  compiler->SetBFunctionInfo("close=4, 1\nsquareroot=3, 1, 1\n");
  struct Case {
    const char* name;
    ModuleType type;
    std::string src;
    int returnType;
  };
  // User functions first: later modules are compiled together with them, as
  // the build joins a module with the functions it calls.
  const Case cases[] = {
      {"twice", 1, "param len: num;\r\ntwice = len * 2;", 1},
      {"noargs", 1, "noargs = 1;", 1},
      {"crossover", 1, "param p1: num, p2: num;\r\ncrossover = p1 > p2 and p1[1] <= p2[1];", 5},
      {"arrays and strings", 1,
       "param ax[n]: num, s0: str, rr: numref;\r\nvar t = \"x\", k;\r\narray q[3, 4] = 1;\r\n"
       "for i = 0, 3 do q[i, 1] = ax[i] + rr[1]; end\r\nt = t + s0;\r\nrr = 2;\r\n"
       "if t == s0 then k = 1; elseif k > 2 then k = 3; else k = 4; end\r\n"
       "arrays_and_strings = k + arrays_and_strings[1];", 1},
      {"indicator", 2,
       "var x = 0, y, ok = false;\r\nx = close + close[2] + squareroot(x);\r\ny = twice(close) + noargs + twice(x)[1];\r\n"
       "ok = x cross above y;\r\nwhile not ok do ok = true; end\r\nrepeat y = y + 1 until y > 10\r\n"
       "do x = (x - y)[1]; end\r\n#v.x = v.x;\r\nplot1(x, \"x\", red, 2) plottext2(\"t\")\r\nplot3(y[1]) setplotpoint(3)", 0},
      {"parameters", 2,
       "param len = 14, src = close, nm = \"a\", ok = close > 1 and close < 5;\r\nvar x;\r\nx = len + src + twice(src);", 0},
      {"signal", 3, "param lots = 2;\r\nvar cnt = 0, cond1 = false;\r\ncnt = cnt[1] + 1;\r\ncondition1 = cnt > 5;\r\nvalue1 = 0;\r\nbuy (\"L\") lots shares next bar market;\r\nexitlong from entry (\"L\") next bar close - 1 stop if condition1;", 0},
  };
  // Holds the generated C of the functions that have passed through the loop so far and is placed
  // in front of each later module.
  std::string functions;
  for (const auto& c : cases) {
    // Set before each compile, since a function's own name takes this type; modules that return
    // nothing pass 0.
    compiler->SetFunctionReturnType(c.returnType);
    std::string out;
    try {
      compiler->Compile(c.src, out, c.name, c.type);
    } catch (const Q2CompileException& e) {
      ADD_FAILURE() << c.name << ": " << e.sErrorMsg << " " << (e.vecErrorData.empty() ? "" : e.vecErrorData[0]->sErrorMsg);
      // A refused module is neither linked nor added to functions, so later modules that call it
      // can fail as a consequence. Read the first failure first.
      continue;
    }
    // An empty result means success; otherwise the C compiler's text is shown together with the
    // generated source.
    EXPECT_EQ(qltest::CompileAndLink(Q2_CAPI_DIR, functions + out, {}), "") << c.name << "\n" << out;
    if (c.type == 1) functions += out;
  }
  // The compiler was started on this folder, so it is shut down before the folder is removed.
  shutdown_qn2_compiler();
  std::filesystem::remove_all(folder);
}
