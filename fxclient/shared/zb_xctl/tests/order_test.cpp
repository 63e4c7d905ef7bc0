// The order object: check, merge, notice and execution exactly once,
// against a counting data manager and a host window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "OrderFixture.h"

using namespace zb_xctl;

namespace {

// The initializer runs before main and hands the environment to googletest, which owns and deletes
// it. The pointer is kept just to give that call a place at namespace scope, hence maybe_unused.
[[maybe_unused]] auto* const g_registry = ::testing::AddGlobalTestEnvironment(new xtest::RegistryStore);

class OrderTest : public ::testing::Test {
 protected:
  // The login is stored and the class registered before CoCreateInstance. A failed ASSERT here
  // skips the test body but TearDown still runs, so order_ may be null there.
  void SetUp() override {
    xtest::StoreLogin();
    manager_ = &xtest::DataManager();
    manager_->Reset();
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_ZBFXOrder, nullptr, CLSCTX_INPROC_SERVER, IID_IZBFXOrder,
                               reinterpret_cast<void**>(&order_)),
              S_OK);
    // Without a window the object refuses to send (see the last part of
    // WhatSendsNothingFailsAndSaysSo), so this has to come before any request.
    order_->SetWindowH(host_.hwnd);
  }
  void TearDown() override {
    // Null when the test has released the object itself, or when SetUp failed before creating it.
    // The pump after the release drains the window, so no message is left for the next test.
    if (order_) order_->Release();
    host_.Pump();
  }

  // A normal order with the texts of a test.
  HRESULT Normal(const char* type = "2", const char* symbol = "USD/JPY") {
    // Held in a member so the pointers outlive the call. The list is rebuilt on each call because
    // the object may edit the texts it gets, for instance by taking the comma out of "10,000".
    texts_ = {"001", "2", symbol, "10,000", type, "1", "1", "150.25", "001", "", "", "", "", "151"};
    std::vector<char*> a;
    // An empty text goes in as a null pointer, here arguments 9 to 12, so a normal order also
    // covers missing values.
    for (auto& t : texts_) a.push_back(t.empty() ? nullptr : t.data());
    return order_->SendNormalOrder(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                   a[13]);
  }
  HRESULT Qwt3(int which) {
    texts_ = {"001", "2", "EUR/JPY", "1,000", "2", "1", "1", "160.5", "001", "", "", "0.5", "20261231", "1200"};
    std::vector<char*> a;
    // Unlike Normal, the empty texts at 9 and 10 are passed as empty strings, not as null.
    for (auto& t : texts_) a.push_back(t.data());
// One leg is 14 pointers, so L, L, L makes the 42 arguments of a three-leg method. All three legs
// share the same buffers: an edit made through one leg is seen by the other two.
#define L a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13]
    switch (which) {
      case 8181: return order_->SendIFD_QWT(L, L, L);
      case 8182: return order_->SendOCO_QWT(L, L, L);
      default: return order_->SendIFDOCO_QWT(L, L, L);
    }
#undef L
  }
  // The data manager hands a reply to the linker of the request sent as
  // `index` (by default the last one of the code; the object's own linker
  // when none was sent).
  void Reply(int code, int errNo, int key, std::vector<unsigned char> body, const char* text = "done",
             int index = -1) {
    std::vector<unsigned char> header = xtest::ReplyHeader(code, errNo, key);
    IUXDataLinker* linker = nullptr;
    // An explicit index is needed when two requests have the same code, as with a replaced order.
    // at() throws on a wrong index instead of reading past the list.
    if (index >= 0) {
      linker = manager_->sent.at(static_cast<size_t>(index)).linker;
    } else {
      // There is no break, so the last request with this code wins. If none matches, linker stays
      // null and the reply goes to the object's own linker, which is how an unrequested reply is
      // played.
      for (const auto& sent : manager_->sent)
        if (sent.code == std::to_string(code)) linker = sent.linker;
    }
    // QueryInterface adds a reference, which the Release below gives back. Leaving it out would
    // keep the object alive past the test and upset the checks on its end.
    IUXDataLinker* own = nullptr;
    ASSERT_EQ(order_->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&own)), S_OK);
    std::string message = text;
    (linker ? linker : own)->OnResponseData(header.data(), body.data(), static_cast<LONG>(body.size()), errNo,
                                            message.data());
    own->Release();
  }
  // Builds a reply from the request itself: the 138 header bytes stay as sent and everything after
  // them becomes the fill letter. A byte that reads 'R' in the working copy therefore came from
  // the reply, and one that does not was kept.
  std::vector<unsigned char> CheckReplyOf(size_t index, unsigned char fill = 'R') {
    std::vector<unsigned char> body = manager_->sent.at(index).bytes;
    for (size_t i = 138; i < body.size(); ++i) body[i] = fill;
    return body;
  }

  xtest::CountingDataManager* manager_ = nullptr;
  xtest::HostWindow host_;
  IZBFXOrder* order_ = nullptr;
  std::vector<std::string> texts_;
};

