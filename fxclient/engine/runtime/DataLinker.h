#pragma once
// Element "datalink": ties one transaction to the controls of its screen.
// It builds its request from the linked controls (or fixed values) in the
// order of the transaction layout's request fields, hands it to the data
// manager between "onpresend" and "onpostsend", and walks every reply
// packet of its query along the response fields into controls, records
// and record sets between "onprerecv" and "onpostrecv". Relay and post
// lists start other linkers of the screen by name.
//
// The pair lists tie each transaction layout field to its link item once, at
// load; a reply is walked without any lookup by name.
#include <memory>
#include <string>
#include <vector>

#include "DataLinkItems.h"
#include "DataRecordset.h"

class CUXDataLinker : public CUXControlImpl<IUXControl>, public ux::BasisCore<IUXDataLinker> {
 public:
  static HRESULT Create(IUnknown** object);
  ~CUXDataLinker() override;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return ux::EngineObject<IUXControl>::AddRef(); }
  ULONG Release() override { return ux::EngineObject<IUXControl>::Release(); }

  // IUXControl
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override;

  // IUXDataBasis
  HRESULT get_Size(LONG*) override { return S_OK; }

  // IUXDataLinker
  HRESULT get_DataSpec(BSTR* pVal) override { return specName_.CopyTo(pVal); }
  HRESULT put_DataSpec(BSTR value) override { return specName_.Set(value), S_OK; }
  HRESULT get_QueryAuto(VARIANT_BOOL* pVal) override;
  HRESULT put_QueryAuto(VARIANT_BOOL value) override { return queryAuto_ = value, S_OK; }
  HRESULT get_QueryRelay(BSTR* pVal) override { return relay_.CopyTo(pVal); }
  HRESULT put_QueryRelay(BSTR value) override { return relay_.Set(value), S_OK; }
  HRESULT get_QueryPost(BSTR* pVal) override { return post_.CopyTo(pVal); }
  HRESULT put_QueryPost(BSTR value) override { return post_.Set(value), S_OK; }
  HRESULT get_DataSpecPtr(IUXDataSpec** pVal) override;
  HRESULT put_DataSpecPtr(IUXDataSpec* value) override;
  HRESULT put_ResponseItem(IUXDataLinkItems* value) override;
  HRESULT get_ResponseItem(IUXDataLinkItems** ppitems) override;
  HRESULT put_RequestItem(IUXDataLinkItems* value) override;
  HRESULT get_RequestItem(IUXDataLinkItems** ppitems) override;
  HRESULT SendRequestData() override;
  HRESULT OnResponseData(unsigned char* pHdr, unsigned char* pData, LONG nDataLen, LONG nErrNo,
                         char* lpszErrMsg) override;
  HRESULT ClearLinker() override;
  HRESULT GetCondition(unsigned char* pbuf, LONG bufLen, LONG* nCondLen) override;
  HRESULT SetErrorCtrl(IUXControl* pctl) override { return errorCtrl_ = pctl, S_OK; }
  HRESULT GetErrorCtrl(IUXControl** ppctl) override;

  // Hands one field of a reply to the item's consumers; the bytes the
  // field takes. A field that the packet cuts short is given zero-filled.
  LONG DeliverField(IUXDataFormat* format, IUXDataProvider* provider, unsigned char* data, LONG remaining);

  // One transaction layout field or block with what it is tied to: a field and
  // its link item (or none), or a block and the pairs of its fields.
  struct Pair;
  using PairList = std::vector<Pair>;
  struct Pair {
    IUXDataBasis* format;      // the transaction layout's field or block
    ux::CUXDataLinkItemImpl* item;  // a field's item, or null
    PairList* group;           // a block's pairs, or null for a field
    IUXDataFormats* block;     // the block, or null for a field
  };

 protected:
  HRESULT OnLoadComplete(CComNode* element) override;

 private:
  // A data object takes no events of controls.
  bool Withholds(const IID& iid) const override { return iid == IID_IUXEventHandler; }
  CUXDataLinker();
  IUXDataLinker* Linker() { return this; }
  void LoadDataLinker(CComNode* element);
  void LoadLinkItem(CComNode* first, ux::CUXDataLinkItemsImpl* list, bool request);
  void InitLinker();
  void MatchFormats(IUXDataFormats* formats, ux::CUXDataLinkItemsImpl* items, PairList* pairs);
  void LinkControls(ux::CUXDataLinkItemsImpl* list, bool request);
  bool SetQueryData(IUXDataFormat* format, ux::CUXDataLinkItemImpl* item, unsigned char* destination,
                    LONG remaining, LONG* count);
  bool SendStep(const std::string& code, unsigned char* buffer, LONG* length);
  void RunLinkerChain(const ux::DataText& list);
  void ShowErrorMessage(char* text);
  LONG DistributeResponse(const PairList& pairs, unsigned char* data, LONG length);
  LONG ReadRepeatCount(IUXDataFormats* block, unsigned char* position);
  IUXDataRecordset* FindGroupRecordset(const PairList& pairs);
  void ReleaseRequestConsumer();

  class RequestConsumer;

  ux::DataText relay_, post_, specName_;
  VARIANT_BOOL queryAuto_ = VARIANT_FALSE;
  int sent_ = 0;
  IUXDataSpec* spec_ = nullptr;
  ux::CUXDataLinkItemsImpl* requestItems_ = nullptr;
  ux::CUXDataLinkItemsImpl* responseItems_ = nullptr;
  PairList requestPairs_, responsePairs_;
  std::vector<std::unique_ptr<PairList>> groupLists_;
  std::vector<IUXDataRecord*> responseRecords_;
  std::vector<unsigned char> saved_;
  LONG savedLength_ = 0;
  LONG realTime_ = 0;
  std::string errorCtrlName_;
  IUXControl* errorCtrl_ = nullptr;
  RequestConsumer* requestConsumer_ = nullptr;
  // The providers the request consumer was added to, one reference each.
  std::vector<IUXDataProvider*> requestProviders_;
  // The bounds of the packet being walked.
  const unsigned char* packet_ = nullptr;
  LONG packetLength_ = 0;
  // Calls of this linker still running (a chain does not enter it again).
  int running_ = 0;
  bool destroying_ = false;
};
