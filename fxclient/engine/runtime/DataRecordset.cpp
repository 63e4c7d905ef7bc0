/*
 * Keeps the records of a data set in memory, in arrival order and in a view that may be sorted,
 * and tells consumers about changes. An incoming record takes two steps: OnPreUpdateData makes a
 * zeroed buffer and points the column fields into it, then OnPostUpdateData gives that buffer to
 * the RecordStore or merges it into the stored record with the same key. All columns share one
 * attached buffer, so a record is detached before it is freed. The set owns a pending record until
 * the store takes it. The single-record control here keeps no rows and only notifies its fields.
 */
#include "DataRecordset.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ux {

namespace {

// The result of this event counts: when it is not 0, OnPreUpdateData makes no buffer and nothing
// gets stored. The result of the one below is ignored.
constexpr DISPID kEventPreRecv = 1132;
constexpr DISPID kEventPostRecv = 1133;
// Keys longer than this are cut: what the key columns hold beyond it does
// not tell records apart.
constexpr size_t kMaxKeyBytes = 1024;

int CompareBytes(const unsigned char* a, const unsigned char* b, LONG length) {
  for (LONG i = 0; i < length; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

template <class T>
int CompareValues(const unsigned char* a, const unsigned char* b) {
  // Columns follow each other without padding, so a value may start at any address; copying it out
  // avoids a misaligned read.
  T x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

// Returns -1, 0 or 1 by the column's type. Two-byte integers holding FF FF compare as -1 and come
// before 0, where a plain byte comparison would put them last. A number of an unlisted length
// falls back to bytes, and a length of 0 makes all keys equal.
int CompareKeys(tagDATATYPE type, const unsigned char* a, const unsigned char* b, LONG length) {
  if (length <= 0) return 0;
  switch (type) {
    case DT_CHAR:
    case DT_DATE:
    case DT_TIME:
    case DT_STRING: {
      // Text ends at its first zero byte, so what a shorter value leaves behind that byte does not
      // affect the order.
      const int r = std::strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), length);
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    case DT_INT:
      if (length == 1) return CompareValues<int8_t>(a, b);
      if (length == 2) return CompareValues<int16_t>(a, b);
      if (length == 4) return CompareValues<int32_t>(a, b);
      if (length == 8) return CompareValues<int64_t>(a, b);
      return CompareBytes(a, b, length);
    case DT_FLOAT:
      if (length == 4) return CompareValues<float>(a, b);
      if (length == 8) return CompareValues<double>(a, b);
      return CompareBytes(a, b, length);
    default:
      return CompareBytes(a, b, length);
  }
}

LONG RecordStore::Count() {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<LONG>(master_.size());
}

// The row counts in the view, not in arrival order. The lock covers the lists only: the returned
// pointer stays the store's and is good until the record is taken out or cleared.
unsigned char* RecordStore::Get(LONG row) {
  std::lock_guard<std::mutex> guard(lock_);
  if (row < 0 || row >= static_cast<LONG>(view_.size())) return nullptr;
  return view_[row];
}

// Takes ownership of the record. The result is its index in arrival order, which under a sort can
// differ from its row in the view.
LONG RecordStore::Append(unsigned char* record) {
  std::lock_guard<std::mutex> guard(lock_);
  master_.push_back(record);
  if (sortDirection_ == 1 || sortDirection_ == 2) {
    Rebuild();
  } else {
    // Arrival order: the view grows like the master list.
    view_.push_back(record);
  }
  return static_cast<LONG>(master_.size()) - 1;
}

// The index counts in arrival order. One outside the list appends instead, so inserting at 0 into
// an empty store also works.
LONG RecordStore::Insert(unsigned char* record, LONG index) {
  {
    // The inner scope gives the lock back before Append takes it; std::mutex cannot be locked
    // twice by one thread.
    std::lock_guard<std::mutex> guard(lock_);
    if (index >= 0 && index < static_cast<LONG>(master_.size())) {
      master_.insert(master_.begin() + index, record);
      Rebuild();
      return index;
    }
  }
  return Append(record);
}

// Removes the record from both lists without freeing it; the caller owns it from here.
unsigned char* RecordStore::Take(LONG row) {
  std::lock_guard<std::mutex> guard(lock_);
  if (row < 0 || row >= static_cast<LONG>(view_.size())) return nullptr;
  unsigned char* record = view_[row];
  view_.erase(view_.begin() + row);
  // A sorted view has other positions than the master list, so the record is looked up by its
  // address.
  master_.erase(std::find(master_.begin(), master_.end(), record));
  return record;
}

// Frees every record, so callers detach the fields from their buffer first.
void RecordStore::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  view_.clear();
  for (unsigned char* record : master_) delete[] record;
  master_.clear();
}

void RecordStore::SetSortKey(tagDATATYPE type, LONG offset, LONG length, LONG direction) {
  std::lock_guard<std::mutex> guard(lock_);
  sortType_ = type;
  sortOffset_ = offset;
  sortLength_ = length;
  sortDirection_ = direction;
  // Direction 0 brings back arrival order. Directions 1 and 2 sort the view as it stands, so rows
  // equal under the new key keep their previous order: sorting by column 2 and then by column 1
  // leaves ties in column 1 ordered by column 2.
  if (direction == 0) view_ = master_;
  if (direction == 1 || direction == 2) SortView();
}

// For records whose bytes were changed in place: the lists are the same, but a key may no longer
// fit its position.
void RecordStore::Resort() {
  std::lock_guard<std::mutex> guard(lock_);
  if (sortDirection_ == 1 || sortDirection_ == 2) SortView();
}

LONG RecordStore::Direction() {
  std::lock_guard<std::mutex> guard(lock_);
  return sortDirection_;
}

// Expects lock_ to be held, as does SortView. It starts from the master list, so equal keys come
// out in arrival order.
void RecordStore::Rebuild() {
  view_ = master_;
  if (sortDirection_ == 1 || sortDirection_ == 2) SortView();
}

void RecordStore::SortView() {
  // Each store sorts with its own key, so record sets never share one.
  const tagDATATYPE type = sortType_;
  const LONG offset = sortOffset_, length = sortLength_;
  const bool descending = sortDirection_ == 2;
  std::stable_sort(view_.begin(), view_.end(), [&](const unsigned char* a, const unsigned char* b) {
    const int order = CompareKeys(type, a + offset, b + offset, length);
    // Equal keys must give false in both directions: stable_sort requires a strict order, and this
    // way ties also stay put when descending.
    return descending ? order > 0 : order < 0;
  });
}

}  // namespace ux

// ---- the record ----

HRESULT CUXDataRecord::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXControl*>(new CUXDataRecord);
  return S_OK;
}