// Walks the two phases: check 8161, its reply, then execution 8061, which is the check code minus
// 100. The list returned by Pump keeps growing until Clear, so the sizes 1, 2 and 3 count all
// notices so far.
TEST_F(OrderTest, CheckThenExecuteSendsTheKeptBytesOnce) {
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_EQ(manager_->sent.size(), 1u);
  EXPECT_EQ(manager_->sent[0].code, "8161");
  const std::vector<unsigned char> check = manager_->sent[0].bytes;
  ASSERT_EQ(check.size(), 268u);

  Reply(8161, 0, 1001, CheckReplyOf(0));
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, 8161);
  EXPECT_EQ(seen[0].errNo, 0);
  EXPECT_EQ(seen[0].work[200], 'R') << "the reply is merged into the working copy";
  // The reply carries 'R' at 167 to 176 as well, so finding USD/JPY there shows that the merge
  // left these ten bytes alone.
  EXPECT_EQ(xtest::Text(seen[0].work.data(), 167, 10), "USD/JPY") << "the symbol code stays the sent one";

  EXPECT_EQ(order_->SendOrder(nullptr), S_OK);
  ASSERT_EQ(manager_->sent.size(), 2u);
  EXPECT_EQ(manager_->sent[1].code, "8061");
  EXPECT_EQ(manager_->sent[1].bytes, check) << "the execution is the sent copy, not the working copy";

  // The first execution used up the answered check. The second call sends nothing, returns E_FAIL
  // and also posts a notice with kLocalError, so the host hears of it through the window too.
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "a second execution of one check";
  EXPECT_EQ(manager_->sent.size(), 2u);
  const auto& after = host_.Pump();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].errNo, kLocalError);
  EXPECT_FALSE(after[1].text.empty());

  Reply(8061, 0, 1002, {});
  const auto& done = host_.Pump();
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[2].code, 8061);
  EXPECT_EQ(done[2].text.size(), 48u) << "the acceptance text";
}

// Three attempts fail for different reasons: no order, an unanswered check, a refused check. Each
// posts its own notice, and with the server's refusal that makes four; the refusal is third
// because it arrives before the last attempt.
TEST_F(OrderTest, NothingIsExecutedWithoutAnAnsweredCheck) {
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL);
  ASSERT_EQ(Normal(), S_OK);
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "the check is not answered yet";
  Reply(8161, 150, 1001, {}, "refused by the server");
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "a refused check";
  EXPECT_EQ(manager_->sent.size(), 1u);
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].errNo, 150);
  EXPECT_EQ(seen[2].text, "refused by the server") << "the error arrives with the server's text";
  for (const auto& s : seen) EXPECT_GE(s.errNo, kErrorPath);
}

