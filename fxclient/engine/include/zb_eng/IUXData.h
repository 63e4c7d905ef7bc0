#pragma once
// The engine's data objects in their fixed function-table order: field
// formats and their lists, transaction layouts, record fields,
// records and record sets, the push interfaces between data sources and
// their users (provider and consumer), data linkers with their link items,
// and the data manager. All but the data manager are vtable-only and
// answer only the interfaces they name; text crosses them as BSTRs and,
// where the parameter is `char*`, as Shift-JIS bytes.
#include <cstdint>

#include "zb_eng/IUXControl.h"

// Encodings of a field's bytes.
enum tagDATATYPE : int32_t {
  DT_UNKNOWN = 100,
  DT_CHAR = 101,
  DT_INT = 102,
  DT_FLOAT = 103,
  DT_SIGN = 104,
  DT_DATE = 105,
  DT_TIME = 106,
  DT_STRING = 107,
  DT_USER1 = 108,
  DT_USER2 = 109,
  DT_USER3 = 110,
  DT_USER4 = 111,
  DT_USER5 = 112,
  DT_USER6 = 113,
  DT_USER7 = 114,
  DT_USER8 = 115,
  DT_USER9 = 116,
  DT_USER10 = 117,
};

// What an update of a record or record set carries: a whole data set, or
// one record of a repeated block.
enum tagUDTYPE : int32_t { UT_DATASET = 100, UT_RECORD = 101 };

inline constexpr IID IID_IUXDataBasis = ux::MakeGuid("{E485560E-DD98-46B9-9D98-4AEB92C74754}");
inline constexpr IID IID_IUXDataSpec = ux::MakeGuid("{AE3BC687-B40D-412C-9F50-F4FD6BBC5D83}");
inline constexpr IID IID_IUXDataFormats = ux::MakeGuid("{A3A67076-073C-4C19-9338-CF05BF1CE656}");
inline constexpr IID IID_IUXDataFormat = ux::MakeGuid("{026D1CF6-0DDA-446B-8414-3442E3174FCE}");
inline constexpr IID IID_IUXDataRecord = ux::MakeGuid("{18D72CB8-B76D-4E50-8A24-FFBA051A8920}");
inline constexpr IID IID_IUXDataRecordset = ux::MakeGuid("{724D2935-9F93-445A-BBDF-1059287E8B1C}");
inline constexpr IID IID_IUXDataLinker = ux::MakeGuid("{39E4D05C-13EF-4BD6-A192-275581E8C13F}");
inline constexpr IID IID_IUXDataLinkItems = ux::MakeGuid("{0AFFE3CE-7A80-4FA3-A37A-82882BA8040F}");
inline constexpr IID IID_IUXDataLinkItem = ux::MakeGuid("{1D959CF9-938F-4AA0-835C-F385D45AEE9D}");
inline constexpr IID IID_IUXDataProvider = ux::MakeGuid("{7969A992-1227-4D0A-8ACA-003E472D2F67}");
inline constexpr IID IID_IUXDataConsumer = ux::MakeGuid("{6240F82D-1249-4E1B-8165-D49548D04DBD}");
inline constexpr IID IID_IUXDataRecordField = ux::MakeGuid("{B5F635D0-453D-4638-BDF7-317C80C866A3}");
inline constexpr IID IID_IUXMngData = ux::MakeGuid("{2CF6835F-810A-4143-96FE-2B0FE7DD8EBB}");

struct IUXDataFormat;
struct IUXDataFormats;
struct IUXDataRecord;
struct IUXDataRecordset;
struct IUXDataLinker;
struct IUXDataLinkItems;

struct IUXDataBasis : IUnknown {
  virtual HRESULT get_Name(BSTR* pVal) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT get_Desc(BSTR* pVal) = 0;
  virtual HRESULT put_Desc(BSTR value) = 0;
  // Bytes the object takes in a record.
  virtual HRESULT get_Size(LONG* pVal) = 0;
  virtual HRESULT get_DataOffset(LONG* pVal) = 0;
  virtual HRESULT put_DataOffset(LONG value) = 0;
};