HRESULT CUXDataRecord::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // A record answers as a format list too, which the record set below does not do.
  if (iid == IID_IUXDataRecord || iid == IID_IUXDataBasis || iid == IID_IUXDataFormats)
    *object = static_cast<IUXDataRecord*>(this);
  if (iid == IID_IUXDataConsumer) *object = static_cast<IUXDataConsumer*>(&consumer_);
  if (!*object) return CUXControlImpl<IUXControl>::QueryInterface(iid, object);
  AddRef();
  return S_OK;
}

HRESULT CUXDataRecord::OnPostUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG, LONG*, LONG*) {
  if (nType != UT_DATASET) return S_OK;
  // The event comes before the fields are notified and carries the buffer's address, so a handler
  // can still change the bytes that the bound controls are about to receive.
  Fire(ux::kEventPostRecv, {reinterpret_cast<intptr_t>(pbuf), reinterpret_cast<intptr_t>(buffer_), nCnt, 0, 0});
  NotifyFields();
  return S_OK;
}

HRESULT CUXDataRecord::ClearRecord(VARIANT_BOOL) {
  // The buffer keeps its bytes: the bound controls are told them again.
  return OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
}

HRESULT CUXDataRecord::SubQuery(BSTR bsName, IUnknown** ppunk) {
  if (!ppunk) return E_POINTER;
  *ppunk = ux::FindSubField(items_, bsName);
  // An unknown name is no error: the caller gets a null pointer and S_FALSE.
  if (!*ppunk) return S_FALSE;
  (*ppunk)->AddRef();
  return S_OK;
}

// ---- the record set ----

HRESULT CUXDataRecordset::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXControl*>(new CUXDataRecordset);
  return S_OK;
}

CUXDataRecordset::~CUXDataRecordset() {
  // Fields can outlive the set through references held elsewhere, so they must stop pointing into
  // its records before any memory goes. A pending record is not in the store yet and is freed
  // separately.
  AttachBuffer(nullptr);
  delete[] pending_;
  // Its users (a grid that keeps no reference) learn that it is gone.
  provider_.ReleaseConsumers(true);
}

HRESULT CUXDataRecordset::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUXDataRecordset || iid == IID_IUXDataRecord || iid == IID_IUXDataBasis) *object = Set();
  if (iid == IID_IUXDataProvider) *object = static_cast<IUXDataProvider*>(&provider_);
  if (iid == IID_IUXDataConsumer) *object = static_cast<IUXDataConsumer*>(&consumer_);
  if (!*object) return CUXControlImpl<IUXControl>::QueryInterface(iid, object);
  AddRef();
  return S_OK;
}

