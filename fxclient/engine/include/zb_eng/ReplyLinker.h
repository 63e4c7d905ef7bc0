#pragma once
// A data linker that a module makes for itself only to take the replies
// the data manager routes to it: every operation but the reply does
// nothing and answers S_OK. Its users give the interface query, the
// reference counting and the reply handler.
#include "zb_eng/IUXData.h"

class CUXReplyLinker : public IUXDataLinker {
 public:
  // ---- IUXDataBasis
  HRESULT get_Name(BSTR*) override { return S_OK; }
  HRESULT put_Name(BSTR) override { return S_OK; }
  HRESULT get_Desc(BSTR*) override { return S_OK; }
  HRESULT put_Desc(BSTR) override { return S_OK; }
  HRESULT get_Size(LONG*) override { return S_OK; }
  HRESULT get_DataOffset(LONG*) override { return S_OK; }
  HRESULT put_DataOffset(LONG) override { return S_OK; }
  // ---- IUXDataLinker
  HRESULT get_DataSpec(BSTR*) override { return S_OK; }
  HRESULT put_DataSpec(BSTR) override { return S_OK; }
  HRESULT get_QueryAuto(VARIANT_BOOL*) override { return S_OK; }
  HRESULT put_QueryAuto(VARIANT_BOOL) override { return S_OK; }
  HRESULT get_QueryRelay(BSTR*) override { return S_OK; }
  HRESULT put_QueryRelay(BSTR) override { return S_OK; }
  HRESULT get_QueryPost(BSTR*) override { return S_OK; }
  HRESULT put_QueryPost(BSTR) override { return S_OK; }
  HRESULT get_DataSpecPtr(IUXDataSpec**) override { return S_OK; }
  HRESULT put_DataSpecPtr(IUXDataSpec*) override { return S_OK; }
  HRESULT put_ResponseItem(IUXDataLinkItems*) override { return S_OK; }
  HRESULT get_ResponseItem(IUXDataLinkItems**) override { return S_OK; }
  HRESULT put_RequestItem(IUXDataLinkItems*) override { return S_OK; }
  HRESULT get_RequestItem(IUXDataLinkItems**) override { return S_OK; }
  HRESULT SendRequestData() override { return S_OK; }
  HRESULT ClearLinker() override { return S_OK; }
  HRESULT GetCondition(unsigned char*, LONG, LONG*) override { return S_OK; }
  HRESULT SetErrorCtrl(IUXControl*) override { return S_OK; }
  HRESULT GetErrorCtrl(IUXControl**) override { return S_OK; }

 protected:
  ~CUXReplyLinker() = default;
};
