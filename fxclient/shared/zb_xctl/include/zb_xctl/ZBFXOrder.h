#pragma once
// The order object of the FX client: the coclass ZBFXOrder and its dual
// interface IZBFXOrder. A Send* method builds an order's fixed-width record
// (OrderRecords.h), hands it to the data manager under its check code and
// keeps it; SendOrder sends the kept bytes once under the code 100 lower.
// Replies reach the host window as message 9145 with the address of a
// reply notice in wParam.
#include <cstdint>

#include "platform/win.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/UXDispatch.h"

inline constexpr CLSID CLSID_ZBFXOrder = ux::MakeGuid("{B588499B-E8FB-4B13-8D38-DCD8B7EA10FE}");
inline constexpr IID IID_IZBFXOrder = ux::MakeGuid("{E8B562B1-983F-4207-9964-5C1958F03F15}");
inline constexpr GUID LIBID_zb_xctlLib = ux::MakeGuid("{40BC56AE-CD05-40BA-8C19-FC8C0D201F01}");
inline constexpr GUID APPID_zb_xctl = ux::MakeGuid("{D0E42809-7D2D-40DE-9A10-4EB4F3F3F3C3}");
inline constexpr char kZBFXOrderProgID[] = "zb_xctl.ZBFXOrder.1";
inline constexpr char kZBFXOrderIndependentProgID[] = "zb_xctl.ZBFXOrder";
inline constexpr char kZBFXOrderDescription[] = "ZBFXOrder Class";

namespace zb_xctl {

// The user message raised on the host control as its "onusermsg" event.
constexpr UINT kOrderMessage = 9145;
// The kept record and the working copy hold this many bytes.
constexpr int kKeepSize = 49152;
// Replies of this error number or above go the error path.
constexpr int kErrorPath = 100;
// The error number of the notices the object raises itself (nothing sent,
// a second execution, a reply too short to hold an order).
constexpr int kLocalError = 9001;

// wParam of message 9145: the reply's transaction code and error number.
struct ReplyNotice {
  int32_t nTRCode = 0;
  int32_t nErrNo = 0;
};
static_assert(sizeof(ReplyNotice) == 8, "two 32-bit values, read by offset");

// lParam of a reply of code 8100 or below: a 200-byte buffer the receiver
// frees with FreeAcceptText.
constexpr int kAcceptTextSize = 200;
void FreeAcceptText(LPARAM text);

// DllRegisterServer / DllUnregisterServer under a name of the library's
// own, for programs that also link another component server.
HRESULT RegisterServer(bool registering);

}  // namespace zb_xctl

// Texts arrive as zero-terminated Shift-JIS bytes; a null text is an empty
// argument. Every method answers S_OK when it did what it was asked and
// E_FAIL when it sent nothing.
#define ZBX_LEG(S)                                                                                        \
  char *orderMethod##S, char *marketDivision##S, char *symbolCode##S, char *orderQty##S, char *orderType##S, \
      char *side##S, char *openClose##S, char *price##S, char *timeInForce##S, char *expireDate##S,         \
      char *expireHour##S, char *expireMinute##S, char *adjPrice##S, char *triggerPrice##S
#define ZBX_QWT(S)                                                                                        \
  char *orderMethod##S, char *marketDivision##S, char *symbolCode##S, char *orderQty##S, char *orderType##S, \
      char *side##S, char *openClose##S, char *price##S, char *timeInForce##S, char *adjPrice##S,           \
      char *triggerPrice##S, char *slippagePrice##S, char *expireDate##S, char *expireTime##S
#define ZBX_AMD                                                                                          \
  char *adjPrice, char *buySellType, char *market, char *openClose, char *orderId, char *orderMethod,        \
      char *orderPrice, char *orderQty, char *orderStatus, char *orderType, char *productType, char *triggerPrice
#define ZBX_AMD_2                                                                                          \
  char *buySellType_2, char *market_2, char *openClose_2, char *orderId_2, char *orderMethod_2,              \
      char *orderPrice_2, char *orderQty_2, char *orderStatus_2, char *orderType_2, char *productType_2,      \
      char *triggerPrice_2, char *orderExpireType_2
