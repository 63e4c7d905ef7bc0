// CZBFXOrder: builds an order's record, sends it as a check request through
// the data manager and keeps it; executes the kept record once; merges
// check replies and tells the host window through message 9145.
#include "zb_xctl/ZBFXOrder.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "platform/registry.h"
#include "zb_eng/UXEngine.h"
#include "zb_log/ZBLog.h"
#include "zb_xctl/OrderRecords.h"

// Must stay a macro: `__func__` and `__LINE__` then name the place that logs, where a function
// would report itself.
#define XCTL_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)

namespace zb_xctl {

namespace {

// Texts of the object's own notices (Shift-JIS).
constexpr char kAcceptText[] =
    "\x92\x8D\x95\xB6\x82\xAA\x8E\xF3\x95t\x82\xAF\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x92\x8D\x95\xB6\x8F\xC6\x89\xEF\x82\xC5\x8Am\x94"
    "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// The literals are split before a B or an F because a hex escape takes in every hex digit after
// it, so `\x81B` would be read as one number. The size check catches a byte lost to a wrong split.
static_assert(sizeof kAcceptText == 49, "48 bytes and the terminator");
// "The order could not be sent."
constexpr char kNotSentText[] =
    "\x92\x8D\x95\xB6\x82\xF0\x91\x97\x90M\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B";
// "This order has already been placed."
constexpr char kAlreadySentText[] =
    "\x82\xB1\x82\xCC\x92\x8D\x95\xB6\x82\xCD\x8A\xF9\x82\xC9\x94\xAD\x92\x8D\x8D\xCF\x82\xDD\x82\xC5\x82\xB7\x81"
    "B";
// "There is no checked order."
constexpr char kNothingCheckedText[] =
    "\x8Am\x94"
    "F\x8D\xCF\x82\xDD\x82\xCC\x92\x8D\x95\xB6\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// "The server's reply is incomplete. Please check the order inquiry."
constexpr char kShortReplyText[] =
    "\x83T\x81[\x83o\x81[\x82\xCC\x89\x9E\x93\x9A\x82\xAA\x95s\x8A\xAE\x91S\x82\xC5\x82\xB7\x81"
    "B\x92\x8D\x95\xB6\x8F\xC6\x89\xEF\x82\xC5\x8Am\x94"
    "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";

// Posted replies kept beyond those still queued, for handlers that run
// while a later reply is dispatched (modal dialogs pump messages).
constexpr size_t kQueuedReplies = 16;
// Zero bytes a posted working copy has beyond the record it holds.
constexpr int kCopyMargin = 1024;
// Requests awaiting their reply, at most (the oldest are given up).
constexpr size_t kPendingRequests = 256;

// Live order objects, counted from constructor to destructor. DllCanUnloadNow reads the count, and
// nothing else here depends on it.
std::atomic<LONG> g_objects{0};

// Copies the bytes instead of casting the pointer, so a header field may lie at an unaligned
// address. The caller must know that `sizeof(T)` bytes are there; there is no length to check
// against.
template <class T>
T Read(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The fourteen arguments go into Leg by position and have one type, so the compiler cannot notice
// two that are swapped. The order here, in ZBX_LEG_ARGS and in Leg must change together.
Leg MakeLeg(char* a0, char* a1, char* a2, char* a3, char* a4, char* a5, char* a6, char* a7, char* a8, char* a9,
            char* a10, char* a11, char* a12, char* a13) {
  return Leg{a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13};
}
// Also fourteen pointers, but from the tenth on their order differs from MakeLeg's: adjPrice,
// triggerPrice and slippagePrice come before the expiry values. A list made for one leg type
// therefore compiles for the other and fills the wrong members.
QwtLeg MakeQwt(char* a0, char* a1, char* a2, char* a3, char* a4, char* a5, char* a6, char* a7, char* a8, char* a9,
               char* a10, char* a11, char* a12, char* a13) {
  return QwtLeg{a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13};
}

// The suffix S is pasted onto each parameter name to pick a leg: nothing gives `price`, `_2` gives
// `price_2`, and `2` gives `price2`. It must match the spelling used in the signature of the
// calling method.
#define ZBX_LEG_ARGS(S)                                                                                   \
  orderMethod##S, marketDivision##S, symbolCode##S, orderQty##S, orderType##S, side##S, openClose##S, price##S, \
      timeInForce##S, expireDate##S, expireHour##S, expireMinute##S, adjPrice##S, triggerPrice##S
#define ZBX_QWT_ARGS(S)                                                                                   \
  orderMethod##S, marketDivision##S, symbolCode##S, orderQty##S, orderType##S, side##S, openClose##S, price##S, \
      timeInForce##S, adjPrice##S, triggerPrice##S, slippagePrice##S, expireDate##S, expireTime##S
#define ZBX_QAMD_ARGS(S)                                                                                       \
  QwtAmendLeg {                                                                                                \
    orderMethod##S, market##S, productType##S, orderQty##S, orderType##S, buySellType##S, openClose##S,        \
        orderId##S, orderPrice##S, adjPrice##S, orderStatus##S, triggerPrice##S, orderExpireType##S,           \
        expireDate##S, expireTime##S                                                                           \
  }

// The members of a data linker that do nothing here.
#define ZBX_LINKER_STUBS                                                  \
  HRESULT get_Name(BSTR*) override { return 0; }                          \
  HRESULT put_Name(BSTR) override { return 0; }                           \
  HRESULT get_Desc(BSTR*) override { return 0; }                          \
  HRESULT put_Desc(BSTR) override { return 0; }                           \
  HRESULT get_Size(LONG*) override { return 0; }                          \
  HRESULT get_DataOffset(LONG*) override { return 0; }                    \
  HRESULT put_DataOffset(LONG) override { return 0; }                     \
  HRESULT get_DataSpec(BSTR*) override { return 0; }                      \
  HRESULT put_DataSpec(BSTR) override { return 0; }                       \
  HRESULT get_QueryAuto(VARIANT_BOOL*) override { return 0; }             \
  HRESULT put_QueryAuto(VARIANT_BOOL) override { return 0; }              \
  HRESULT get_QueryRelay(BSTR*) override { return 0; }                    \
  HRESULT put_QueryRelay(BSTR) override { return 0; }                     \
  HRESULT get_QueryPost(BSTR*) override { return 0; }                     \
  HRESULT put_QueryPost(BSTR) override { return 0; }                      \
  HRESULT get_DataSpecPtr(IUXDataSpec**) override { return 0; }           \
  HRESULT put_DataSpecPtr(IUXDataSpec*) override { return 0; }            \
  HRESULT put_ResponseItem(IUXDataLinkItems*) override { return 0; }      \
  HRESULT get_ResponseItem(IUXDataLinkItems**) override { return 0; }     \
  HRESULT put_RequestItem(IUXDataLinkItems*) override { return 0; }       \
  HRESULT get_RequestItem(IUXDataLinkItems**) override { return 0; }      \
  HRESULT SendRequestData() override { return 0; }                        \
  HRESULT ClearLinker() override { return 0; }                            \
  HRESULT GetCondition(unsigned char*, LONG, LONG*) override { return 0; } \
  HRESULT SetErrorCtrl(IUXControl*) override { return 0; }                \
  HRESULT GetErrorCtrl(IUXControl**) override { return 0; }

// RequestLinker needs only a pointer to the order here. Its OnResponseData is defined below the
// order class, where OnReply can be called.
class CZBFXOrder;

// The linker of one request: the data manager hands it that request's
// reply, so each reply is matched to the request it answers, and answers
// it once.
class RequestLinker final : public IUXDataLinker {
 public:
  RequestLinker(CZBFXOrder* owner, int code, unsigned generation)
      : owner_(owner), code_(code), generation_(generation) {}
  // Hands out the pointer without counting a reference, since the counts of this class are fixed
  // and the order object alone decides when the linker dies.
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IUXDataBasis || iid == IID_IUXDataLinker
                  ? static_cast<IUXDataLinker*>(this)
                  : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // Owned by its order object, which removes it from the data manager first.
  ULONG AddRef() override { return 2; }
  // Never reaches zero and never deletes, so a holder that releases its pointer does not end the
  // linker.
  ULONG Release() override { return 1; }
  ZBX_LINKER_STUBS
  HRESULT OnResponseData(unsigned char* pHdr, unsigned char* pData, LONG nDataLen, LONG nErrNo,
                         char* lpszErrMsg) override;

  int code() const { return code_; }
  unsigned generation() const { return generation_; }
  bool answered() const { return answered_; }

 private:
  // A plain pointer without a reference. It stays valid because the order takes its linkers out of
  // the data manager before it deletes itself.
  CZBFXOrder* owner_;
  int code_;
  // The order's generation when the request was made. OnReply compares it with the current one to
  // recognise the reply of a replaced order.
  unsigned generation_;
  // Set by the first reply that has a header. From then on repeats are dropped, and ForgetAnswered
  // may remove the linker.
  bool answered_ = false;
};

// An order passes through two requests. A method whose code is above 8100 sends a check through
// Send and SendBytes, which keep the record; OnReply merges the answer into the working copy and
// posts it. SendOrder then sends the kept record under the code less 100. Cancellations and the
// settle-all requests go out at once and leave the kept order alone. SetWindowH has to come first,
// because Request sends nothing without a live host window.
class CZBFXOrder final : public IZBFXOrder, public IUXDataLinker {
 public:
  // Both buffers get their full size here and are never resized, so the copies made later need
  // only the limit kKeepSize.
  CZBFXOrder() : sent_(kKeepSize, 0), work_(kKeepSize, 0) { ++g_objects; }
  // The queue is cleared while `posted_` still exists, because the queued messages point to the
  // notices it owns.
  ~CZBFXOrder() override {
    DropQueuedReplies();
    --g_objects;
  }

  // ---- IUnknown ----
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    // A request for IUnknown is answered with the IZBFXOrder side whichever base it came through,
    // as COM requires one identity pointer for an object.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IZBFXOrder) {
      *object = static_cast<IZBFXOrder*>(this);
    } else if (iid == IID_IUXDataLinker || iid == IID_IUXDataBasis) {
      *object = static_cast<IUXDataLinker*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      // No later reply may find this linker.
      refs_ = 1;
      // DataManager adds a reference for the caller, which is released inside the block. The one
      // kept in `manager_` is released separately afterwards.
      if (IUXMngData* data = DataManager()) {
        data->RemoveLinker(static_cast<IUXDataLinker*>(this));
        for (auto& request : requests_) data->RemoveLinker(request.get());
        data->Release();
      }
      if (manager_) manager_->Release();
      delete this;
    }
    // Returns the local value, since the members no longer exist after `delete this`.
    return left;
  }
  UX_IMPLEMENT_DISPATCH(IZBFXOrder)