struct IUXDataSpec : IUXDataBasis {
  virtual HRESULT get_Code(BSTR* pVal) = 0;
  virtual HRESULT put_Code(BSTR value) = 0;
  virtual HRESULT get_RealData(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_RealData(VARIANT_BOOL value) = 0;
  virtual HRESULT get_RealClose(BSTR* pVal) = 0;
  virtual HRESULT put_RealClose(BSTR value) = 0;
  virtual HRESULT GetRequestFormat(IUXDataFormats** ppfmt) = 0;
  virtual HRESULT SetRequestFormat(IUXDataFormats* pfmt) = 0;
  virtual HRESULT GetResponseFormat(IUXDataFormats** ppfmt) = 0;
  virtual HRESULT SetResponseFormat(IUXDataFormats* pfmt) = 0;
};

struct IUXDataFormats : IUXDataBasis {
  virtual HRESULT get_Count(LONG* pVal) = 0;
  // Takes over the caller's reference.
  virtual HRESULT Add(IUXDataBasis* pfmt) = 0;
  virtual HRESULT Insert(LONG nIdx, IUXDataBasis* pfmt) = 0;
  virtual HRESULT RemoveAt(IUXDataBasis* pfmt) = 0;
  virtual HRESULT RemoveAll() = 0;
  virtual HRESULT GetIndex(IUXDataBasis* pfmt, LONG* pVal) = 0;
  virtual HRESULT GetFormat(LONG nIdx, IUXDataBasis** ppfmt) = 0;
  virtual HRESULT GetFormatByName(BSTR bsNme, IUXDataBasis** ppfmt) = 0;
  // Where a repeated block's count field lies before the block's start.
  virtual HRESULT GetRepeatCntOffset(LONG* pOffset, IUXDataFormat** pfmt) = 0;
};

struct IUXDataFormat : IUXDataBasis {
  virtual HRESULT get_DataType(tagDATATYPE* pVal) = 0;
  virtual HRESULT put_DataType(tagDATATYPE value) = 0;
  virtual HRESULT get_DataLen(LONG* pVal) = 0;
  virtual HRESULT put_DataLen(LONG value) = 0;
  virtual HRESULT get_Requisite(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_Requisite(VARIANT_BOOL value) = 0;
  virtual HRESULT get_OutputFormat(BSTR* pVal) = 0;
  virtual HRESULT put_OutputFormat(BSTR value) = 0;
  virtual HRESULT get_UnitLen(SHORT* pVal) = 0;
  virtual HRESULT put_UnitLen(SHORT value) = 0;
  virtual HRESULT get_DefValue(BSTR* pVal) = 0;
  virtual HRESULT put_DefValue(BSTR value) = 0;
  virtual HRESULT get_DotPoint(SHORT* pVal) = 0;
  virtual HRESULT put_DotPoint(SHORT value) = 0;
  // The other format's type and length; nothing else.
  virtual HRESULT CopyFormat(IUXDataFormat* pfmt) = 0;
};

struct IUXDataConsumer;

// A source of data that pushes to the consumers it lists.
struct IUXDataProvider : IUnknown {
  virtual HRESULT AddConsumer(IUXDataConsumer* pcon) = 0;
  virtual HRESULT RemoveConsumer(IUXDataConsumer* pcon) = 0;
  virtual HRESULT GetConsumer(LONG nIdx, IUXDataConsumer** ppcon) = 0;
  virtual HRESULT GetConsumerCount(LONG* pCnt) = 0;
};

// A user of data pushed by a provider. Update kinds of OnRecordsetData:
// 1 appended or changed, 2 one record updated in place, 3 inserted on top.
struct IUXDataConsumer : IUnknown {
  virtual HRESULT SetProvider(IUXDataProvider* pprov) = 0;
  virtual HRESULT OnFieldData(IUXDataFormat* pfmt, unsigned char* pData, LONG nLen, LONG nFlag) = 0;
  virtual HRESULT OnRecordsetData(IUXDataRecordset* prs, LONG nDataKind, unsigned char* pRecord,
                                  LONG nUpdateKind) = 0;
  virtual HRESULT OnRecordRemoved(IUXDataRecordset* prs, LONG nZero, LONG nRow) = 0;
};

// A field format that knows where its bytes are in the attached record.
struct IUXDataRecordField : IUXDataFormat {
  virtual HRESULT GetDataAddress(unsigned char** ppData) = 0;
  virtual HRESULT SetDataAddress(unsigned char* pData) = 0;
  virtual HRESULT NotifyConsumers() = 0;
  virtual HRESULT GetOwnerRecord(IUXDataRecord** pprec) = 0;
  virtual HRESULT SetOwnerRecord(IUXDataRecord* prec) = 0;
};

struct IUXDataRecord : IUXDataFormats {
  virtual HRESULT AttachBuffer(unsigned char* pbuf) = 0;
  virtual HRESULT CopyRecord(IUXDataRecord* prec) = 0;
  virtual HRESULT OnPreUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG nDataType) = 0;
  virtual HRESULT OnPostUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG nDataType, LONG* pLink,
                                   LONG* parr) = 0;
  virtual HRESULT ClearRecord(VARIANT_BOOL bUpdate) = 0;
  virtual HRESULT GetData(LONG nCol, unsigned char** ppbuf, LONG* pCnt) = 0;
};

