// 100,000 orders of each record kind built, kept and handed over by the
// order object to a data manager that counts them, and 100,000 check
// replies merged into the working copy and posted to the host window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CountingDataManager.h"
#include "platform/win.h"
#include "zb_shm/ZBShm.h"
#include "zb_xctl/OrderRecords.h"
#include "zb_xctl/ZBFXOrder.h"

namespace {

// Times the order object from the call with its texts to the request the data manager counts, and
// the way back from a reply to the host window. One World serves all the cases: it sets the
// registry file and login first, registers the server, and only then creates the order object and
// gives it the host window. RunKind drives the sending cases and compares the manager's count
// before and after; BM_CheckAndReply compares the notices counted by the window, which arrive only
// when Pump dispatches them. BM_MergeCheckReplies uses neither and calls the merge directly.
struct World {
  World() {
    const std::string store = std::filesystem::temp_directory_path().string() + "/zb_xctl_bench_registry_" +
                              std::to_string(::getpid());
    setenv("QN_REGISTRY_FILE", store.c_str(), 1);
    _ST_LOGININFO info{};
    std::memcpy(info.szUserId, "demo0001", 8);
    std::memcpy(info.szSessionID, "S0123456789", 11);
    std::memcpy(info.szAccountId, "AC0000000001", 12);
    Set_LoginInfo(&info);
    manager = &xtest::DataManager();
    manager->keep = false;
    zb_xctl::RegisterServer(true);
    host = CreateMessageWindow("ZBFXOrderBenchHost", "", [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg != zb_xctl::kOrderMessage) return 0;
      ++notices;
      const auto* notice = reinterpret_cast<const zb_xctl::ReplyNotice*>(w);
      if (notice->nErrNo < zb_xctl::kErrorPath && notice->nTRCode <= 8100) zb_xctl::FreeAcceptText(l);
      return 0;
    });
    CoCreateInstance(CLSID_ZBFXOrder, nullptr, CLSCTX_INPROC_SERVER, IID_IZBFXOrder, reinterpret_cast<void**>(&order));
    order->SetWindowH(host);
    static std::string kept;
    kept = store;
    std::atexit([] { std::filesystem::remove(kept); });
  }
  xtest::CountingDataManager* manager = nullptr;
  IZBFXOrder* order = nullptr;
  HWND host = nullptr;
  long notices = 0;
};

// Built on the first call. The cases call this ahead of their timed loops, so the setup is not
// measured.
World& TheWorld() {
  static World world;
  return world;
}

// Empties the thread's queue and returns without waiting for more. The host window's handler runs
// inside DispatchMessage, so its notices are counted by the time this returns.
void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Texts as a screen passes them; each call gets fresh copies (commas are
// removed in place).
struct Texts {
  std::vector<std::string> values;
  std::vector<char*> p;
  // The pointers lead into the strings of this object, so they are taken after the move and hold
  // only while it lives. A copied Texts would still point at the strings of the first one.
  explicit Texts(std::vector<std::string> v) : values(std::move(v)) {
    for (auto& t : values) p.push_back(t.data());
  }
};

const std::vector<std::string> kLeg = {"001", "2", "USD/JPY", "10,000", "2", "1", "1", "156.123",
                                       "001", "20", "12", "30", "0.05", "156.5"};
// The last text is empty but still takes its place, as L14 reads 14 entries.
const std::vector<std::string> kQwt = {"001", "2", "USD/JPY", "10,000", "2", "1", "1", "156.123",
                                       "001", "0.05", "156.5", "0.3", "20261231", ""};

// Spreads one leg over 14 separate arguments. It does not check the size, so x must hold at least
// 14 entries.
#define L14(x) x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12], x[13]

using Call = std::function<HRESULT(IZBFXOrder*)>;

// The count of requests runs on through all the cases, so each iteration compares against its own
// start. A call must hand over exactly one request, however many legs it has. Making the texts is
// part of the measured time, since call builds them for every order.
void RunKind(benchmark::State& state, const Call& call) {
  World& w = TheWorld();
  const long orders = state.range(0);
  for (auto _ : state) {
    const long before = w.manager->requests;
    for (long i = 0; i < orders; ++i) call(w.order);
    if (w.manager->requests - before != orders) state.SkipWithError("not every order was handed over");
  }
  state.SetItemsProcessed(state.iterations() * orders);
}

void BM_Normal(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    Texts a(kLeg);
    return o->SendNormalOrder(L14(a.p));
  });
}
// Two legs, 28 texts, that must still arrive as one request.
void BM_Ifd(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    Texts a(kLeg), b(kLeg);
    return o->SendIFOOrder(L14(a.p), L14(b.p));
  });
}
void BM_Settle(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    // The first list text gives the number of ids in the second, so the two have to be changed
    // together.
    Texts a(kLeg), list({"5", "P1,P2,P3,P4,P5"});
    return o->SendSettleOrder(L14(a.p), list.p[0], list.p[1]);
  });
}
void BM_Amend(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    // Two orders of 13 texts each, 26 in all, in one request.
    Texts t({"4", "2", "USD/JPY", "1,000", "2", "1", "1", "ORD1", "150.5", "0.1", "0", "151", "1",
             "004", "2", "EUR/JPY", "2,000", "2", "3", "1", "ORD2", "160.5", "0.2", "0", "161", "2"});
    auto& p = t.p;
    return o->SendAmdOrder(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13],
                           p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23], p[24], p[25]);
  });
}
void BM_ExchangeAmend(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    // Each order has one text more than in BM_Amend, at its end, which makes 28; the second order
    // leaves it empty.
    Texts t({"4", "2", "USD/JPY", "1,000", "2", "1", "1", "ORD1", "150.5", "0.1", "0", "151", "1", "235959",
             "004", "2", "EUR/JPY", "2,000", "2", "3", "1", "ORD2", "160.5", "0.2", "0", "161", "2", ""});
    auto& p = t.p;
    return o->SendAmdOrder_ose(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12],
                               p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23], p[24],
                               p[25], p[26], p[27]);
  });
}
void BM_CancelList(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    Texts t({"2", "3", "O00000001,O00000002,O00000003"});
    return o->SendCancelOrder(t.p[0], t.p[1], t.p[2]);
  });
}
void BM_HeaderOnly(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    Texts t({"2"});
    return o->SendAllSettleOrder(t.p[0]);
  });
}
void BM_Clear(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    // This call takes a raw record instead of texts: 400 zero bytes with just the market set. The
    // length passed has to match the size of the vector.
    std::vector<unsigned char> record(400, 0);
    record[zb_xctl::kClearMarketAt] = '2';
    return o->SendClearOrder(record.data(), 400);
  });
}
void BM_QwtNormal(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    Texts a(kQwt);
    return o->SendNormal_QWT(L14(a.p));
  });
}
void BM_QwtThreeLeg(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    Texts a(kQwt), b(kQwt), c(kQwt);
    return o->SendIFDOCO_QWT(L14(a.p), L14(b.p), L14(c.p));
  });
}
void BM_QwtSettle(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    Texts a(kQwt), b(kQwt), list({"5", "P1,P2,P3,P4,P5"});
    return o->SendSettle_QWT(L14(a.p), list.p[0], list.p[1], L14(b.p));
  });
}
void BM_QwtAmend(benchmark::State& s) {
  RunKind(s, [](IZBFXOrder* o) {
    // These legs have 15 texts, one more than L14 spreads, so all 45 arguments are written out.
    const std::vector<std::string> leg = {"004", "2", "USD/JPY", "1,000", "2", "1", "1", "ORD9",
                                          "150.1", "0.1", "0", "151", "GTC", "20261230", "2359"};
    Texts a(leg), b(leg), c(leg);
    auto &x = a.p, &y = b.p, &z = c.p;
    return o->SendAmd_QWT(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12], x[13],
                          x[14], y[0], y[1], y[2], y[3], y[4], y[5], y[6], y[7], y[8], y[9], y[10], y[11], y[12],
                          y[13], y[14], z[0], z[1], z[2], z[3], z[4], z[5], z[6], z[7], z[8], z[9], z[10], z[11],
                          z[12], z[13], z[14]);
  });
}

