#pragma once
// The record and the record set: windowless controls of a screen that
// carry fixed-layout records. A record gives named, typed fields over one
// buffer it does not own; a record set keeps a list of record buffers of
// its own layout in arrival order, shows them in a sort order, can keep
// them unique by key columns (rate boards update a row in place) or put
// new ones on top, and tells the controls that consume it (grids, tables)
// about every change.
#include <mutex>
#include <utility>
#include <vector>

#include "ControlImpl.h"
#include "DataObjects.h"

template <>
inline const IID& CUXControlImpl<IUXControl>::InterfaceId() {
  return IID_IUXControl;
}

namespace ux {

// The records of a record set: the master list in arrival (and insertion)
// order owns every buffer; the view holds the same buffers in display
// order, which rows count in. Each operation holds the store's lock.
class RecordStore {
 public:
  RecordStore() = default;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  ~RecordStore() { Clear(); }

  LONG Count();
  // The buffer at a row of the view; null out of range.
  unsigned char* Get(LONG row);
  LONG Append(unsigned char* record);
  // Before `index` of the master list when it names a record, else at the end.
  LONG Insert(unsigned char* record, LONG index);
  // Takes the record at a row of the view out of both lists; gives the
  // buffer to free, or null for a row out of range.
  unsigned char* Take(LONG row);
  // Empties both lists and frees every buffer.
  void Clear();
  // Direction 0 shows the master order, 1 ascending, 2 descending.
  void SetSortKey(tagDATATYPE type, LONG offset, LONG length, LONG direction);
  void Resort();
  LONG Direction();
  // The first buffer in view order for which `same` holds; null when none.
  template <class Pred>
  unsigned char* FindInView(Pred same) {
    std::lock_guard<std::mutex> guard(lock_);
    for (unsigned char* record : view_)
      if (same(record)) return record;
    return nullptr;
  }

 private:
  void Rebuild();
  void SortView();

  std::mutex lock_;
  std::vector<unsigned char*> master_;
  std::vector<unsigned char*> view_;
  tagDATATYPE sortType_ = static_cast<tagDATATYPE>(0);
  LONG sortOffset_ = 0;
  LONG sortLength_ = 0;
  LONG sortDirection_ = 0;
};

// Compares two record keys of `length` bytes by the key's data type; < 0,
// 0 or > 0.
int CompareKeys(tagDATATYPE type, const unsigned char* a, const unsigned char* b, LONG length);

}  // namespace ux

// Element "datarecord": fields come from CopyRecord or its users, never
// from the element's children.
class CUXDataRecord : public CUXControlImpl<IUXControl>, public ux::RecordCore<IUXDataRecord> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return ux::EngineObject<IUXControl>::AddRef(); }
  ULONG Release() override { return ux::EngineObject<IUXControl>::Release(); }

  HRESULT OnPreUpdateData(tagUDTYPE, unsigned char*, LONG, LONG) override { return S_OK; }
  HRESULT OnPostUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG nDataType, LONG* pLink,
                           LONG* parr) override;
  HRESULT ClearRecord(VARIANT_BOOL bUpdate) override;
  HRESULT SubQuery(BSTR bsName, IUnknown** ppunk) override;

 protected:
  IUXDataRecord* Self() override { return this; }

 private:
  // A data object takes no events of controls.
  bool Withholds(const IID& iid) const override { return iid == IID_IUXEventHandler; }
  CUXDataRecord() = default;
  ux::ConsumerPart consumer_{static_cast<IUXControl*>(this)};
};

// Element "datarecordset": its "item" children are its columns.
class CUXDataRecordset : public CUXControlImpl<IUXControl>, public ux::RecordCore<IUXDataRecordset> {
 public:
  static HRESULT Create(IUnknown** object);
  ~CUXDataRecordset() override;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return ux::EngineObject<IUXControl>::AddRef(); }
  ULONG Release() override { return ux::EngineObject<IUXControl>::Release(); }

  // IUXControl
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT SubQuery(BSTR bsName, IUnknown** ppunk) override;

  // IUXDataRecord
  using ux::RecordCore<IUXDataRecordset>::GetData;
  HRESULT OnPreUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG nDataType) override;
  HRESULT OnPostUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG nDataType, LONG* pLink,
                           LONG* parr) override;
  HRESULT ClearRecord(VARIANT_BOOL bUpdate) override;
  HRESULT RemoveAll() override;

  // IUXDataRecordset
  HRESULT get_ColumnCount(LONG* pVal) override;
  HRESULT get_RecordCount(LONG* pVal) override;
  HRESULT Sort(LONG nIdx, LONG nSortTp, IUXControl* pctl) override;
  HRESULT GetData(LONG nRow, LONG nCol, unsigned char** ppbuf, LONG* pCnt) override;
  HRESULT GetRecord(LONG nRow, unsigned char** ppbuf, LONG* pnLen) override;
  HRESULT AddRecord(unsigned char* pData, LONG nLen) override;
  HRESULT InsertRecord(LONG idx, unsigned char* pData, LONG nLen) override;
  HRESULT SwapRecord(LONG idx1, LONG idx2) override;
  HRESULT RemoveRecord(LONG nRow) override;
  HRESULT GetRecordSize(LONG* pLen) override;
  HRESULT GetDataFlag(LONG, LONG*) override { return S_FALSE; }
  HRESULT SetDataFlag(LONG, LONG) override { return S_FALSE; }

  bool AppendTop() const { return appendTop_; }
  const std::vector<unsigned char>& KeyColumns() const { return keyColumns_; }

 protected:
  IUXDataRecord* Self() override { return this; }
  HRESULT OnLoadComplete(CComNode* element) override;

 private:
  // A data object takes no events of controls.
  bool Withholds(const IID& iid) const override { return iid == IID_IUXEventHandler; }
  CUXDataRecordset() = default;
  IUXDataRecordset* Set() { return this; }
  unsigned char* NewRecord() const;
  // Frees a buffer taken from the store; the columns leave it first when
  // they point into it.
  void FreeRecord(unsigned char* record);
  void DropPending();
  // Where the key columns lie in a record (offset, length), in the order of
  // the key list; two records with equal bytes there have the same key.
  std::vector<std::pair<LONG, LONG>> KeySpans();
  void TellConsumers(LONG dataKind, unsigned char* changed, LONG updateKind);

  ux::RecordStore store_;
  ux::ProviderPart provider_{static_cast<IUXControl*>(this)};
  ux::ConsumerPart consumer_{static_cast<IUXControl*>(this)};
  unsigned char* pending_ = nullptr;
  bool appendTop_ = false;
  bool keyUpdates_ = false;
  std::vector<unsigned char> keyColumns_;
};