// Cancel, settle-all and cancel-all go out at once with no check before them. Five of them are
// sent between the check and its execution, and the last request must still carry the bytes of the
// check.
TEST_F(OrderTest, OnePhaseRequestsLeaveTheKeptRecordAlone) {
  ASSERT_EQ(Normal(), S_OK);
  const std::vector<unsigned char> check = manager_->sent[0].bytes;
  Reply(8161, 0, 1001, CheckReplyOf(0));
  std::string market = "2", count = "2", ids = "A1,A2";
  EXPECT_EQ(order_->SendCancelOrder(market.data(), count.data(), ids.data()), S_OK);
  EXPECT_EQ(order_->SendAllSettleOrder(market.data()), S_OK);
  EXPECT_EQ(order_->SendAllCancel(market.data(), 8078), S_OK);
  EXPECT_EQ(order_->SendCancel_QWT(market.data(), count.data(), ids.data()), S_OK);
  EXPECT_EQ(order_->SendSettleAll_QWT(market.data()), S_OK);
  const std::vector<std::string> codes = {"8161", "8066", "8067", "8078", "8076", "8077"};
  ASSERT_EQ(manager_->sent.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(manager_->sent[i].code, codes[i]);
  // The list starts at 154 and takes 20 bytes per id: 154 + 2 * 20 = 194.
  EXPECT_EQ(manager_->sent[1].bytes.size(), 194u);
  EXPECT_EQ(order_->SendOrder(nullptr), S_OK);
  EXPECT_EQ(manager_->sent.back().code, "8061");
  EXPECT_EQ(manager_->sent.back().bytes, check);
}

// A reply still queued when its object goes leaves the queue with it: the
// host never reads a notice that went with the object.
TEST_F(OrderTest, RepliesQueuedWhenTheObjectGoesLeaveWithIt) {
  ASSERT_EQ(Normal(), S_OK);
  Reply(8161, 0, 1001, CheckReplyOf(0));
  order_->Release();
  // Cleared because TearDown would otherwise release the object a second time.
  order_ = nullptr;
  EXPECT_TRUE(host_.Pump().empty());
}

// A non-zero error number is not by itself a refusal. With 99 the reply is still merged, the
// number is passed on in the notice, and the check counts as answered, so the execution goes out.
// Compare 150 in the test of refused checks.
TEST_F(OrderTest, ErrorNumbersBelowAHundredMerge) {
  ASSERT_EQ(Normal(), S_OK);
  Reply(8161, 99, 1001, CheckReplyOf(0));
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].errNo, 99);
  EXPECT_EQ(seen[0].work[150], 'R');
  EXPECT_EQ(order_->SendOrder(nullptr), S_OK);
}

TEST_F(OrderTest, RepliesOfOtherCodesAndAcceptance) {
  ASSERT_EQ(Normal(), S_OK);
  std::string market = "2";
  ASSERT_EQ(order_->SendAllCancel(market.data(), 8101), S_OK);
  ASSERT_EQ(order_->SendAllCancel(market.data(), 8100), S_OK);
  // The body is full of 'Z' from 138 on, so any merge would show in the comparison below. The
  // working copy still holds the normal order, since the two cancel-all requests do not replace
  // it.
  Reply(8101, 0, 1002, CheckReplyOf(0, 'Z'));
  Reply(8100, 0, 1003, {});
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, 8101);
  EXPECT_EQ(std::vector<unsigned char>(seen[0].work.begin(), seen[0].work.begin() + 268), manager_->sent[0].bytes)
      << "a code without a merge rule posts the working copy unchanged";
  EXPECT_EQ(seen[1].code, 8100);
  EXPECT_EQ(seen[1].text.size(), 48u);
}

TEST_F(OrderTest, RepeatedAndUnexpectedRepliesRaiseNothing) {
  ASSERT_EQ(Normal(), S_OK);
  Reply(8161, 0, 1001, CheckReplyOf(0));
  Reply(8161, 0, 1001, CheckReplyOf(0));
  // Code 8062 was never sent, so this goes to the object's own linker. Of the five replies in this
  // test, two raise a notice: the first answer to the check and the first to the execution.
  Reply(8062, 0, 1005, {});
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  Reply(8061, 0, 1006, {});
  Reply(8061, 0, 1006, {});
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 2u) << "one question, one completion";
  EXPECT_EQ(seen[0].code, 8161);
  EXPECT_EQ(seen[1].code, 8061);
}