#define ZBX_QAMD(S)                                                                                            \
  char *orderMethod##S, char *market##S, char *productType##S, char *orderQty##S, char *orderType##S,            \
      char *buySellType##S, char *openClose##S, char *orderId##S, char *orderPrice##S, char *adjPrice##S,        \
      char *orderStatus##S, char *triggerPrice##S, char *orderExpireType##S, char *expireDate##S, char *expireTime##S

#define UX_TABLE_IZBFXOrder(M)                                                                                 \
  M(1, METHOD, SendNormalOrder, (ZBX_LEG()))                                                                   \
  M(2, METHOD, SendIFOOrder, (ZBX_LEG(), ZBX_LEG(_2)))                                                         \
  M(3, METHOD, SendAmdOrder, (ZBX_AMD, char* adjPrice_2, char* orderExpireType, ZBX_AMD_2))         \
  M(4, METHOD, SendSettleOrder, (ZBX_LEG(), char* sizepositionIds, char* data))                               \
  M(5, METHOD, SendCancelOrder, (char* szMarket, char* szCnt, char* szIDs))                                    \
  M(6, METHOD, SetWindowH, (HWND LhWnd))                                                                       \
  M(7, METHOD, SendAllSettleOrder, (char* szMarket))                                                           \
  M(8, METHOD, SendOrder, (char* szTR))                                                                        \
  M(9, METHOD, SendClearOrder, (unsigned char* btData, LONG lLen))                                             \
  M(10, METHOD, SetOrderBtn, (IUXControl * pCtl))                                                              \
  M(11, METHOD, GetOrderBtn, (IUXControl * *pCtl))                                                             \
  M(12, METHOD, SendOSENormal, (ZBX_LEG()))                                                                    \
  M(13, METHOD, SendOSEIFD, (ZBX_LEG(), ZBX_LEG(_2)))                                                          \
  M(14, METHOD, SendOSECorrect,                                                                                \
    (ZBX_AMD, char* adjPrice_2, char* orderExpireType, char* expireTime, ZBX_AMD_2, char* expireTime2)) \
  M(15, METHOD, SendOSECancel, (char* szMarket, unsigned char* btData, LONG lCount))                           \
  M(16, METHOD, SendAmdOrder_ose,                                                                              \
    (ZBX_AMD, char* expireTime, char* adjPrice_2, char* orderExpireType, ZBX_AMD_2, char* expireTime2))        \
  M(17, METHOD, SendNormal_QWT, (ZBX_QWT()))                                                                   \
  M(18, METHOD, SendIFD_QWT, (ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)))                                            \
  M(19, METHOD, SendSettle_QWT, (ZBX_QWT(), char* sizepositionIds, char* data, ZBX_QWT(2)))                   \
  M(20, METHOD, SendSettleAll_QWT, (char* szMarket))                                                           \
  M(21, METHOD, SendAmd_QWT, (ZBX_QAMD(), ZBX_QAMD(2), ZBX_QAMD(3)))                                           \
  M(22, METHOD, SendClearOrder_VMT04, (unsigned char* btData, LONG lLen))                                      \
  M(23, METHOD, SendAllCancel, (char* szMarket, LONG lTRCode))                                                 \
  M(24, METHOD, SendCancel_QWT, (char* szMarket, char* szCnt, char* szIDs))                                    \
  M(25, METHOD, SetOrderNxtBtn, (IUXControl * pCtl))                                                           \
  M(26, METHOD, GetOrderNxtBtn, (IUXControl * *pCtl))                                                          \
  M(27, METHOD, ResetOrderNxtBtn, ())                                                                          \
  M(28, METHOD, SendOCO_QWT, (ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)))                                            \
  M(29, METHOD, SendIFDOCO_QWT, (ZBX_QWT(), ZBX_QWT(_2), ZBX_QWT(_3)))

UX_DUAL_INTERFACE(IZBFXOrder, IDispatch, UX_TABLE_IZBFXOrder);

// The component's self-registration, as the client's start-up finds it.
extern "C" {
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
HRESULT DllCanUnloadNow();
}
