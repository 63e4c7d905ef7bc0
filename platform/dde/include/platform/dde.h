#pragma once
// The DDE management library: instances, string handles, data handles,
// services, conversations, transactions and advise links.
//
// What callers rely on:
// - An instance belongs to the thread that initialised it. Every callback
//   of the instance runs on that thread, while it pumps its messages
//   (platform/win) or waits in a transaction of its own.
// - Conversations run over platform/win messages between the user's
//   processes: a service is a message window named after it, a client's
//   transaction is a WM_COPYDATA send to the server (its data travels by
//   value), and an answer with data is sent back to the client's instance
//   window while the client waits. A peer running as another user is
//   refused by the window layer.
// - An advise (DdePostAdvise) renders the data at once through
//   XTYP_ADVREQ and only posts a notice to the client; the client fetches
//   the rendered bytes when it pumps. A server never waits on a client that
//   hangs: a notice not taken within the window layer's time-out (a second)
//   ends the client's conversations, and its others on that round are not
//   posted to. A client whose window is gone ends its conversations at the
//   server's next advise to it or at the server's next connection.
// - String handles and data handles are the instance's own: they mean
//   nothing in another instance or process. Handles handed to a callback
//   are valid during the callback.
// - XTYP_WILDCONNECT answers are lists of HSZPAIR; the layer carries their
//   texts and gives the client a list in its own handles (DdeWildConnect).
#include <cstdint>

#include "platform/wintypes.h"

struct HWND__;
struct HSZ__;
struct HCONV__;
struct HDDEDATA__;
using HSZ = HSZ__*;
using HCONV = HCONV__*;
using HDDEDATA = HDDEDATA__*;

using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 ULONG_PTR data1, ULONG_PTR data2);

// Security of a conversation as a client asks for it. Crosses processes.
struct SECURITY_QUALITY_OF_SERVICE {
  DWORD Length;
  int32_t ImpersonationLevel;
  uint8_t ContextTrackingMode;
  uint8_t EffectiveOnly;
  uint8_t reserved[2];
};
constexpr int32_t SecurityAnonymous = 0, SecurityIdentification = 1, SecurityImpersonation = 2,
                  SecurityDelegation = 3;

struct CONVCONTEXT {
  UINT cb;
  UINT wFlags;
  int32_t iCountryID;
  int32_t iCodePage;
  DWORD dwLangID;
  DWORD dwSecurity;
  SECURITY_QUALITY_OF_SERVICE qos;
};
static_assert(sizeof(SECURITY_QUALITY_OF_SERVICE) == 12);
static_assert(sizeof(CONVCONTEXT) == 36);

struct HSZPAIR {
  HSZ hszSvc;
  HSZ hszTopic;
};

// Transaction classes and types.
constexpr UINT XCLASS_BOOL = 0x1000, XCLASS_DATA = 0x2000, XCLASS_FLAGS = 0x4000, XCLASS_NOTIFICATION = 0x8000,
               XCLASS_MASK = 0xFC00;
constexpr UINT XTYPF_NOBLOCK = 0x0002, XTYPF_NODATA = 0x0004, XTYPF_ACKREQ = 0x0008;
constexpr UINT XTYP_ERROR = 0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_ADVDATA = 0x0010 | XCLASS_FLAGS;
constexpr UINT XTYP_ADVREQ = 0x0020 | XCLASS_DATA | XTYPF_NOBLOCK;
constexpr UINT XTYP_ADVSTART = 0x0030 | XCLASS_BOOL;
constexpr UINT XTYP_ADVSTOP = 0x0040 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_EXECUTE = 0x0050 | XCLASS_FLAGS;
constexpr UINT XTYP_CONNECT = 0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK;
constexpr UINT XTYP_CONNECT_CONFIRM = 0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_XACT_COMPLETE = 0x0080 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_POKE = 0x0090 | XCLASS_FLAGS;
constexpr UINT XTYP_REGISTER = 0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_REQUEST = 0x00B0 | XCLASS_DATA;
constexpr UINT XTYP_DISCONNECT = 0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_UNREGISTER = 0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_WILDCONNECT = 0x00E0 | XCLASS_DATA | XTYPF_NOBLOCK;
constexpr UINT XTYP_MASK = 0x00F0;

constexpr UINT DDE_FACK = 0x8000, DDE_FBUSY = 0x4000, DDE_FNOTPROCESSED = 0x0000;
#define CBR_BLOCK (reinterpret_cast<HDDEDATA>(intptr_t{-1}))

constexpr UINT APPCLASS_STANDARD = 0x0, APPCMD_CLIENTONLY = 0x10, APPCMD_FILTERINITS = 0x20;
constexpr UINT DNS_REGISTER = 0x1, DNS_UNREGISTER = 0x2;
constexpr UINT HDATA_APPOWNED = 0x1;
constexpr int CP_WINANSI = 1004;
constexpr DWORD TIMEOUT_ASYNC = 0xFFFFFFFF;