TEST_F(OrderTest, QueuedRepliesKeepTheirOwnNotices) {
  ASSERT_EQ(Normal(), S_OK);
  Reply(8161, 0, 1001, CheckReplyOf(0));
  // No Pump between the two replies: the notice of 8161 is still queued when 8061 arrives, so a
  // single shared notice buffer would show 8061 twice.
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  Reply(8061, 0, 1002, {});
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, 8161) << "the earlier notice was not overwritten";
  EXPECT_EQ(seen[1].code, 8061);
  EXPECT_NE(seen[0].notice, seen[1].notice);
  // Many more replies than the object keeps beyond the queue: every one
  // still reads its own notice and copy when it is handled.
  host_.Clear();
  std::string market = "2";
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(order_->SendAllCancel(market.data(), 8101), S_OK);
    // The error number doubles as a serial number. It runs from 0 to 39, below the refusal range,
    // and shows that the notices arrive in order and that none was reused while it waited.
    Reply(8101, i, 3000 + i, {});
  }
  const auto& many = host_.Pump();
  ASSERT_EQ(many.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(many[static_cast<size_t>(i)].code, 8101);
    EXPECT_EQ(many[static_cast<size_t>(i)].errNo, i);
  }
}

// Both checks have the code 8161, so the code cannot tell their replies apart; the linker given
// with each request does. A late reply to the first order must not release the second for
// execution.
TEST_F(OrderTest, CheckOfAReplacedOrderIsNotTakenForTheNewOne) {
  ASSERT_EQ(Normal("2", "USD/JPY"), S_OK);
  ASSERT_EQ(Normal("2", "EUR/JPY"), S_OK);
  Reply(8161, 0, 1001, CheckReplyOf(0), "done", 0);
  EXPECT_TRUE(host_.Pump().empty()) << "the first order's check reply";
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL);
  Reply(8161, 0, 1002, CheckReplyOf(1), "done", 1);
  host_.Clear();
  EXPECT_EQ(order_->SendOrder(nullptr), S_OK);
  EXPECT_EQ(xtest::Text(manager_->sent.back().bytes.data(), 167, 10), "EUR/JPY");
}

TEST_F(OrderTest, ShortRepliesMergeWhatArrived) {
  ASSERT_EQ(Normal(), S_OK);
  std::vector<unsigned char> body = CheckReplyOf(0);
  // The span of 8161 ends at 268 but the body stops at 200. Bytes 138 to 199 are merged and the
  // rest keeps what was sent; the notice still arrives.
  body.resize(200);
  Reply(8161, 0, 1001, body);
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].work[199], 'R');
  EXPECT_EQ(seen[0].work[200], manager_->sent[0].bytes[200]);

  ASSERT_EQ(Normal(), S_OK);
  // 100 bytes do not even cover the 138 of the header, so nothing can be merged. The object
  // reports a local error and the check does not count as answered.
  body.resize(100);
  Reply(8161, 0, 1002, body);
  const auto& error = host_.Pump();
  ASSERT_EQ(error.size(), 2u);
  EXPECT_EQ(error[1].errNo, kLocalError) << "no order part: an error notice";
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL);
}

TEST_F(OrderTest, MergeOfTheBrokerRecordsTakesTheCheckFlag) {
  for (int code : {8181, 8182, 8183}) {
    ASSERT_EQ(Qwt3(code), S_OK);
    std::vector<unsigned char> body = CheckReplyOf(manager_->sent.size() - 1);
    // The flag at 138 lies outside the merged span, which starts at 162 for these codes, so it has
    // to be copied separately. The value '3' differs from the 'R' fill to make that visible.
    body[138] = '3';
    Reply(code, 0, 2000 + code, body);
    const auto& seen = host_.Pump();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().work[138], '3') << code;
    EXPECT_EQ(xtest::Text(seen.back().work.data(), 191, 10), "EUR/JPY");
    EXPECT_EQ(xtest::Text(seen.back().work.data(), 515, 10), "EUR/JPY");
    ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
    EXPECT_EQ(manager_->sent.back().code, std::to_string(code - 100));
  }
  const auto& sent = manager_->sent;
  // Each round sends a check and then its execution, so the checks sit at 0, 2 and 4.
  EXPECT_EQ(sent[0].bytes, sent[2].bytes) << "the three methods build the same bytes";
  EXPECT_EQ(sent[0].bytes, sent[4].bytes);
}