// Rows count in the view (the display order).
struct IUXDataRecordset : IUXDataRecord {
  virtual HRESULT get_ColumnCount(LONG* pVal) = 0;
  virtual HRESULT get_RecordCount(LONG* pVal) = 0;
  // nSortTp: NST_SORTDESC, NST_SORTASC, anything else arrival order.
  virtual HRESULT Sort(LONG nIdx, LONG nSortTp, IUXControl* pctl) = 0;
  using IUXDataRecord::GetData;
  virtual HRESULT GetData(LONG nRow, LONG nCol, unsigned char** ppbuf, LONG* pCnt) = 0;
  virtual HRESULT GetRecord(LONG nRow, unsigned char** ppbuf, LONG* pnLen) = 0;
  virtual HRESULT AddRecord(unsigned char* pData, LONG nLen) = 0;
  virtual HRESULT InsertRecord(LONG idx, unsigned char* pData, LONG nLen) = 0;
  virtual HRESULT SwapRecord(LONG idx1, LONG idx2) = 0;
  virtual HRESULT RemoveRecord(LONG nRow) = 0;
  using IUXDataFormats::RemoveAll;
  virtual HRESULT GetRecordSize(LONG* pLen) = 0;
  virtual HRESULT GetDataFlag(LONG nRow, LONG* pflag) = 0;
  virtual HRESULT SetDataFlag(LONG nRow, LONG nflag) = 0;
};