HRESULT CUXDataRecordset::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (CUXControlImpl<IUXControl>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  if (!pszKey) return S_FALSE;
  const std::string value = pszVal ? pszVal : "";
  if (platform::SameNameIgnoringCase(pszKey, "append-top")) {
    appendTop_ = ux::LookupKeyword(value.c_str(), ux::kTruthKeywords) != 0;
    return S_OK;
  }
  if (platform::SameNameIgnoringCase(pszKey, "update-field")) {
    // A new list replaces the old one. Blank parts are skipped and atoi passes over leading
    // blanks, so "0,, 2" gives columns 0 and 2.
    keyColumns_.clear();
    size_t at = 0;
    while (at <= value.size()) {
      const size_t comma = std::min(value.find(',', at), value.size());
      const std::string part = value.substr(at, comma - at);
      if (part.find_first_not_of(" \t") != std::string::npos)
        keyColumns_.push_back(static_cast<unsigned char>(std::atoi(part.c_str())));
      at = comma + 1;
    }
    if (!keyColumns_.empty()) keyUpdates_ = true;
    return S_OK;
  }
  return S_FALSE;
}

HRESULT CUXDataRecordset::OnLoadComplete(CComNode* element) {
  if (element) ux::LoadLayout(static_cast<IUXDataFormats*>(this), element, &ux::MakeRecordFieldItem);
  return S_OK;
}

HRESULT CUXDataRecordset::SubQuery(BSTR bsName, IUnknown** ppunk) {
  if (!ppunk) return E_POINTER;
  *ppunk = ux::FindSubField(items_, bsName);
  if (!*ppunk) return S_FALSE;
  (*ppunk)->AddRef();
  return S_OK;
}

// The bytes start as zero, so columns that the incoming data does not fill have a defined value.
// Even an empty layout gets one byte.
unsigned char* CUXDataRecordset::NewRecord() const {
  const LONG length = size_ > 0 ? size_ : 0;
  auto* record = new unsigned char[length > 0 ? length : 1];
  std::memset(record, 0, length > 0 ? length : 1);
  return record;
}

void CUXDataRecordset::FreeRecord(unsigned char* record) {
  if (!record) return;
  // Detaching first keeps the fields, and buffer_ itself, from pointing at freed memory.
  if (record == buffer_) AttachBuffer(nullptr);
  delete[] record;
}

void CUXDataRecordset::DropPending() {
  unsigned char* pending = pending_;
  pending_ = nullptr;
  FreeRecord(pending);
}

// Gives offset and length of each key column, in the order the keys were listed. With columns of
// 10, 4 and 6 bytes, keys 2 and 0 give (14, 6) and (0, 10). Columns that do not exist are left
// out.
std::vector<std::pair<LONG, LONG>> CUXDataRecordset::KeySpans() {
  // Offsets as AttachBuffer lays the columns out.
  std::vector<LONG> offsets, lengths;
  LONG offset = 0;
  for (IUXDataBasis* item : items_) {
    LONG size = 0;
    item->get_Size(&size);
    offsets.push_back(offset);
    lengths.push_back(size);
    // Only record fields advance the offset, because AttachBuffer skips other items in the same
    // way.
    if (ux::Held<IUXDataRecordField> field{ux::QueryAs<IUXDataRecordField>(item, IID_IUXDataRecordField)})
      offset += size;
  }
  std::vector<std::pair<LONG, LONG>> spans;
  LONG total = 0;
  for (unsigned char column : keyColumns_) {
    if (column >= offsets.size()) continue;
    LONG length = std::max<LONG>(0, std::min<LONG>(lengths[column], size_ - offsets[column]));
    // The limit holds for all key columns together: after a key of 1000 bytes, a second one of 100
    // counts with its first 24.
    length = std::min<LONG>(length, static_cast<LONG>(ux::kMaxKeyBytes) - total);
    if (length <= 0) continue;
    spans.emplace_back(offsets[column], length);
    total += length;
  }
  return spans;
}

void CUXDataRecordset::TellConsumers(LONG dataKind, unsigned char* changed, LONG updateKind) {
  // A copy: a consumer may leave while it is told.
  const std::vector<IUXDataConsumer*> consumers = provider_.Consumers();
  for (IUXDataConsumer* consumer : consumers) consumer->OnRecordsetData(Set(), dataKind, changed, updateKind);
}