constexpr UINT DMLERR_NO_ERROR = 0, DMLERR_ADVACKTIMEOUT = 0x4000, DMLERR_BUSY = 0x4001,
               DMLERR_DATAACKTIMEOUT = 0x4002, DMLERR_DLL_NOT_INITIALIZED = 0x4003, DMLERR_DLL_USAGE = 0x4004,
               DMLERR_EXECACKTIMEOUT = 0x4005, DMLERR_INVALIDPARAMETER = 0x4006, DMLERR_NO_CONV_ESTABLISHED = 0x400a,
               DMLERR_NOTPROCESSED = 0x4009, DMLERR_POKEACKTIMEOUT = 0x400b, DMLERR_SYS_ERROR = 0x400f,
               DMLERR_UNADVACKTIMEOUT = 0x4010, DMLERR_UNFOUND_QUEUE_ID = 0x4011;

// *instance 0 makes a new instance; a known instance is reinitialised with
// the new callback and flags (its services, handles and conversations stay).
UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD reserved);
// Ends the instance's conversations (each peer gets its XTYP_DISCONNECT),
// unregisters its services and frees its handles.
BOOL DdeUninitialize(DWORD instance);
UINT DdeGetLastError(DWORD instance);

// The same text gives the same handle in one instance (reference counted).
HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz);
BOOL DdeKeepStringHandle(DWORD instance, HSZ hsz);
// Copies at most max - 1 bytes and a zero; with a null buffer, the length.
DWORD DdeQueryStringA(DWORD instance, HSZ hsz, char* buffer, DWORD max, int codePage);
// 0 when equal ignoring case, -1 or 1 otherwise.
int DdeCmpStringHandles(HSZ a, HSZ b);

HDDEDATA DdeCreateDataHandle(DWORD instance, const void* source, DWORD size, DWORD offset, HSZ item, UINT format,
                             UINT command);
HDDEDATA DdeAddData(HDDEDATA data, const void* source, DWORD size, DWORD offset);
// Copies at most max bytes from offset; with a null buffer, the size.
DWORD DdeGetData(HDDEDATA data, void* destination, DWORD max, DWORD offset);
BYTE* DdeAccessData(HDDEDATA data, DWORD* size);
BOOL DdeUnaccessData(HDDEDATA data);
BOOL DdeFreeDataHandle(HDDEDATA data);

// A null name with DNS_UNREGISTER unregisters every service of the
// instance. Returns non-zero on success.
HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ reserved, UINT command);
// Renders the item of every advise link on the topic and item through
// XTYP_ADVREQ and notifies each client.
BOOL DdePostAdvise(DWORD instance, HSZ topic, HSZ item);

// A conversation with the service on the topic; null when no server of
// that name accepts it.
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, CONVCONTEXT* context);
BOOL DdeDisconnect(HCONV conv);
// XTYP_REQUEST gives the data (the caller frees it) or null; XTYP_ADVSTART
// and XTYP_ADVSTOP give non-zero when accepted; XTYP_POKE and XTYP_EXECUTE
// give non-zero when acknowledged, the flags in *result. Timeouts are in
// milliseconds; TIMEOUT_ASYNC is not supported (null).
HDDEDATA DdeClientTransaction(const void* data, DWORD size, HCONV conv, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result);
// Asks the server of the service (or the first one found when the handle
// is null) for the (service, topic) pairs it offers on the topic (every
// topic when null); the answer is a list of HSZPAIR in this instance's
// handles ending with a pair of null handles, or null when refused.
HDDEDATA DdeWildConnect(DWORD instance, HSZ service, HSZ topic, CONVCONTEXT* context);
// What the instance knows of one of its conversations: wStatus holds
// ST_CONNECTED, ST_CLIENT on the client's side, ST_ISLOCAL (every partner
// runs on this machine) and ST_ISSELF when both ends are this instance;
// hwnd and hwndPartner are the two ends' windows. The size written, or 0
// when the conversation is not the instance's. Handles in it are null.
struct CONVINFO {
  DWORD cb;
  ULONG_PTR hUser;
  HCONV hConvPartner;
  HSZ hszSvcPartner;
  HSZ hszServiceReq;
  HSZ hszTopic;
  HSZ hszItem;
  UINT wFmt;
  UINT wType;
  UINT wStatus;
  UINT wConvst;
  UINT wLastError;
  void* hConvList;
  CONVCONTEXT ConvCtxt;
  HWND__* hwnd;
  HWND__* hwndPartner;
};
constexpr UINT ST_CONNECTED = 0x1, ST_ADVISE = 0x2, ST_ISLOCAL = 0x4, ST_BLOCKED = 0x8, ST_CLIENT = 0x10,
               ST_TERMINATED = 0x20, ST_INLIST = 0x40, ST_BLOCKNEXT = 0x80, ST_ISSELF = 0x100;
constexpr DWORD QID_SYNC = 0xFFFFFFFF;
UINT DdeQueryConvInfo(HCONV conv, DWORD transaction, CONVINFO* info);
// Always granted: every conversation runs as the user of both peers.
BOOL DdeImpersonateClient(HCONV conv);
BOOL RevertToSelf();