TEST_F(OrderTest, ClearOrderIsKeptAndExecutedAsStamped) {
  std::vector<unsigned char> record(500, 0);
  // The caller's record is ready-made except for the header. The market is read from this offset
  // and written to the header's place at 41.
  record[kClearMarketAt] = '2';
  ASSERT_EQ(order_->SendClearOrder(record.data(), 500), S_OK);
  EXPECT_EQ(manager_->sent[0].code, "8168");
  EXPECT_EQ(xtest::Text(manager_->sent[0].bytes.data(), 0, 9), xtest::kUser);
  EXPECT_EQ(xtest::Text(record.data(), 41, 2), "2") << "stamped in the caller's buffer";
  std::vector<unsigned char> reply(300, 'Q');
  // The working copy is replaced, not merged: 300 bytes of 'Q', then zeros. The execution below
  // still sends the stamped record, not the 'Q' bytes.
  Reply(8168, 0, 1001, reply);
  const auto& seen = host_.Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].work[299], 'Q');
  EXPECT_EQ(seen[0].work[300], 0);
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  EXPECT_EQ(manager_->sent[1].code, "8068");
  EXPECT_EQ(manager_->sent[1].bytes, manager_->sent[0].bytes);
}

TEST_F(OrderTest, WhatSendsNothingFailsAndSaysSo) {
  manager_->refuse = true;
  EXPECT_EQ(Normal(), E_FAIL) << "RequestData refused";
  manager_->refuse = false;
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "a refused request is not kept";

  // 3000 positions need 268 + 5 + 3000 * 20 = 60273 bytes, over the limit, even though the list
  // names just two.
  std::string many = "3000", ids = "A,B";
  texts_ = {"001", "2", "USD/JPY", "1", "2", "1", "2", "150", "001", "", "", "", "", ""};
  std::vector<char*> a;
  for (auto& t : texts_) a.push_back(t.empty() ? nullptr : t.data());
  EXPECT_EQ(order_->SendSettleOrder(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                    a[13], many.data(), ids.data()),
            E_FAIL)
      << "a record beyond 49152 bytes";
  std::vector<unsigned char> tiny(100, 0);
  EXPECT_EQ(order_->SendClearOrder(tiny.data(), 100), E_FAIL);
  EXPECT_TRUE(manager_->sent.empty());
  const auto& seen = host_.Pump();
  // One notice for each failed call: the refused request, the execution without a check, the
  // oversized settle order and the clear order too short for a header.
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& s : seen) {
    EXPECT_EQ(s.errNo, kLocalError);
    EXPECT_FALSE(s.text.empty());
  }

  // No data manager class (for an object that never had one).
  ASSERT_TRUE(DeleteClassesRootTree("CLSID\\" + StringFromGUID(CLSID_UXMngData)));
  // The old object already worked with the data manager, so a new one is created after the class
  // has gone from the registry.
  order_->Release();
  ASSERT_EQ(CoCreateInstance(CLSID_ZBFXOrder, nullptr, CLSCTX_INPROC_SERVER, IID_IZBFXOrder,
                             reinterpret_cast<void**>(&order_)),
            S_OK);
  order_->SetWindowH(host_.hwnd);
  host_.Clear();
  EXPECT_EQ(Normal(), E_FAIL);
  EXPECT_EQ(host_.Pump().size(), 1u);
  // Registers the class again. The removal would otherwise outlast this test and leave later
  // objects without a data manager.
  COleObjectFactory::Find(CLSID_UXMngData)->UpdateRegistry(TRUE);

  // No host window: nothing goes out, nobody is told.
  order_->SetWindowH(nullptr);
  EXPECT_EQ(Normal(), E_FAIL);
  EXPECT_TRUE(manager_->sent.empty());
}