HRESULT CUXDataRecordset::OnPreUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG nDataType) {
  // A record left over from an update that was never completed is freed before a new one starts.
  DropPending();
  if (Fire(ux::kEventPreRecv, {reinterpret_cast<intptr_t>(pbuf), 0, nCnt, 0, 0}) != 0) return S_OK;
  if (nCnt <= 0) return S_OK;
  // A buffer is made for each single record and for a data set of kind 1, which is itself one
  // record. Other data sets get none.
  if (nType != UT_RECORD && !(nType == UT_DATASET && nDataType == 1)) return S_OK;
  pending_ = NewRecord();
  // From here on, whatever is written through the column fields lands in the new record.
  AttachBuffer(pending_);
  return S_OK;
}

// Stores the pending record, fires the event and tells the consumers. A count of 0 means that no
// data came: Sort, ClearRecord and the row edits use it to reach the consumers without storing
// anything or firing the event. The update kind is 1 for an appended record or a general change, 2
// for a matched key and 3 for a record put on top.
HRESULT CUXDataRecordset::OnPostUpdateData(tagUDTYPE nType, unsigned char* pbuf, LONG nCnt, LONG nDataType,
                                           LONG* pLink, LONG* parr) {
  LONG updateKind = 1;
  unsigned char* changed = nullptr;
  if (nCnt != 0) {
    if (nType != UT_DATASET && nType != UT_RECORD) return S_OK;
    if (!(nType == UT_DATASET && nDataType != 1)) {
      // Without a pending record, as after a refusal by the first event, nothing is stored, but
      // the event below still fires with a null record.
      if (unsigned char* pending = pending_) {
        // Ownership moves on here; if pending_ kept the pointer, the next DropPending would free a
        // stored record.
        pending_ = nullptr;
        if (nDataType == 1 && keyUpdates_) {
          const std::vector<std::pair<LONG, LONG>> spans = KeySpans();
          unsigned char* stored = store_.FindInView([&](const unsigned char* r) {
            for (const auto& [at, length] : spans)
              if (std::memcmp(r + at, pending + at, length) != 0) return false;
            return true;
          });
          if (stored) {
            // The reply's values replace the stored record's; a record added
            // by a handler (no linker) leaves the stored one as it was.
            if (pLink && parr) std::memcpy(stored, pending, std::max<LONG>(size_, 0));
            FreeRecord(pending);
            // The fields were on the pending record just freed, so they move to the stored one.
            AttachBuffer(stored);
            changed = stored;
            updateKind = 2;
          } else {
            appendTop_ ? store_.Insert(pending, 0) : store_.Append(pending);
            changed = pending;
            updateKind = appendTop_ ? 3 : 1;
          }
        } else if (nDataType == 1) {
          appendTop_ ? store_.Insert(pending, 0) : store_.Append(pending);
          changed = pending;
          updateKind = appendTop_ ? 3 : 1;
        } else {
          // Records of other kinds keep their arrival order: neither the key columns nor
          // appendTop_ apply to them.
          store_.Append(pending);
          changed = pending;
        }
      }
      Fire(ux::kEventPostRecv, {reinterpret_cast<intptr_t>(pbuf), reinterpret_cast<intptr_t>(changed), nCnt, 0, 0});
    }
  }
  // Single records are announced only with their whole data set.
  if (nType != UT_DATASET) return S_OK;
  if (nCnt != 0 && store_.Direction() != 0) {
    // A stored record may have been overwritten with new key bytes, which no list change would
    // reveal. Consumers then get a null record, so the news is about the whole set.
    store_.Resort();
    changed = nullptr;
  }
  TellConsumers(nDataType, changed, updateKind);
  return S_OK;
}

HRESULT CUXDataRecordset::ClearRecord(VARIANT_BOOL bUpdate) {
  AttachBuffer(nullptr);
  store_.Clear();
  // Without bUpdate the records go silently and consumers are not told.
  if (bUpdate) OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
  return S_OK;
}

// Drops the records but keeps the columns, unlike the RemoveAll of FormatsCore, which empties the
// item list. Consumers are not told.
HRESULT CUXDataRecordset::RemoveAll() {
  AttachBuffer(nullptr);
  store_.Clear();
  return S_OK;
}

HRESULT CUXDataRecordset::get_ColumnCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = Count();
  return S_OK;
}

HRESULT CUXDataRecordset::get_RecordCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = store_.Count();
  return S_OK;
}

