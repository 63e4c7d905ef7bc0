#pragma once
// The data manager: the one object between the screens' data linkers and
// the data-server library that owns the connection to the trading servers.
// It binds the library named by "datasvr"/"dll", reads the data
// layout file, files one query per distinct outstanding request
// under a data key, lets linkers share a query, routes every reply packet
// to the linkers of its query and closes real-time registrations when
// their last linker leaves.
//
// The query table is guarded by one (re-entrant) lock; linkers are always
// called outside it, so a linker may send a new request from its reply.
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ControlConsumer.h"
#include "EngineObject.h"
#include "platform/loader.h"
#include "zb_eng/IUXData.h"

class CUXMngData : public ux::EngineObject<IUXMngData> {
 public:
  static HRESULT Create(IUnknown** object);
  ~CUXMngData() override;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  UX_IMPLEMENT_DISPATCH(IUXMngData)

  HRESULT Connect() override;
  HRESULT Disconnect() override;
  HRESULT Load(BSTR bstrPath) override;
  HRESULT RegistDataSpec(IUXDataSpec* pspec) override;
  HRESULT RemoveDataSpec(IUXDataSpec* pspec) override;
  HRESULT GetDataSpec(BSTR bstrCode, IUXDataSpec** ppspec) override;
  HRESULT GetTRSpec(BSTR bstrCode, IUXDataSpec** ppspec) override;
  HRESULT RequestData(IUXDataLinker* plinker, BSTR bstrCode, unsigned char* pReqData, LONG nReqLen) override;
  HRESULT RequestDataEx(IUXDataLinker* plinker, BSTR bstrCode, unsigned char* pReqData, LONG nReqLen,
                        VARIANT_BOOL bWantResponse, VARIANT_BOOL bDuplLinker) override;
  HRESULT SendRealClose(IUXDataLinker* plinker, BSTR bCloseCde, BSTR bOrgCde, unsigned char* pReqData,
                        LONG nReqLen) override;
  HRESULT OnResponseData(BSTR bscde, unsigned char* pHdr, unsigned char* pData, LONG nCnt, LONG nKey, LONG bLastPkt,
                         LONG nErrNo, char* lpszErrMsg) override;
  HRESULT ConvertByte2Str(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount, BSTR* pbsfmt, BSTR* pVal) override;
  HRESULT ConvertStr2Byte(IUXDataFormat* pfmt, BSTR bsval, unsigned char* pbyte, LONG* pCnt) override;
  HRESULT ConvertData(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount, BSTR* pbsfmt, IUXControl* pctl) override;
  HRESULT RemoveLinker(IUXDataLinker* plinker) override;
  HRESULT RemoveQryLnk(LONG* pQry, LONG* plinker, LONG bDelete) override;
  HRESULT GetUserDir(unsigned char* pbuf, LONG nMaxLen) override;
  HRESULT ImportFuncTbl(LONG** ppTable) override;

  // Binds the data-server library `name` (the loader's name rule), each of
  // the eight entries that it exports; a library bound before is let go.
  void LoadDLL(const std::string& name);

  // The number of queries outstanding, and how many linkers the query of
  // `key` has (-1 when there is none).
  size_t QueryCount();
  int LinkerCount(LONG key);

  // Sets the key counter, so the next query takes `last` + 1 (wrapping).
  static void SetLastDataKey(LONG last);

 private:
  struct Query {
    std::string code;
    std::string condition;  // the code text followed by the request bytes
    std::vector<IUXDataLinker*> linkers;
    // The last record a real-time registration brought (its header, data
    // and text), for a linker that joins the registration afterwards.
    struct Packet {
      std::string header, data, text;
    };
    std::optional<Packet> latest;
  };
  using WideText = std::basic_string<OLECHAR>;

  CUXMngData() = default;
  void FreeLibrary();
  void ReleaseSpecs();
  static LONG NextDataKey();
  // Registration of a request; true when it must be sent, with its key.
  // A linker that joins another's real-time registration gets that
  // registration's latest record in *latest, as the answer to its own.
  bool RegisterQuery(IUXDataLinker* linker, const std::string& code, const std::string& condition, bool duplicate,
                     LONG* key, std::optional<Query::Packet>* latest);
  void AttachLinker(Query* query, IUXDataLinker* linker, const std::string& code);
  // True when the query was erased (its last linker left).
  bool DetachLinker(Query* query, IUXDataLinker* linker, bool free);
  void DetachEverywhere(IUXDataLinker* linker);
  Query* FindEqualQuery(const std::string& condition);
  // The query a reply without a known key belongs to: the first, by key, of
  // its code whose request begins with the reply's requisite fields.
  Query* FindReplyQuery(const std::string& code, const unsigned char* data, LONG count);
  bool SendQueryData(LONG key, IUXDataLinker* linker, const std::string& code, unsigned char* data, LONG length);
  void DeliverReply(Query* query, const std::string& code, unsigned char* header, unsigned char* data, LONG count,
                    LONG last, LONG error, char* text);

  platform::ModuleHandle module_ = nullptr;
  UXDataSvrTable table_{};
  std::map<WideText, IUXDataSpec*> specsByName_;
  std::map<WideText, IUXDataSpec*> specsByCode_;
  std::recursive_mutex lock_;
  std::map<LONG, Query*> queries_;
  std::vector<std::pair<IUXDataLinker*, Query*>> entries_;
  std::map<std::string, IUXDataSpec*> specCache_;
};