TEST_F(OrderTest, ButtonsAreStoredAsGiven) {
  // Not a real object. The buttons must be stored and returned as bare pointers; an AddRef,
  // Release or any other call through this address would crash.
  auto* button = reinterpret_cast<IUXControl*>(uintptr_t{0x1234});
  IUXControl* out = nullptr;
  order_->GetOrderBtn(&out);
  EXPECT_EQ(out, nullptr);
  order_->SetOrderBtn(button);
  order_->SetOrderNxtBtn(button);
  order_->GetOrderBtn(&out);
  EXPECT_EQ(out, button);
  order_->GetOrderNxtBtn(&out);
  EXPECT_EQ(out, button);
  order_->ResetOrderNxtBtn();
  order_->GetOrderNxtBtn(&out);
  EXPECT_EQ(out, nullptr);
}

TEST_F(OrderTest, DispatchIdsRunInSlotOrder) {
  // The position in this list is the dispatch id, starting at 1. Scripts may hold on to the
  // numbers, so a new method belongs at the end.
  const char* names[] = {"SendNormalOrder", "SendIFOOrder", "SendAmdOrder", "SendSettleOrder", "SendCancelOrder",
                         "SetWindowH", "SendAllSettleOrder", "SendOrder", "SendClearOrder", "SetOrderBtn",
                         "GetOrderBtn", "SendOSENormal", "SendOSEIFD", "SendOSECorrect", "SendOSECancel",
                         "SendAmdOrder_ose", "SendNormal_QWT", "SendIFD_QWT", "SendSettle_QWT",
                         "SendSettleAll_QWT", "SendAmd_QWT", "SendClearOrder_VMT04", "SendAllCancel",
                         "SendCancel_QWT", "SetOrderNxtBtn", "GetOrderNxtBtn", "ResetOrderNxtBtn", "SendOCO_QWT",
                         "SendIFDOCO_QWT"};
  for (DISPID expected = 1; expected <= 29; ++expected) {
    DISPID id = 0;
    ASSERT_EQ(order_->GetIDsOfNames(names[expected - 1], &id), S_OK) << names[expected - 1];
    EXPECT_EQ(id, expected) << names[expected - 1];
  }
  // A script's call: the cancel list through IDispatch.
  VARIANT args[3];
  // IDispatch takes arguments in reverse order: args[2] is the first parameter, the market, and
  // args[0] the last, the id list. Id 5 is SendCancelOrder.
  args[2] = VariantFromSjis("2");
  args[1] = VariantFromSjis("1");
  args[0] = VariantFromSjis("ORDER-1");
  DISPPARAMS params{args, 3};
  EXPECT_EQ(order_->Invoke(5, DISPATCH_METHOD, &params, nullptr), S_OK);
  for (VARIANT& v : args) VariantClear(&v);
  ASSERT_EQ(manager_->sent.size(), 1u);
  EXPECT_EQ(xtest::Text(manager_->sent[0].bytes.data(), 154, 20), "ORDER-1");
}

TEST_F(OrderTest, RegistrationAndTheEndOfTheObject) {
  CLSID clsid{};
  ASSERT_TRUE(CLSIDFromProgID("zb_xctl.ZBFXOrder.1", &clsid));
  EXPECT_EQ(clsid, CLSID_ZBFXOrder);
  ASSERT_TRUE(CLSIDFromProgID("zb_xctl.ZBFXOrder", &clsid));
  EXPECT_EQ(clsid, CLSID_ZBFXOrder);
  IUXDataLinker* linker = nullptr;
  ASSERT_EQ(order_->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker)), S_OK);
  // The pointer is used afterwards for its address alone, to compare with the removed list.
  linker->Release();
  ASSERT_EQ(Normal(), S_OK);  // a check in flight when the screen closes
  order_->Release();
  order_ = nullptr;
  // Releasing the object withdraws two linkers, its own first and then that of the unanswered
  // check. The final DllCanUnloadNow shows that neither keeps the module in use.
  ASSERT_EQ(manager_->removed.size(), 2u);
  EXPECT_EQ(manager_->removed[0], linker) << "no later reply finds the object";
  EXPECT_EQ(manager_->removed[1], manager_->sent[0].linker) << "nor the request's own linker";
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