// Turns a column into a byte range: with columns of 10, 4 and 6 bytes, index 2 gives offset 14 and
// length 6. An index out of range gives an empty key, under which no row moves. A sort type other
// than the two below restores arrival order.
HRESULT CUXDataRecordset::Sort(LONG nIdx, LONG nSortTp, IUXControl*) {
  tagDATATYPE type = static_cast<tagDATATYPE>(0);
  LONG offset = 0, length = 0;
  if (nIdx >= 0 && nIdx < Count()) {
    for (LONG i = 0; i < nIdx; ++i) {
      LONG size = 0;
      items_[i]->get_Size(&size);
      offset += size;
    }
    items_[nIdx]->get_Size(&length);
    if (ux::Held<IUXDataFormat> format{ux::QueryAs<IUXDataFormat>(items_[nIdx], IID_IUXDataFormat)})
      format->get_DataType(&type);
  }
  // A key past the record's end would be read outside the buffers.
  if (offset + length > size_) length = std::max<LONG>(0, size_ - offset);
  const LONG direction = nSortTp == NST_SORTDESC ? 2 : (nSortTp == NST_SORTASC ? 1 : 0);
  store_.SetSortKey(type, offset, length, direction);
  return OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
}

HRESULT CUXDataRecordset::GetData(LONG nRow, LONG nCol, unsigned char** ppbuf, LONG* pCnt) {
  unsigned char* record = store_.Get(nRow);
  if (!record || !ppbuf) return S_FALSE;
  // Reading a value moves the shared column fields to this row, and they stay there afterwards.
  // The address returned points into the stored record, not into a copy.
  AttachBuffer(record);
  return ux::RecordCore<IUXDataRecordset>::GetData(nCol, ppbuf, pCnt);
}

// Unlike GetData, this leaves the column fields where they are.
HRESULT CUXDataRecordset::GetRecord(LONG nRow, unsigned char** ppbuf, LONG* pnLen) {
  if (!ppbuf) return E_POINTER;
  *ppbuf = store_.Get(nRow);
  if (pnLen) *pnLen = *ppbuf ? size_ : 0;
  return *ppbuf ? S_OK : S_FALSE;
}

// Runs the text through the same two steps as received data, so both events fire and key columns
// apply. A text of 10 bytes in a 20-byte record leaves the last 10 at zero.
HRESULT CUXDataRecordset::AddRecord(unsigned char* pData, LONG nLen) {
  if (!pData) return S_FALSE;
  OnPreUpdateData(UT_DATASET, pData, nLen, 1);
  // At most one record's bytes: a longer text would run past the buffer.
  if (pending_ && nLen > 0) std::memcpy(pending_, pData, std::min(nLen, size_));
  OnPostUpdateData(UT_DATASET, pData, nLen, 1, nullptr, nullptr);
  return S_FALSE;
}

// Takes only a text of exactly one record's length and goes straight to the store, so neither
// event fires and no key is matched. The index counts in arrival order.
HRESULT CUXDataRecordset::InsertRecord(LONG idx, unsigned char* pData, LONG nLen) {
  if (!pData || nLen != size_) return S_FALSE;
  unsigned char* record = NewRecord();
  if (nLen > 0) std::memcpy(record, pData, nLen);
  AttachBuffer(record);
  store_.Insert(record, idx);
  return OnPostUpdateData(UT_DATASET, nullptr, 0, 1, nullptr, nullptr);
}

HRESULT CUXDataRecordset::SwapRecord(LONG idx1, LONG idx2) {
  const LONG count = store_.Count();
  if (idx1 < 0 || idx2 < 0 || idx1 >= count || idx2 >= count || idx1 == idx2) return S_FALSE;
  unsigned char* a = store_.Get(idx1);
  unsigned char* b = store_.Get(idx2);
  // The bytes change places, not the pointers, so a field attached to one of the rows stays on
  // that row and now reads the other's values.
  std::swap_ranges(a, a + size_, b);
  return OnPostUpdateData(UT_DATASET, nullptr, 0, 1, nullptr, nullptr);
}

HRESULT CUXDataRecordset::RemoveRecord(LONG nRow) {
  // The row is already out of the store when consumers hear of it, so a count they ask for then no
  // longer includes it.
  unsigned char* record = store_.Take(nRow);
  if (!record) return S_FALSE;
  FreeRecord(record);
  const std::vector<IUXDataConsumer*> consumers = provider_.Consumers();
  for (IUXDataConsumer* consumer : consumers) consumer->OnRecordRemoved(Set(), 0, nRow);
  return OnPostUpdateData(UT_DATASET, nullptr, 0, 1, nullptr, nullptr);
}

HRESULT CUXDataRecordset::GetRecordSize(LONG* pLen) {
  if (pLen) *pLen = size_;
  return S_FALSE;
}