struct IUXDataLinker : IUXDataBasis {
  virtual HRESULT get_DataSpec(BSTR* pVal) = 0;
  virtual HRESULT put_DataSpec(BSTR value) = 0;
  virtual HRESULT get_QueryAuto(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_QueryAuto(VARIANT_BOOL value) = 0;
  virtual HRESULT get_QueryRelay(BSTR* pVal) = 0;
  virtual HRESULT put_QueryRelay(BSTR value) = 0;
  virtual HRESULT get_QueryPost(BSTR* pVal) = 0;
  virtual HRESULT put_QueryPost(BSTR value) = 0;
  virtual HRESULT get_DataSpecPtr(IUXDataSpec** pVal) = 0;
  virtual HRESULT put_DataSpecPtr(IUXDataSpec* value) = 0;
  // The lists stay the linker's: put takes the caller's reference, get
  // gives none.
  virtual HRESULT put_ResponseItem(IUXDataLinkItems* value) = 0;
  virtual HRESULT get_ResponseItem(IUXDataLinkItems** ppitems) = 0;
  virtual HRESULT put_RequestItem(IUXDataLinkItems* value) = 0;
  virtual HRESULT get_RequestItem(IUXDataLinkItems** ppitems) = 0;
  virtual HRESULT SendRequestData() = 0;
  virtual HRESULT OnResponseData(unsigned char* pHdr, unsigned char* pData, LONG nDataLen, LONG nErrNo,
                                 char* lpszErrMsg) = 0;
  virtual HRESULT ClearLinker() = 0;
  virtual HRESULT GetCondition(unsigned char* pbuf, LONG bufLen, LONG* nCondLen) = 0;
  virtual HRESULT SetErrorCtrl(IUXControl* pctl) = 0;
  virtual HRESULT GetErrorCtrl(IUXControl** ppctl) = 0;
};

struct IUXDataLinkItems : IUXDataBasis {
  virtual HRESULT get_Count(LONG* pVal) = 0;
  virtual HRESULT get_FieldID(BSTR* pVal) = 0;
  virtual HRESULT put_FieldID(BSTR value) = 0;
  virtual HRESULT Add(IUXDataBasis* pfmt) = 0;
  virtual HRESULT Insert(LONG nIdx, IUXDataBasis* pfmt) = 0;
  virtual HRESULT RemoveAt(IUXDataBasis* pfmt) = 0;
  virtual HRESULT RemoveAll() = 0;
  virtual HRESULT GetItem(LONG nIdx, IUXDataBasis** ppfmt) = 0;
};

// One field of a linker's request or response and the controls it is tied to.
struct IUXDataLinkItem : IUXDataBasis {
  virtual HRESULT get_Field(BSTR* pVal) = 0;
  virtual HRESULT put_Field(BSTR value) = 0;
  virtual HRESULT get_ControlName(BSTR* pVal) = 0;
  virtual HRESULT put_ControlName(BSTR value) = 0;
  virtual HRESULT get_Value(BSTR* pVal) = 0;
  virtual HRESULT put_Value(BSTR value) = 0;
  virtual HRESULT get_Format(IUXDataFormat** pVal) = 0;
  virtual HRESULT put_Format(IUXDataFormat* value) = 0;
  virtual HRESULT GetLinkedControl(IUXControl** ppctl) = 0;
  virtual HRESULT SetLinkedControl(IUXControl* pctl) = 0;
};

// The data manager: the engine's one way to the data-server library.
#define UX_TABLE_IUXMngData(M)                                                                                  \
  M(1, METHOD, Connect, ())                                                                                     \
  M(2, METHOD, Disconnect, ())                                                                                  \
  M(3, METHOD, Load, (BSTR bstrPath))                                                                           \
  M(4, METHOD, RegistDataSpec, (IUXDataSpec * pspec))                                                           \
  M(5, METHOD, RemoveDataSpec, (IUXDataSpec * pspec))                                                           \
  M(6, METHOD, GetDataSpec, (BSTR bstrCode, IUXDataSpec * *ppspec))                                             \
  M(7, METHOD, GetTRSpec, (BSTR bstrCode, IUXDataSpec * *ppspec))                                               \
  M(8, METHOD, RequestData, (IUXDataLinker * plinker, BSTR bstrCode, unsigned char* pReqData, LONG nReqLen))     \
  M(9, METHOD, RequestDataEx,                                                                                   \
    (IUXDataLinker * plinker, BSTR bstrCode, unsigned char* pReqData, LONG nReqLen, VARIANT_BOOL bWantResponse, \
     VARIANT_BOOL bDuplLinker))                                                                                 \
  M(10, METHOD, SendRealClose,                                                                                  \
    (IUXDataLinker * plinker, BSTR bCloseCde, BSTR bOrgCde, unsigned char* pReqData, LONG nReqLen))             \
  M(11, METHOD, OnResponseData,                                                                                 \
    (BSTR bscde, unsigned char* pHdr, unsigned char* pData, LONG nCnt, LONG nKey, LONG bLastPkt, LONG nErrNo,   \
     char* lpszErrMsg))                                                                                         \
  M(12, METHOD, ConvertByte2Str, (IUXDataFormat * pfmt, unsigned char* pbyte, LONG ncount, BSTR* pbsfmt,         \
                                  BSTR* pVal))                                                                  \
  M(13, METHOD, ConvertStr2Byte, (IUXDataFormat * pfmt, BSTR bsval, unsigned char* pbyte, LONG* pCnt))          \
  M(14, METHOD, ConvertData, (IUXDataFormat * pfmt, unsigned char* pbyte, LONG ncount, BSTR* pbsfmt,             \
                              IUXControl* pctl))                                                                \
  M(15, METHOD, RemoveLinker, (IUXDataLinker * plinker))                                                        \
  M(16, METHOD, RemoveQryLnk, (LONG * pQry, LONG* plinker, LONG bDelete))                                       \
  M(17, METHOD, GetUserDir, (unsigned char* pbuf, LONG nMaxLen))                                                \
  M(18, METHOD, ImportFuncTbl, (LONG * *ppTable))

UX_DUAL_INTERFACE(IUXMngData, IDispatch, UX_TABLE_IUXMngData);

// The data-server library's entry points, bound by these names; the data
// manager keeps them in this order (ImportFuncTbl hands out the table).
extern "C" {
using PFN_Connect_DataSvr = int (*)(IUXMngData* pmng);
using PFN_Disconnect_DataSvr = int (*)();
using PFN_Request_DataSvr = int (*)(LONG nKey, void* plinker, const char* szCode, unsigned char* pData, LONG nLen);
using PFN_ConvertByte2Str = int (*)(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount, const char* szFmt,
                                    char* pOut);
using PFN_ConvertStr2Byte = int (*)(IUXDataFormat* pfmt, const char* szVal, unsigned char* pOut, LONG* pCnt);
using PFN_ConvertData = int (*)(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount, const char* szFmt,
                                IUXControl* pctl);
using PFN_GetUserDir = int (*)(char* pbuf, LONG nMaxLen);
using PFN_TraceLog = int (*)(int nLevel, const char* szFile, const char* szFunc, int nLine, const char* szFmt,
                             va_list args);
}

struct UXDataSvrTable {
  PFN_Connect_DataSvr Connect_DataSvr;
  PFN_Disconnect_DataSvr Disconnect_DataSvr;
  PFN_Request_DataSvr Request_DataSvr;
  PFN_ConvertByte2Str ConvertByte2Str;
  PFN_ConvertStr2Byte ConvertStr2Byte;
  PFN_ConvertData ConvertData;
  PFN_GetUserDir GetUserDir;
  PFN_TraceLog TraceLog;
};
static_assert(sizeof(UXDataSvrTable) == 8 * sizeof(void*), "the table is read by position");
