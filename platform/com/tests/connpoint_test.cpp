/*
 * Checks how a connection point numbers, holds and calls its sinks. Stub sinks write each call
 * into one shared log, so a single string shows who was called, in what order and with how many
 * arguments. The sinks' own counts show when the point takes and gives up a reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/connpoint.h"

namespace {

const IID kEvents{0x0485D181, 0xA8DB, 0x4516, {0xA5, 0xB0, 0xC6, 0x97, 0x0B, 0x7F, 0x81, 0x4E}};

// Counts references but never deletes itself, because it lives on the test's stack.
struct Source : IConnectionPointContainer {
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT EnumConnectionPoints(IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(const IID&, IConnectionPoint**) override { return E_NOTIMPL; }
  ULONG refs = 1;
};

// A sink that answers the event interface (or not) and logs its calls.
struct Sink : IDispatch {
  explicit Sink(std::string* log, std::string name, bool answers = true) : log(log), name(std::move(name)), answers(answers) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    // A sink that does not answer is refused before any reference is taken.
    if (!answers || iid != kEvents) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, WORD, DISPPARAMS* params, VARIANT*) override {
    *log += name + "(" + std::to_string(id) + "," + std::to_string(params ? params->cArgs : 0) + ")";
    return DISP_E_MEMBERNOTFOUND;  // failures never stop the others
  }
  std::string* log;
  std::string name;
  bool answers;
  ULONG refs = 1;
};

TEST(ConnectionPoint, CookiesSlotsAndCodes) {
  std::string log;
  std::vector<Sink> sinks;
  // The point keeps pointers to the sinks, so the vector must not move them.
  sinks.reserve(6);
  for (int i = 0; i < 6; ++i) sinks.emplace_back(&log, "s" + std::to_string(i + 1));
  Source source;
  CConnectionPoint point(&source, kEvents);  // goes before the sinks it holds
  DWORD cookie = 0;
  for (DWORD want = 1; want <= 5; ++want) {
    ASSERT_EQ(point.Advise(&sinks[want - 1], &cookie), S_OK);
    EXPECT_EQ(cookie, want);
  }
  EXPECT_EQ(point.SlotCount(), 8u) << "the fifth connection doubles the four slots";
  EXPECT_EQ(sinks[0].refs, 2u);
  EXPECT_EQ(point.Unadvise(2), S_OK);
  EXPECT_EQ(sinks[1].refs, 1u);
  ASSERT_EQ(point.Advise(&sinks[5], &cookie), S_OK);
  EXPECT_EQ(cookie, 2u) << "a freed slot is used again";
  // 0 is never a cookie, 9 lies past the eight slots, and 7 lies within them but is unused.
  struct Bad {
    DWORD cookie;
  } bad[] = {{0}, {9}, {7}};
  for (const auto& b : bad) EXPECT_EQ(point.Unadvise(b.cookie), CONNECT_E_NOCONNECTION) << b.cookie;
  Sink deaf(&log, "deaf", false);
  EXPECT_EQ(point.Advise(&deaf, &cookie), CONNECT_E_CANNOTCONNECT);
  VARIANT sender;
  sender.vt = VT_I8;
  sender.llVal = 7;
  DISPPARAMS params{&sender, 1};
  point.InvokeSinks(-600, &params);
  // Sinks are called in slot order, not in order of connection: s6 took the slot s2 had left and
  // so comes second. Each sink returns a failure, yet the calls go on.
  EXPECT_EQ(log, "s1(-600,1)s6(-600,1)s3(-600,1)s4(-600,1)s5(-600,1)");
  IID iid{};
  point.GetConnectionInterface(&iid);
  EXPECT_EQ(iid, kEvents);
}

}  // namespace