// The merge alone: 100,000 check replies of the three-leg record.
void BM_MergeCheckReplies(benchmark::State& state) {
  const long replies = state.range(0);
  std::vector<unsigned char> work(zb_xctl::kKeepSize, 'w'), body(648, 'r');
  long merged = 0;
  for (auto _ : state) {
    // The reply codes take turns: 8181, 8182, 8183, then 8181 again. Only a result of Spans adds
    // to merged.
    for (long i = 0; i < replies; ++i)
      merged += zb_xctl::MergeReply(8181 + static_cast<int>(i % 3), work.data(), body.data(), 648) ==
                zb_xctl::Merge::Spans;
    benchmark::DoNotOptimize(work.data());
  }
  // merged is never reset between iterations, so it is held against the replies of all of them
  // together.
  if (merged != replies * static_cast<long>(state.iterations())) state.SkipWithError("a reply was not merged");
  state.SetItemsProcessed(state.iterations() * replies);
}

// A check and its reply through the object: built, handed over, merged,
// posted and handled by the host window.
void BM_CheckAndReply(benchmark::State& state) {
  World& w = TheWorld();
  const long orders = state.range(0);
  std::vector<unsigned char> header = xtest::ReplyHeader(8161, 0, 0), body(268, 'r');
  int key = 1;
  for (auto _ : state) {
    const long before = w.notices;
    for (long i = 0; i < orders; ++i) {
      Texts a(kLeg);
      w.order->SendNormalOrder(L14(a.p));
      // Raised before use, so the first reply carries 2, and it keeps growing from one iteration
      // to the next.
      ++key;
      // Puts the key into the otherwise unchanged header, as 4 bytes from offset 36. memcpy does
      // this without needing an aligned address.
      std::memcpy(header.data() + 36, &key, 4);
      w.manager->last->OnResponseData(header.data(), body.data(), 268, 0, nullptr);
      // Keeps the queue short by emptying it after every 64 orders. With 100,000 orders that is
      // 1,562 times, and the last 32 are left to the Pump after the loop, without which the count
      // below would fall short.
      if (i % 64 == 63) Pump();
    }
    Pump();
    if (w.notices - before != orders) state.SkipWithError("not every reply reached the host");
  }
  state.SetItemsProcessed(state.iterations() * orders);
}

// Reaches the cases as state.range(0), the number of orders or replies in one iteration, so a
// reported time is for the whole batch and not for one order.
constexpr long kOrders = 100000;
BENCHMARK(BM_Normal)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ifd)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Settle)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Amend)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeAmend)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelList)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderOnly)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QwtNormal)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QwtThreeLeg)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QwtSettle)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QwtAmend)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeCheckReplies)->Arg(kOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAndReply)->Arg(kOrders)->Unit(benchmark::kMillisecond);

}  // namespace

