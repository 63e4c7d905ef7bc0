/*
 * Prepares a chart control test with indicator series: it writes the engine list and the series
 * list into the temporary folder, loads the engine module and resets the dialog plug-in. Derived
 * fixtures call this SetUp before they create a control, because the lists must be on disk by
 * then. Tests then add series through the control, read them back with SeriesAt, and use Calls and
 * ForgetCalls to see which operations reached the engine.
 */
#pragma once
// A chart control whose engine manager knows the stand-in indicator
// engine (its series list in "DataEng.crt") and whose property module is
// the test plug-in, with the engine's and the plug-in's own controls.
#include <string>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "DataEng.h"
#include "Series.h"
#include "TestModule.h"
#include "platform/loader.h"

namespace kvctest {

// The same ids stand as text in series.crt below, so a change here has to be made there too.
constexpr int kAverages = 0x20001, kOscillator = 0x20002, kFailing = 0x2FFFF;

class SeriesControlTest : public ControlTest {
 protected:
  void SetUp() override {
    // Set before the modules are loaded, which are named below without a path.
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/DataEng.crt",
               "<ENGINES><DATA key=\"_FIX\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"series.crt\"/>"
               "</ENGINES>");
    base.Write("Chart/EDI/series.crt",
               "<LIST>"
               "<SERIES extra-id=\"0x20001\" type=\"_INDICATOR\" name=\"Averages\">"
               "<PARAM period=\"5\" period2=\"20\"/></SERIES>"
               "<SERIES extra-id=\"0x20002\" type=\"_INDICATOR\" name=\"Oscillator\">"
               "<PARAM period=\"5\" period2=\"20\"/></SERIES>"
               "<SERIES extra-id=\"0x2FFFF\" type=\"_INDICATOR\" name=\"Failing\"/>"
               "<SERIES extra-id=\"0x1FFFF\" type=\"_INDICATOR\" name=\"throws\"/>"
               // The non-time series of the chart types.
               "<SERIES extra-id=\"0x10001\" type=\"_NONTIME\" name=\"Kagi\"/>"
               "<SERIES extra-id=\"0x10003\" type=\"_NONTIME\" name=\"Point and figure\"/>"
               "<SERIES extra-id=\"0x10004\" type=\"_NONTIME\" name=\"Three-line break\"/>"
               "<SERIES extra-id=\"0x10005\" type=\"_NONTIME\" name=\"Reversal cycle\"/>"
               "</LIST>");
    engine = platform::LoadModule("KvcTestEngine.dll");
    calls = reinterpret_cast<long (*)(int)>(platform::FindExport(engine, "KvcTestEngineCalls"));
    SF_SetPropInfo("KvcTestModule.dll", "RunConfig", "");
    // Clears the answer, the throw switch and the recorded calls, so that nothing from an earlier
    // test is counted.
    module.set(0, 0);
    module.Taken();
  }
  void TearDown() override {
    // The control goes first, since its series come from the engine, and the engine's module is
    // released last.
    ControlTest::TearDown();
    module.set(0, 0);
    platform::FreeModule(engine);
  }

  // Without the export the result is -1, which no real count can equal, so a test expecting 0
  // fails instead of passing by chance.
  long Calls(int op) { return calls ? calls(op) : -1; }
  void ForgetCalls() {
    if (calls) calls(-1);
  }
  CCtrlBuffer* Store() const { return gate ? gate->GetBuffer() : nullptr; }
  int SeriesCount() const { return Store() ? Store()->GetSeriesCount() : -1; }
  // Null when there is no store or when the object is not a CDOSeries, so callers check it before
  // use.
  CDOSeries* SeriesAt(int i) const { return Store() ? dynamic_cast<CDOSeries*>(Store()->GetSeries(i)) : nullptr; }

  TestModule module;
  void* engine = nullptr;
  long (*calls)(int) = nullptr;
};

}  // namespace kvctest