  // ---- IZBFXOrder ----
  HRESULT SendNormalOrder(ZBX_LEG()) override {
    // The last argument of Send makes the record the kept order, which a later SendOrder executes.
    // It is true for the check requests, whose codes lie above 8100.
    return Send(8161, NormalOrder(MakeLeg(ZBX_LEG_ARGS()), Placement::ByType), true);
  }
  HRESULT SendIFOOrder(ZBX_LEG(), ZBX_LEG(_2)) override {
    return Send(8162, IfdOrder(MakeLeg(ZBX_LEG_ARGS()), MakeLeg(ZBX_LEG_ARGS(_2)), Placement::ByType, false), true);
  }
  HRESULT SendAmdOrder(ZBX_AMD, char* adjPrice_2, char* orderExpireType, ZBX_AMD_2) override {
    // AmendOrder reads the values by index: twelve of the first leg, then adjPrice_2 and
    // orderExpireType, then twelve of the second leg, 26 in all. The assertion guards the number
    // only, so an exchange of two entries goes unnoticed by the compiler.
    char* pos[] = {adjPrice,      buySellType,    market,        openClose,      orderId,     orderMethod,
                   orderPrice,    orderQty,       orderStatus,   orderType,      productType, triggerPrice,
                   adjPrice_2,    orderExpireType, buySellType_2, market_2,      openClose_2, orderId_2,
                   orderMethod_2, orderPrice_2,   orderQty_2,    orderStatus_2,  orderType_2, productType_2,
                   triggerPrice_2, orderExpireType_2};
    static_assert(sizeof pos / sizeof pos[0] == 26);
    return Send(8165, AmendOrder(pos), true);
  }
  HRESULT SendSettleOrder(ZBX_LEG(), char* sizepositionIds, char* data) override {
    return Send(8163, SettleOrder(MakeLeg(ZBX_LEG_ARGS()), sizepositionIds, data, kKeepSize), true);
  }
  HRESULT SendCancelOrder(char* szMarket, char* szCnt, char* szIDs) override {
    // Not kept, so the generation and the checked order stay as they are. A check in flight is
    // still matched to its order, and SendOrder can still execute it after a cancellation.
    return Send(8066, CancelList(szMarket, szCnt, szIDs, kKeepSize), false);
  }
  HRESULT SetWindowH(HWND LhWnd) override {
    host_ = LhWnd;
    return S_OK;
  }
  HRESULT SendAllSettleOrder(char* szMarket) override { return Send(8067, HeaderOnly(szMarket), false); }
  // The argument is ignored; what is executed is the record kept by the last check request. Three
  // conditions hold first: a record is kept, its check was answered without an error, and it was
  // not executed before.
  HRESULT SendOrder(char*) override {
    // A check code is its execution code plus 100, so a kept 8161 is executed as 8061 and a kept
    // 8183 as 8083. Zero means that no order was kept yet.
    const int code = keptCode_ ? keptCode_ - 100 : 0;
    if (!keptCode_ || check_ != Check::Answered) {
      XCTL_LOG(3, "no checked order to execute. kept(%d)", keptCode_);
      Fail(code, kNothingCheckedText);
      return E_FAIL;
    }
    if (executed_) {
      XCTL_LOG(3, "the checked order was executed already. TR(%d)", code);
      Fail(code, kAlreadySentText);
      return E_FAIL;
    }
    // Sends `sent_`, the record as it was checked, and not `work_`, into which the reply was
    // merged. It calls Request directly because SendBytes with keep would replace the kept order
    // by its own execution.
    if (!Request(code, sent_.data(), keptLength_)) return E_FAIL;
    // Set only once the request went out, so after a refusal by the data manager the same order
    // can be tried again.
    executed_ = true;
    return S_OK;
  }
  HRESULT SendClearOrder(unsigned char* btData, LONG lLen) override {
    return SendClear(8168, btData, lLen, kClearMarketAt);
  }
  HRESULT SetOrderBtn(IUXControl* pCtl) override {
    orderButton_ = pCtl;
    return S_OK;
  }
  HRESULT GetOrderBtn(IUXControl** pCtl) override {
    if (!pCtl) return E_POINTER;
    *pCtl = orderButton_;
    return S_OK;
  }
  HRESULT SendOSENormal(ZBX_LEG()) override {
    // Same code and builder as SendNormalOrder; only the Placement value differs.
    return Send(8161, NormalOrder(MakeLeg(ZBX_LEG_ARGS()), Placement::AsPassed), true);
  }
  HRESULT SendOSEIFD(ZBX_LEG(), ZBX_LEG(_2)) override {
    return Send(8162, IfdOrder(MakeLeg(ZBX_LEG_ARGS()), MakeLeg(ZBX_LEG_ARGS(_2)), Placement::AsPassed, true), true);
  }
  HRESULT SendOSECorrect(ZBX_AMD, char* adjPrice_2, char* orderExpireType, char* expireTime, ZBX_AMD_2,
                         char* expireTime2) override {
    // Here expireTime stands at index 14, after orderExpireType, while SendAmdOrder_ose has it at
    // index 12. Both arrays go to ExchangeAmend, which is told by the Placement value which method
    // called, so neither order may be copied to the other.
    char* pos[] = {adjPrice,      buySellType,  market,         openClose,     orderId,       orderMethod,
                   orderPrice,    orderQty,     orderStatus,    orderType,     productType,   triggerPrice,
                   adjPrice_2,    orderExpireType, expireTime,  buySellType_2, market_2,      openClose_2,
                   orderId_2,     orderMethod_2, orderPrice_2,  orderQty_2,    orderStatus_2, orderType_2,
                   productType_2, triggerPrice_2, orderExpireType_2, expireTime2};
    static_assert(sizeof pos / sizeof pos[0] == 28);
    return Send(8164, ExchangeAmend(pos, Placement::AsPassed), true);
  }
  HRESULT SendOSECancel(char* szMarket, unsigned char* btData, LONG lCount) override {
    return Send(8066, CancelListSlots(szMarket, btData, lCount, kKeepSize), false);
  }
  HRESULT SendAmdOrder_ose(ZBX_AMD, char* expireTime, char* adjPrice_2, char* orderExpireType, ZBX_AMD_2,
                           char* expireTime2) override {
    char* pos[] = {adjPrice,      buySellType,  market,         openClose,     orderId,       orderMethod,
                   orderPrice,    orderQty,     orderStatus,    orderType,     productType,   triggerPrice,
                   expireTime,    adjPrice_2,   orderExpireType, buySellType_2, market_2,     openClose_2,
                   orderId_2,     orderMethod_2, orderPrice_2,  orderQty_2,    orderStatus_2, orderType_2,
                   productType_2, triggerPrice_2, orderExpireType_2, expireTime2};
    static_assert(sizeof pos / sizeof pos[0] == 28);
    return Send(8164, ExchangeAmend(pos, Placement::ByType), true);
  }
  HRESULT SendNormal_QWT(ZBX_QWT()) override { return Send(8171, QwtNormal(MakeQwt(ZBX_QWT_ARGS())), true); }
  HRESULT SendIFD_QWT(ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)) override {
    // SendOCO_QWT and SendIFDOCO_QWT build their record in the same way; the code alone (8181,
    // 8182 or 8183) tells the three kinds of order apart.
    return Send(8181, QwtThreeLeg(MakeQwt(ZBX_QWT_ARGS()), MakeQwt(ZBX_QWT_ARGS(_2)), MakeQwt(ZBX_QWT_ARGS(_3))),
                true);
  }
  HRESULT SendSettle_QWT(ZBX_QWT(), char* sizepositionIds, char* data, ZBX_QWT(2)) override {
    return Send(8179,
                QwtSettle(MakeQwt(ZBX_QWT_ARGS()), sizepositionIds, data, MakeQwt(ZBX_QWT_ARGS(2)), kKeepSize),
                true);
  }
  HRESULT SendSettleAll_QWT(char* szMarket) override { return Send(8077, HeaderOnly(szMarket), false); }
  HRESULT SendAmd_QWT(ZBX_QAMD(), ZBX_QAMD(2), ZBX_QAMD(3)) override {
    return Send(8180, QwtAmend(ZBX_QAMD_ARGS(), ZBX_QAMD_ARGS(2), ZBX_QAMD_ARGS(3)), true);
  }
  HRESULT SendClearOrder_VMT04(unsigned char* btData, LONG lLen) override {
    return SendClear(8169, btData, lLen, kClearVmt04MarketAt);
  }
  HRESULT SendAllCancel(char* szMarket, LONG lTRCode) override {
    // The code comes from the caller, and OnReply sorts replies by it: only a code up to 8100 gets
    // the acceptance text and the notice to the screens.
    return Send(static_cast<int>(lTRCode), HeaderOnly(szMarket), false);
  }
  HRESULT SendCancel_QWT(char* szMarket, char* szCnt, char* szIDs) override {
    return Send(8076, CancelList(szMarket, szCnt, szIDs, kKeepSize), false);
  }
  HRESULT SetOrderNxtBtn(IUXControl* pCtl) override {
    nextButton_ = pCtl;
    return S_OK;
  }
  HRESULT GetOrderNxtBtn(IUXControl** pCtl) override {
    if (!pCtl) return E_POINTER;
    *pCtl = nextButton_;
    return S_OK;
  }
  HRESULT ResetOrderNxtBtn() override {
    nextButton_ = nullptr;
    return S_OK;
  }
  HRESULT SendOCO_QWT(ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)) override {
    return Send(8182, QwtThreeLeg(MakeQwt(ZBX_QWT_ARGS()), MakeQwt(ZBX_QWT_ARGS(_2)), MakeQwt(ZBX_QWT_ARGS(_3))),
                true);
  }
  HRESULT SendIFDOCO_QWT(ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)) override {
    return Send(8183, QwtThreeLeg(MakeQwt(ZBX_QWT_ARGS()), MakeQwt(ZBX_QWT_ARGS(_2)), MakeQwt(ZBX_QWT_ARGS(_3))),
                true);
  }

  // ---- IUXDataLinker: replies come through the requests' own linkers ----
  ZBX_LINKER_STUBS
  HRESULT OnResponseData(unsigned char* pHdr, unsigned char*, LONG, LONG, char*) override;
  // The reply of one request.
  void OnReply(const RequestLinker& request, unsigned char* pHdr, unsigned char* pData, LONG nDataLen,
               char* lpszErrMsg);

 private:
  // SendBytes sets Sent, and the reply of the kept order turns it into Answered or Refused.
  // SendOrder goes ahead on Answered only.
  enum class Check { None, Sent, Answered, Refused };
  // A posted reply: its notice and the copy the screen reads, kept until
  // enough later replies have come.
  struct Posted {
    ReplyNotice notice;
    std::unique_ptr<unsigned char[]> work;
  };

  // The process's data manager (one object for every creation), kept once
  // made; a reference for the caller.
  IUXMngData* DataManager() {
    // A failed creation leaves the pointer null, so the next call tries again. Each non-null
    // result carries a reference that the caller must release.
    if (!manager_ && FAILED(CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                                             reinterpret_cast<void**>(&manager_))))
      manager_ = nullptr;
    if (manager_) manager_->AddRef();
    return manager_;
  }

  bool HostAlive() const { return host_ && IsWindow(host_); }

  // The error path of message 9145 with a text of the object's own.
  void Fail(int code, const char* text) {
    // Without a live window there is nobody to tell, and the failure shows only in the log.
    if (!HostAlive()) return;
    ReplyNotice notice{code, kLocalError};
    // SendMessage returns after the handler has run, so the notice and the text can live on this
    // stack. The copy gives the handler a buffer of its own in place of the shared constant.
    std::string copy = text;
    SendMessage(host_, kOrderMessage, reinterpret_cast<WPARAM>(&notice), reinterpret_cast<LPARAM>(copy.data()));
  }

  // Hands one request to the data manager; false (the failure told) when
  // it did not go out.
  bool Request(int code, unsigned char* data, long length) {
    // The window is tested before anything else because replies and failures are both reported
    // through it. This is the one refusal that cannot be told to the host.
    if (!host_ || !IsWindow(host_)) {
      XCTL_LOG(3, "no host window; TR(%d) not sent.", code);
      return false;
    }
    if (!data || length <= 0 || length > kKeepSize) {
      XCTL_LOG(3, "order record refused. TR(%d), Len(%ld)", code, length);
      Fail(code, kNotSentText);
      return false;
    }
    IUXMngData* manager = DataManager();
    if (!manager) {
      XCTL_LOG(3, "data manager not available; TR(%d) not sent.", code);
      Fail(code, kNotSentText);
      return false;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", code);
    // Widening character by character is enough here, as a decimal number consists of ASCII
    // characters only.
    std::u16string wide(text, text + std::strlen(text));
    BSTR bstr = SysAllocString(wide.c_str());
    // Each request keeps a query of its own, so a cancellation sent while
    // a check is in flight does not take that check's reply away.
    ForgetAnswered(manager);
    // The linker lives on the heap, so the address given to the data manager stays the same when
    // `requests_` grows or its owner is moved. It takes the generation as it is now, which is why
    // SendBytes raises it before calling.
    auto request = std::make_unique<RequestLinker>(this, code, generation_);
    const HRESULT hr = manager->RequestDataEx(request.get(), bstr, data, length, VARIANT_TRUE, VARIANT_TRUE);
    SysFreeString(bstr);
    // A refused linker is destroyed when this method returns, so the data manager must let go of
    // it first.
    if (hr != S_OK) manager->RemoveLinker(request.get());
    manager->Release();
    if (hr != S_OK) {
      XCTL_LOG(3, "RequestData refused. TR(%d)", code);
      Fail(code, kNotSentText);
      return false;
    }
    requests_.push_back(std::move(request));
    return true;
  }

  HRESULT Send(int code, Record record, bool keep) {
    // An empty record is the builders' sign that the order did not fit into the limit. It is
    // caught here, before data() and size() are used.
    if (record.empty()) {
      XCTL_LOG(3, "order record beyond %d bytes. TR(%d)", kKeepSize, code);
      Fail(code, kNotSentText);
      return E_FAIL;
    }
    return SendBytes(code, record.data(), static_cast<long>(record.size()), keep);
  }

  HRESULT SendBytes(int code, unsigned char* data, long length, bool keep) {
    if (keep) {
      // A new order: a late check reply of the previous one is stale.
      ++generation_;
    }
    if (!Request(code, data, length)) return E_FAIL;
    if (keep) {
      keptCode_ = code;
      keptLength_ = static_cast<int>(length);
      usedLength_ = keptLength_;
      // Both buffers are cleared first because a record may be shorter than the last one, whose
      // tail would otherwise remain behind it. The copies fit, as Request has already refused a
      // length beyond kKeepSize.
      std::fill(sent_.begin(), sent_.end(), 0);
      std::fill(work_.begin(), work_.end(), 0);
      std::memcpy(sent_.data(), data, static_cast<size_t>(length));
      std::memcpy(work_.data(), data, static_cast<size_t>(length));
      check_ = Check::Sent;
      executed_ = false;
    }
    return S_OK;
  }

  HRESULT SendClear(int code, unsigned char* data, LONG length, int marketAt) {
    // The order of the tests matters: StampClearOrder gets the buffer only after the null and
    // upper length checks. It works on the caller's own buffer, and that same buffer is then sent
    // and kept.
    if (!data || length > kKeepSize || !StampClearOrder(data, length, marketAt)) {
      XCTL_LOG(3, "clear-order record refused. TR(%d), Len(%d)", code, static_cast<int>(length));
      Fail(code, kNotSentText);
      return E_FAIL;
    }
    return SendBytes(code, data, length, true);
  }

  // Ownership differs by kind. The acceptance text passes to the receiver of the message, who
  // frees it with FreeAcceptText; the copy of the working record stays with `posted_`, and the
  // receiver must not free it. The notice belongs to `posted_` in both cases.
  void Post(int code, int errNo, bool accepted) {
    auto posted = std::make_unique<Posted>();
    posted->notice = {code, errNo};
    LPARAM lParam = 0;
    if (accepted) {
      char* text = new char[kAcceptTextSize]();
      std::memcpy(text, kAcceptText, sizeof kAcceptText);
      lParam = reinterpret_cast<LPARAM>(text);
    } else {
      // The copy holds what the working copy holds (the record, or the
      // reply that replaced it) and zeros after it, not all 48 KB.
      const size_t size = std::min<size_t>(kKeepSize, static_cast<size_t>(usedLength_) + kCopyMargin);
      posted->work.reset(new unsigned char[size]);
      std::memcpy(posted->work.get(), work_.data(), size);
      lParam = reinterpret_cast<LPARAM>(posted->work.get());
    }
    // When the message cannot be queued nobody will receive the text, so it is freed here. The
    // notice and the record copy go with `posted` on return.
    if (!PostMessage(host_, kOrderMessage, reinterpret_cast<WPARAM>(&posted->notice), lParam)) {
      XCTL_LOG(3, "reply TR(%d) not posted: host window gone.", code);
      if (accepted) FreeAcceptText(lParam);
      return;
    }
    // Moving the owner into the deque does not move the Posted itself, so the addresses already
    // given to PostMessage stay valid.
    posted_.push_back(std::move(posted));
    // Older replies go only when none is waiting in the queue any more.
    MSG queued;
    // The queue is searched by window and message number, so a reply waiting from another order
    // object for the same window also puts off the trimming. The list may therefore grow beyond
    // sixteen for a while.
    if (posted_.size() > kQueuedReplies && !PeekMessage(&queued, host_, kOrderMessage, kOrderMessage, PM_NOREMOVE))
      while (posted_.size() > kQueuedReplies) posted_.pop_front();
  }

  // Replies still queued for the host window would reach it after their
  // notices went with this object: they leave the queue with it (an
  // acceptance text is freed); replies of another order object for the
  // same window are posted again, in their order.
  void DropQueuedReplies() {
    if (posted_.empty() || !host_ || !IsWindow(host_)) return;
    std::vector<MSG> others;
    MSG msg;
    // PeekMessage cannot select by sender, so each 9145 message of the window is taken out and
    // sorted by the address of its notice.
    while (PeekMessage(&msg, host_, kOrderMessage, kOrderMessage, PM_REMOVE)) {
      const Posted* own = nullptr;
      for (const auto& p : posted_)
        if (msg.wParam == reinterpret_cast<WPARAM>(&p->notice)) own = p.get();
      if (!own)
        others.push_back(msg);
      else if (!own->work)
        FreeAcceptText(msg.lParam);
    }
    for (const MSG& m : others) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
  }

  // Answered requests leave the data manager and the object; of those
  // never answered (their connection lost), the oldest go beyond a limit.
  void ForgetAnswered(IUXMngData* manager) {
    for (auto it = requests_.begin(); it != requests_.end();) {
      // Only the front element can count as old. After an erase the iterator is at the front
      // again, so with 258 unanswered requests the two oldest go and 256 stay.
      const bool old = requests_.size() > kPendingRequests && it == requests_.begin();
      if ((*it)->answered() || old) {
        // The data manager drops its pointer before erase destroys the linker; the other order
        // would leave it with a pointer to freed memory.
        manager->RemoveLinker(it->get());
        it = requests_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::atomic<ULONG> refs_{1};
  IUXMngData* manager_ = nullptr;
  HWND host_ = nullptr;
  // Length of the record in `sent_`. Unlike `usedLength_` it does not change when a reply is
  // merged.
  int keptLength_ = 0;
  int usedLength_ = 0;  // bytes of the working copy that can be other than zero
  // The record exactly as it went out for the check; replies never write to it, and SendOrder
  // sends it again.
  std::vector<unsigned char> sent_;
  // Starts as a copy of `sent_` and takes in the check reply. Post gives the screen a copy of this
  // one.
  std::vector<unsigned char> work_;
  // Code of the check request whose record is kept, or 0 before the first. It is not cleared after
  // the execution; `executed_` stops a second one.
  int keptCode_ = 0;
  // Both controls are stored and handed back as plain pointers; the object neither calls them nor
  // counts a reference on them.
  IUXControl* orderButton_ = nullptr;
  IUXControl* nextButton_ = nullptr;
  Check check_ = Check::None;
  bool executed_ = false;
  // Raised by each new check request. Requests that are not kept take the current number without
  // changing it.
  unsigned generation_ = 0;
  std::deque<std::unique_ptr<RequestLinker>> requests_;
  std::deque<std::unique_ptr<Posted>> posted_;
};

HRESULT RequestLinker::OnResponseData(unsigned char* pHdr, unsigned char* pData, LONG nDataLen, LONG,
                                      char* lpszErrMsg) {
  // The test comes before the header check, and a reply without a header does not set the flag, so
  // a proper reply that follows it is still accepted.
  if (answered_) {
    XCTL_LOG(2, "repeated reply dropped. TR(%d)", pHdr ? Read<int32_t>(pHdr + 8) : 0);
    return 0;
  }
  if (!pHdr) {
    XCTL_LOG(3, "reply without header dropped.");
    return 0;
  }
  answered_ = true;
  // Must stay the last step that concerns this object. A host handler run by SendMessage inside
  // OnReply may send another order, and ForgetAnswered then erases this linker because it is
  // marked as answered. No member may be read after the call.
  owner_->OnReply(*this, pHdr, pData, nDataLen, lpszErrMsg);
  return 0;
}

// Request never passes the order's own linker interface to RequestDataEx, so a reply that arrives
// here cannot be matched to a request and is only logged.
HRESULT CZBFXOrder::OnResponseData(unsigned char* pHdr, unsigned char*, LONG, LONG, char*) {
  XCTL_LOG(2, "reply without its request dropped. TR(%d)", pHdr ? Read<int32_t>(pHdr + 8) : 0);
  return 0;
}

namespace {

// Every open screen hears that an order of the account was accepted, so
// that the screens that show orders and positions (the charts' order lines)
// ask for them again; nothing without the engine's frame manager.
void TellOrdersChanged(int code) {
  // Needs a successful result and a pointer as well; failing that the notice is skipped, and the
  // reply itself is still handled.
  IUXMngFrame* frames = nullptr;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK ||
      !frames)
    return;
  XCTL_LOG(1, "order notice TR(%d) to the screens.", code);
  frames->SendSysNotify(ux::kSysNotifyOrders, code, 0);
  frames->Release();
}

}  // namespace

void CZBFXOrder::OnReply(const RequestLinker& request, unsigned char* pHdr, unsigned char* pData, LONG nDataLen,
                         char* lpszErrMsg) {
  // The header holds the request code at byte 8 and the error number at byte 20, both read as
  // 32-bit integers.
  const int code = Read<int32_t>(pHdr + 8);
  const int errNo = Read<int32_t>(pHdr + 20);
  if (code != request.code()) {
    XCTL_LOG(2, "reply of another code dropped. TR(%d) for TR(%d)", code, request.code());
    return;
  }
  const bool current = request.generation() == generation_;
  // True only for the answer to the kept order's check. A cancellation 8066 sent after an 8161
  // check has the same generation but another code, so it does not touch `check_`.
  const bool check = current && code == keptCode_;
  // Codes up to 8100 pass even when their generation is old: a cancellation or an execution took
  // effect on the account although a new order was begun since.
  if (!current && code > 8100) {
    XCTL_LOG(2, "check reply of a replaced order dropped. TR(%d)", code);
    return;
  }
  // An accepted order changed the account, whether or not its screen is
  // still open.
  if (code <= 8100 && errNo < kErrorPath) TellOrdersChanged(code);
  if (!HostAlive()) {
    XCTL_LOG(3, "reply TR(%d) has no host window.", code);
    // The result is recorded even without a window, so the state does not stay at Sent.
    if (check) check_ = errNo >= kErrorPath ? Check::Refused : Check::Answered;
    return;
  }
  if (errNo >= kErrorPath) {
    // The state is set before SendMessage because the handler runs inside that call and may
    // already send the next order, whose own state must not be overwritten afterwards.
    if (check) check_ = Check::Refused;
    ReplyNotice notice{code, errNo};
    // A text the server did not end stays inside the call's copy.
    std::string text = lpszErrMsg ? std::string(lpszErrMsg, strnlen(lpszErrMsg, kKeepSize)) : std::string();
    SendMessage(host_, kOrderMessage, reinterpret_cast<WPARAM>(&notice), reinterpret_cast<LPARAM>(text.data()));
    return;
  }
  if (code <= 8100) {
    Post(code, errNo, true);
    return;
  }
  if (check) {
    // The reply goes into `work_` only. `usedLength_` has to follow each change, since Post copies
    // no more than that length plus the margin: with 120 bytes in use, a span of 50 bytes from
    // offset 100 raises it to 150.
    const Merge merged = MergeReply(code, work_.data(), pData, nDataLen);
    if (merged == Merge::Replaced) usedLength_ = static_cast<int>(std::min<LONG>(nDataLen, kKeepSize));
    if (const MergeRule* rule = merged == Merge::Spans ? MergeRuleOf(code) : nullptr)
      usedLength_ = std::max(usedLength_, rule->from + rule->length);
    if (merged == Merge::Short) {
      XCTL_LOG(3, "check reply without its order part. TR(%d), Len(%d)", code, static_cast<int>(nDataLen));
      // A check whose reply lacks its order part counts as refused, so SendOrder will not execute
      // that record.
      check_ = Check::Refused;
      Fail(code, kShortReplyText);
      return;
    }
    // Set before the message is posted, so the host may call SendOrder as soon as it handles the
    // reply.
    check_ = Check::Answered;
  }
  Post(code, errNo, false);
}

// The library's own file, named in the registration.
std::string ModuleFile() {
  // Looks up the address of this very function, which yields the file this library was loaded
  // from, not that of the program. The result is empty when the lookup fails.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModuleFile), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

COleObjectFactory& Factory() {
  // A function static is built once, on the first call, so DllGetClassObject and `g_factory` share
  // one factory whichever runs first. A new order starts with a count of one, and that reference
  // belongs to whoever asked for the object.
  static COleObjectFactory factory(CLSID_ZBFXOrder, kZBFXOrderProgID, kZBFXOrderDescription, ModuleFile(),
                                   []() -> IUnknown* { return static_cast<IZBFXOrder*>(new CZBFXOrder); });
  return factory;
}

// The factory joins the process when the library loads.
[[maybe_unused]] COleObjectFactory& g_factory = Factory();

HRESULT Register(bool registering) {
  platform::RegistryBatch batch;  // one write of the store for all the keys
  const std::string clsid = StringFromGUID(CLSID_ZBFXOrder);
  const std::string key = "CLSID\\" + clsid;
  const std::string appId = StringFromGUID(APPID_zb_xctl);
  // The deletions are chained, so the first that fails stops the rest and Commit is not reached.
  // The result of removing the type library is not part of the answer.
  if (!registering) {
    UnRegisterTypeLib(LIBID_zb_xctlLib, 1, 0);
    return DeleteClassesRootTree(key) && DeleteClassesRootTree(kZBFXOrderProgID) &&
                   DeleteClassesRootTree(kZBFXOrderIndependentProgID) && DeleteClassesRootTree("AppID\\" + appId) &&
                   DeleteClassesRootTree("AppID\\zb_xctl.DLL") && batch.Commit()
               ? S_OK
               : SELFREG_E_CLASS;
  }
  const std::string module = ModuleFile();
  const std::string versioned = kZBFXOrderProgID, independent = kZBFXOrderIndependentProgID;
  // Evaluation stops at the first value that cannot be set. The Apartment model fits the class:
  // apart from the atomic counters its state has no lock, so calls are expected on the thread that
  // created the object.
  const bool ok = SetClassesRootValue("AppID\\" + appId, nullptr, "zb_xctl") &&
                  SetClassesRootValue("AppID\\zb_xctl.DLL", "AppID", appId) &&
                  SetClassesRootValue(versioned, nullptr, kZBFXOrderDescription) &&
                  SetClassesRootValue(versioned + "\\CLSID", nullptr, clsid) &&
                  SetClassesRootValue(independent, nullptr, kZBFXOrderDescription) &&
                  SetClassesRootValue(independent + "\\CLSID", nullptr, clsid) &&
                  SetClassesRootValue(independent + "\\CurVer", nullptr, versioned) &&
                  SetClassesRootValue(key, nullptr, kZBFXOrderDescription) &&
                  SetClassesRootValue(key, "AppID", appId) &&
                  SetClassesRootValue(key + "\\ProgID", nullptr, versioned) &&
                  SetClassesRootValue(key + "\\VersionIndependentProgID", nullptr, independent) &&
                  SetClassesRootValue(key + "\\Programmable", nullptr, "") &&
                  SetClassesRootValue(key + "\\InprocServer32", nullptr, module) &&
                  SetClassesRootValue(key + "\\InprocServer32", "ThreadingModel", "Apartment") &&
                  SetClassesRootValue(key + "\\TypeLib", nullptr, StringFromGUID(LIBID_zb_xctlLib));
  if (!ok) return SELFREG_E_CLASS;
  // The type library has an error code of its own, so a caller can tell its failure from one of
  // the class keys. The batch is committed only after both parts have succeeded.
  if (FAILED(RegisterTypeLib(LIBID_zb_xctlLib, 1, 0, "zb_xctlLib", module))) return SELFREG_E_TYPELIB;
  return batch.Commit() ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

// Counterpart of the array allocation in Post, so it must remain `delete[]` on a char pointer. It
// is for the acceptance text only; a record copy sent with the same message belongs to the order
// object.
void FreeAcceptText(LPARAM text) { delete[] reinterpret_cast<char*>(text); }

HRESULT RegisterServer(bool registering) { return Register(registering); }

}  // namespace zb_xctl

extern "C" {

HRESULT DllRegisterServer() { return zb_xctl::Register(true); }
HRESULT DllUnregisterServer() { return zb_xctl::Register(false); }

// The result is cleared before the class is compared, so a caller that asks for an unknown class
// gets a null pointer along with the error.
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_ZBFXOrder) return CLASS_E_CLASSNOTAVAILABLE;
  return zb_xctl::Factory().QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow() { return zb_xctl::g_objects.load() == 0 ? S_OK : S_FALSE; }
}
