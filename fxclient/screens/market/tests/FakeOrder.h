/*
 * Two layers stand in for the order object: a base answers the calls of the interface's method
 * table by noting the name with no texts, and a derived class overrides the methods whose
 * arguments matter and passes those on as well. Both paths end in Called, which appends to the
 * history of names but keeps the texts of the latest call only. Texts must therefore be read
 * before the next recorded call. Executions and the button methods bypass that record and change
 * only their own fields.
 */
#pragma once
// An order object for the screens' tests: it records which method the
// screen called with which texts (null as "<null>"), counts executions
// and keeps the order and next buttons as the real one does.
#include <string>
#include <vector>

#include "zb_xctl/ZBFXOrder.h"

namespace markettest {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// The arguments are dropped here, so a method without an override of its own leaves args empty,
// and Leg then returns an empty list.
#define MARKET_FAKE_MEMBER(id, kind, name, params) \
  HRESULT UX_MEMBER_NAME_##kind(name) params override { return Called(#name, {}); }
class FakeOrderBase : public IZBFXOrder {
 public:
  UX_TABLE_IZBFXOrder(MARKET_FAKE_MEMBER)
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  // Fixed counts: Release never destroys the object, so whoever creates it owns it and must keep
  // it alive while a screen can still reach it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  UX_IMPLEMENT_DISPATCH(IZBFXOrder)
  virtual HRESULT Called(const char* name, std::vector<std::string> given) {
    // Names accumulate over the object's life while args is replaced, so calls.back() is the
    // method that args belongs to.
    calls.push_back(name);
    args = std::move(given);
    return S_OK;
  }
  std::vector<std::string> calls;
  std::vector<std::string> args;
};
#undef MARKET_FAKE_MEMBER
#pragma GCC diagnostic pop

// The marker keeps a null apart from an empty text, and a std::string must not be built from a
// null pointer.
inline std::vector<std::string> Texts(std::initializer_list<const char*> given) {
  std::vector<std::string> out;
  for (const char* g : given) out.push_back(g ? g : "<null>");
  return out;
}

// Fourteen texts for one leg, the suffix pasted onto each parameter name. Leg slices by this
// count, so both must change together.
#define MARKET_QWT_ARGS(S)                                                                                       \
  orderMethod##S, marketDivision##S, symbolCode##S, orderQty##S, orderType##S, side##S, openClose##S, price##S, \
      timeInForce##S, adjPrice##S, triggerPrice##S, slippagePrice##S, expireDate##S, expireTime##S

// Fifteen texts for each leg, so leg 2 of an amendment starts at args[15]; Leg, which steps by
// fourteen, does not fit these.
#define MARKET_QAMD_ARGS(S)                                                                                       \
  orderMethod##S, market##S, productType##S, orderQty##S, orderType##S, buySellType##S, openClose##S, orderId##S, \
      orderPrice##S, adjPrice##S, orderStatus##S, triggerPrice##S, orderExpireType##S, expireDate##S, expireTime##S

class FakeOrder : public FakeOrderBase {
 public:
  HRESULT SendNormalOrder(ZBX_LEG()) override {
    // Also fourteen texts, but from index 9 the order differs from the _QWT legs: expireDate
    // stands where those have adjPrice.
    return Called("SendNormalOrder", Texts({orderMethod, marketDivision, symbolCode, orderQty, orderType, side,
                                            openClose, price, timeInForce, expireDate, expireHour, expireMinute,
                                            adjPrice, triggerPrice}));
  }
  HRESULT SendNormal_QWT(ZBX_QWT()) override { return Called("SendNormal_QWT", Texts({MARKET_QWT_ARGS()})); }
  HRESULT SendIFD_QWT(ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)) override {
    return Called("SendIFD_QWT", Texts({MARKET_QWT_ARGS(), MARKET_QWT_ARGS(_2), MARKET_QWT_ARGS(_3)}));
  }
  HRESULT SendOCO_QWT(ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)) override {
    return Called("SendOCO_QWT", Texts({MARKET_QWT_ARGS(), MARKET_QWT_ARGS(_2), MARKET_QWT_ARGS(_3)}));
  }
  HRESULT SendIFDOCO_QWT(ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)) override {
    return Called("SendIFDOCO_QWT", Texts({MARKET_QWT_ARGS(), MARKET_QWT_ARGS(_2), MARKET_QWT_ARGS(_3)}));
  }
  // Leg 1, the count and ids of the positions, leg 2.
  HRESULT SendSettle_QWT(ZBX_QWT(), char* sizepositionIds, char* data, ZBX_QWT(2)) override {
    // The count and ids sit at args[14] and args[15], so the second leg starts at args[16] and
    // Leg(1) would be two texts off.
    return Called("SendSettle_QWT", Texts({MARKET_QWT_ARGS(), sizepositionIds, data, MARKET_QWT_ARGS(2)}));
  }
  // The 26 texts in the order the amend screens pass them.
  HRESULT SendAmdOrder(ZBX_AMD, char* adjPrice_2, char* orderExpireType, ZBX_AMD_2) override {
    return Called("SendAmdOrder",
                  Texts({adjPrice, buySellType, market, openClose, orderId, orderMethod, orderPrice, orderQty,
                         orderStatus, orderType, productType, triggerPrice, adjPrice_2, orderExpireType,
                         buySellType_2, market_2, openClose_2, orderId_2, orderMethod_2, orderPrice_2, orderQty_2,
                         orderStatus_2, orderType_2, productType_2, triggerPrice_2, orderExpireType_2}));
  }
  HRESULT SendAmdOrder_ose(ZBX_AMD, char* expireTime, char* adjPrice_2, char* orderExpireType, ZBX_AMD_2,
                           char* expireTime2) override {
    // expireTime at index 12 moves adjPrice_2 to 13, one place later than in SendAmdOrder.
    return Called("SendAmdOrder_ose",
                  Texts({adjPrice, buySellType, market, openClose, orderId, orderMethod, orderPrice, orderQty,
                         orderStatus, orderType, productType, triggerPrice, expireTime, adjPrice_2, orderExpireType,
                         buySellType_2, market_2, openClose_2, orderId_2, orderMethod_2, orderPrice_2, orderQty_2,
                         orderStatus_2, orderType_2, productType_2, triggerPrice_2, orderExpireType_2, expireTime2}));
  }
  HRESULT SendAmd_QWT(ZBX_QAMD(), ZBX_QAMD(2), ZBX_QAMD(3)) override {
    return Called("SendAmd_QWT", Texts({MARKET_QAMD_ARGS(), MARKET_QAMD_ARGS(2), MARKET_QAMD_ARGS(3)}));
  }
  HRESULT SendCancel_QWT(char* market, char* count, char* ids) override {
    return Called("SendCancel_QWT", Texts({market, count, ids}));
  }
  HRESULT SendAllCancel(char* market, LONG code) override {
    // The temporary number text lives until the full expression ends, and Texts has copied it by
    // then.
    return Called("SendAllCancel", Texts({market, std::to_string(code).c_str()}));
  }
  HRESULT SendOrder(char*) override {
    // Not added to calls, so the sending method stays the last name and args keeps its texts.
    ++executions;
    return S_OK;
  }
  HRESULT SetOrderBtn(IUXControl* control) override {
    button = control;
    return S_OK;
  }
  HRESULT GetOrderBtn(IUXControl** out) override {
    *out = button;
    return S_OK;
  }
  HRESULT SetOrderNxtBtn(IUXControl* control) override {
    next = control;
    return S_OK;
  }
  HRESULT GetOrderNxtBtn(IUXControl** out) override {
    *out = next;
    return S_OK;
  }
  // Clears the next button only; the order button stays set.
  HRESULT ResetOrderNxtBtn() override {
    next = nullptr;
    return S_OK;
  }
  // The 14 texts of leg `leg` (0-2) of the last call.
  std::vector<std::string> Leg(int leg) const {
    // Leg(1) needs at least 28 texts and returns args[14] to args[27]; after a one-leg call with
    // 14 it is empty.
    if (args.size() < static_cast<size_t>(14 * (leg + 1))) return {};
    return {args.begin() + 14 * leg, args.begin() + 14 * (leg + 1)};
  }
  int executions = 0;
  // Held without AddRef, so the control must outlive its use through this object; null until a
  // screen sets it.
  IUXControl* button = nullptr;
  IUXControl* next = nullptr;
};
#undef MARKET_QWT_ARGS
#undef MARKET_QAMD_ARGS

}  // namespace markettest
