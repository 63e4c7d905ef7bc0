// BM_RealTimeRates: 100,000 real-time rate replies for 100 symbols handed
// to the data manager's OnResponseData, walked by one linker into a record
// set keyed by symbol (each reply updates its symbol's row in place) that
// one consumer watches; goal at least 100,000 replies a second. Run:
// build/bin/zb_eng_data_bench (the registry store and the program folder
// are temporary ones).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchScreens.h"
#include "CtlGate.h"
#include "DataLinker.h"
#include "MngData.h"
#include "platform/loader.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSymbols = 100;
constexpr int kReplies = 100000;

// The response items add up to 8 + 8 + 8 + 4 = 28 bytes, which is the size of the prepared replies
// and the length given to OnResponseData. A change here must be carried over to both, and to the
// offsets 8 and 16 where the loop writes bid and ask.
constexpr const char* kSpec = R"(<dataspec name="rates" code="7452" real-data="TRUE" real-close="7952">
  <request><item name="sym" type="char" len="6"/></request>
  <response><item name="rsym" type="char" len="8"/><item name="bid" type="float" len="8"/>
    <item name="ask" type="float" len="8"/><item name="time" type="time" len="4"/></response>
</dataspec>)";

// The link maps the four response items onto columns 0 to 3 in order. Column 0, the symbol, is
// also the update-field, so it decides which row a reply lands in.
constexpr const char* kScreen = R"(<datarecordset name="board" update-field="0">
  <item type="char" len="8"/><item type="float" len="8"/><item type="float" len="8"/><item type="time" len="4"/>
</datarecordset>
<datalink name="rt" data-spec="rates" query-auto="true">
  <request><item field="sym" value="ALL"/></request>
  <response><item field="rsym" control="board[0]"/><item field="bid" control="board[1]"/>
    <item field="ask" control="board[2]"/><item field="time" control="board[3]"/></response>
</datalink>)";

// The grid's stand-in: counts the notices.
class Watcher : public IUXDataConsumer {
 public:
  HRESULT QueryInterface(const IID&, void** object) override { return *object = this, S_OK; }
  // The counts are fixed because the object lives on the benchmark's stack: a Release by a holder
  // never destroys it. In return it must be taken off the record set before the function ends.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetProvider(IUXDataProvider*) override { return S_OK; }
  HRESULT OnFieldData(IUXDataFormat*, unsigned char*, LONG, LONG) override { return S_FALSE; }
  HRESULT OnRecordsetData(IUXDataRecordset*, LONG, unsigned char*, LONG kind) override {
    ++notices;
    // Notices of other kinds count only in notices, so updates_in_place leaves them out.
    updates += kind == 2;
    return S_OK;
  }
  HRESULT OnRecordRemoved(IUXDataRecordset*, LONG, LONG) override { return S_FALSE; }
  long notices = 0, updates = 0;
};

void BM_RealTimeRates(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("zb_eng_data_bench_" + std::to_string(::getpid()));
  fs::create_directories(root / "sys");
  setenv("QN_REGISTRY_FILE", (root / "registry").c_str(), 1);
  // Kept so that the folder can be put back at the end; the link to the server's library also
  // needs it, as LoadDLL is given a bare name after the module folder has moved.
  const std::string bin = platform::ModuleFolder();
  std::error_code ignored;
  fs::create_symlink(fs::path(bin) / "libtestdatasvr.so", root / "libtestdatasvr.so", ignored);
  std::ofstream(root / "sys/dataspec.xml") << kSpec;
  platform::SetModuleFolder(root.string());
  DllRegisterServer();

  auto* manager = static_cast<CUXMngData*>(ux::DataManager());
  manager->LoadDLL("testdatasvr");
  BSTR path = SysAllocStringSjis((root / "sys/dataspec.xml").string());
  manager->Load(path);
  SysFreeString(path);
  manager->Connect();
  ux::BindTraceFunction(nullptr);  // no log file in the timing

  IUnknown* made = nullptr;
  CUXCtlGate::Create(&made);
  IUXControl* gate = nullptr;
  // Creation hands over a plain IUnknown. The gate and the container are two further references to
  // work through, so the first one can go at once.
  made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&gate));
  made->Release();
  IUXContainer* container = nullptr;
  gate->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&container));
  CComXML doc;
  doc.parse(kScreen);
  IUXMngFrame* frames = ux::FrameManager();
  frames->LoadLibEx(doc.getRoot(), container, nullptr, nullptr);
  gate->OnCreate();
  IUnknown* found = nullptr;
  IUnknown* sub = nullptr;
  BSTR name = SysAllocStringSjis("board");
  ux::FindNamed(ux::NodeOf(gate), name, &found, &sub);
  SysFreeString(name);
  IUXDataProvider* board = nullptr;
  found->QueryInterface(IID_IUXDataProvider, reinterpret_cast<void**>(&board));
  Watcher watcher;
  board->AddConsumer(&watcher);

  // The replies, prepared before the clock runs.
  std::vector<std::vector<unsigned char>> replies(kSymbols, std::vector<unsigned char>(28, 0));
  // "SYM042" takes six bytes and its terminator, and the eighth stays zero from the vector's fill.
  // The names never change, so the loop rewrites only the prices.
  for (int s = 0; s < kSymbols; ++s) std::snprintf(reinterpret_cast<char*>(replies[s].data()), 8, "SYM%03d", s);
  // The key of this run's registration: the data manager's keys go on from
  // run to run in one process, so it is the one the server took last.
  const LONG key = benchscreens::LastKeyOf("7452");
  unsigned char header[76] = {};
  BSTR code = SysAllocStringSjis("7452");
  char text[] = "";
  for (auto _ : state) {
    for (int i = 0; i < kReplies; ++i) {
      // Reply i = 250 goes to symbol 50 with bid 150.25 and ask 150.27. Each symbol comes round
      // every 100 replies, 1,000 times an iteration, and its price differs from the one before, so
      // the row gets new values each time. The time bytes, 24 to 27, stay zero.
      std::vector<unsigned char>& reply = replies[i % kSymbols];
      const double bid = 150.0 + i * 0.001, ask = bid + 0.02;
      std::memcpy(reply.data() + 8, &bid, 8);
      std::memcpy(reply.data() + 16, &ask, 8);
      manager->OnResponseData(code, header, reply.data(), 28, key, 1, 0, text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kReplies);
  state.counters["updates_in_place"] = static_cast<double>(watcher.updates);
  // Starts at zero so that a record set without the interface fails the row check below instead of
  // passing unnoticed.
  LONG rows = 0;
  if (IUXDataRecordset* set = ux::QueryAs<IUXDataRecordset>(found, IID_IUXDataRecordset)) {
    set->get_RecordCount(&rows);
    set->Release();
  }
  state.counters["rows"] = rows;
  if (watcher.notices == 0) state.SkipWithError("no reply reached the record set");
  else if (rows != kSymbols) state.SkipWithError("the record set does not hold a row per symbol");

  SysFreeString(code);
  // Must come before the watcher leaves scope, as its reference count would not keep it alive for
  // the record set.
  board->RemoveConsumer(&watcher);
  board->Release();
  found->Release();
  if (sub) sub->Release();
  frames->Release();
  container->Release();
  gate->Release();
  manager->Release();
  platform::SetModuleFolder(bin);
  fs::remove_all(root);
}
// One iteration is 100,000 replies, so the goal is met when the reported time is at most 1,000 ms.
// The three iterations share one setup and one registration.
BENCHMARK(BM_RealTimeRates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

