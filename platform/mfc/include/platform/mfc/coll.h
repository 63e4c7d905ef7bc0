/*
 * Provides an array, a linked list and a hash map as templates, with named variants for common
 * element types. The array wraps a vector and sends indexed access through one range check. The
 * list and the map allocate a node for an entry, and a POSITION is a pointer to such a node, so
 * adding entries does not disturb a walk. The map keeps the hash in the node and does not rehash
 * as it grows. ARG_TYPE, ARG_KEY and ARG_VALUE are the types arguments are passed as, which lets a
 * CString collection take const char*.
 */
#pragma once
// Collections of the window-class library.
//
// Lists and maps are walked with POSITION values: a position names one
// entry and stays valid until that entry itself is removed, whatever else
// is added or removed meanwhile. Maps are hash tables walked bucket by
// bucket (GetStartPosition/GetNextAssoc); the entry just returned by
// GetNextAssoc may be removed during the walk.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/mfc/cstring.h"

// A declaration is enough, as the collections below hold only pointers to it.
class CObject;
// Being noreturn, it lets the checks below go straight on to the valid case.
[[noreturn]] void AfxThrowInvalidArgException();

// CArray: a growable array indexed from 0. Reaching an element outside
// 0..count-1 (or growing or inserting at a negative index) throws a
// CInvalidArgException.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;
  CArray(std::initializer_list<TYPE> items) : v_(items) {}

  INT_PTR GetSize() const { return static_cast<INT_PTR>(v_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  // -1 for an empty array, so a loop up to and including it does not run.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return v_.empty(); }
  // A negative size counts as 0. Growing adds value-initialized elements (0 or null for numbers
  // and pointers); the second argument, a growth step, is ignored.
  void SetSize(INT_PTR size, INT_PTR = -1) { v_.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
  void FreeExtra() { v_.shrink_to_fit(); }
  void RemoveAll() { v_.clear(); }

  const TYPE& GetAt(INT_PTR i) const { return v_[At(i)]; }
  TYPE& GetAt(INT_PTR i) { return v_[At(i)]; }
  void SetAt(INT_PTR i, ARG_TYPE e) { v_[At(i)] = e; }
  TYPE& ElementAt(INT_PTR i) { return v_[At(i)]; }
  const TYPE& operator[](INT_PTR i) const { return v_[At(i)]; }
  TYPE& operator[](INT_PTR i) { return v_[At(i)]; }
  const TYPE* GetData() const { return v_.data(); }
  TYPE* GetData() { return v_.data(); }

  // Grows the array when i is past its end.
  void SetAtGrow(INT_PTR i, ARG_TYPE e) {
    if (i < 0) AfxThrowInvalidArgException();
    if (i >= GetSize()) v_.resize(static_cast<size_t>(i) + 1);
    v_[static_cast<size_t>(i)] = e;
  }
  INT_PTR Add(ARG_TYPE e) {
    v_.push_back(e);
    return GetUpperBound();
  }
  // Returns the index of the first appended element, which is the old size.
  INT_PTR Append(const CArray& other) {
    INT_PTR first = GetSize();
    v_.insert(v_.end(), other.v_.begin(), other.v_.end());
    return first;
  }
  void Copy(const CArray& other) { v_ = other.v_; }
  // An index past the end first pads the array up to it: inserting one element at 4 into an array
  // of 2 gives a size of 5.
  void InsertAt(INT_PTR i, ARG_TYPE e, INT_PTR count = 1) {
    if (i < 0 || count < 0) AfxThrowInvalidArgException();
    if (i > GetSize()) v_.resize(static_cast<size_t>(i));
    v_.insert(v_.begin() + i, static_cast<size_t>(count), e);
  }
  // Unlike the overload above, this one does not pad: an index past the end throws, while one
  // equal to the size appends.
  void InsertAt(INT_PTR i, const CArray* other) {
    if (i < 0 || i > GetSize() || !other) AfxThrowInvalidArgException();
    v_.insert(v_.begin() + i, other->v_.begin(), other->v_.end());
  }
  // Does not throw on a bad index but does nothing. The count is cut at the end: with 5 elements,
  // removing 10 from index 3 removes the last two.
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (i < 0 || i >= GetSize() || count <= 0) return;
    v_.erase(v_.begin() + i, v_.begin() + std::min(GetSize(), i + count));
  }

  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }
  friend bool operator==(const CArray&, const CArray&) = default;

 private:
  // The sign is tested before the cast, since -1 as a size_t would be a huge index.
  size_t At(INT_PTR i) const {
    if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
    return static_cast<size_t>(i);
  }
  std::vector<TYPE> v_;
};

// CList: a doubly linked list; a POSITION is an entry of it.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
  // Deriving from __POSITION lets a node's address serve as the POSITION. New nodes are
  // default-made and then assigned, so TYPE needs both operations.
  struct Node : __POSITION {
    Node* next = nullptr;
    Node* prev = nullptr;
    TYPE data{};
  };
  // Nothing checks that the position belongs to this list; the caller must pass one that does.
  static Node* N(POSITION p) { return static_cast<Node*>(p); }

 public:
  CList() = default;
  explicit CList(INT_PTR) {}
  // The list owns its nodes, and a memberwise copy would have two lists delete the same ones.
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() { RemoveAll(); }

  INT_PTR GetCount() const { return count_; }
  INT_PTR GetSize() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // The list must not be empty for the head and tail accessors, nor for RemoveHead and RemoveTail.
  TYPE& GetHead() { return head_->data; }
  const TYPE& GetHead() const { return head_->data; }
  TYPE& GetTail() { return tail_->data; }
  const TYPE& GetTail() const { return tail_->data; }
  POSITION GetHeadPosition() const { return head_; }
  POSITION GetTailPosition() const { return tail_; }

  // The entry at pos; pos moves to the next (previous) one, null at the end.
  TYPE& GetNext(POSITION& pos) {
    Node* n = N(pos);
    pos = n->next;
    return n->data;
  }
  const TYPE& GetNext(POSITION& pos) const {
    Node* n = N(pos);
    pos = n->next;
    return n->data;
  }
  TYPE& GetPrev(POSITION& pos) {
    Node* n = N(pos);
    pos = n->prev;
    return n->data;
  }
  const TYPE& GetPrev(POSITION& pos) const {
    Node* n = N(pos);
    pos = n->prev;
    return n->data;
  }
  TYPE& GetAt(POSITION pos) { return N(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return N(pos)->data; }
  void SetAt(POSITION pos, ARG_TYPE e) { N(pos)->data = e; }

  POSITION AddHead(ARG_TYPE e) { return InsertBefore(head_, e); }
  POSITION AddTail(ARG_TYPE e) { return InsertAfter(tail_, e); }
  void AddTail(const CList* other) {
    for (Node* n = other->head_; n; n = n->next) AddTail(n->data);
  }
  // Walks the other list backwards so its order survives: adding 1, 2 ahead of 3 gives 1, 2, 3.
  void AddHead(const CList* other) {
    for (Node* n = other->tail_; n; n = n->prev) AddHead(n->data);
  }
  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, ARG_TYPE e) {
    Node* at = N(pos);
    Node* n = new Node;
    n->data = e;
    n->next = at ? at : head_;
    // In an empty list both ends are null, so the new node gets no neighbours and Link makes it
    // head and tail.
    n->prev = n->next ? n->next->prev : tail_;
    Link(n);
    return n;
  }
  POSITION InsertAfter(POSITION pos, ARG_TYPE e) {
    Node* at = N(pos);
    Node* n = new Node;
    n->data = e;
    n->prev = at ? at : tail_;
    n->next = n->prev ? n->prev->next : head_;
    Link(n);
    return n;
  }
  TYPE RemoveHead() {
    // Copied out first, because RemoveAt deletes the node that holds it.
    TYPE e = head_->data;
    RemoveAt(head_);
    return e;
  }
  TYPE RemoveTail() {
    TYPE e = tail_->data;
    RemoveAt(tail_);
    return e;
  }
  // Joins the two neighbours; where one is missing, head_ or tail_ takes its place. A null
  // position does nothing. Stored pointers are not followed, so what they point to stays alive.
  void RemoveAt(POSITION pos) {
    Node* n = N(pos);
    if (!n) return;
    (n->prev ? n->prev->next : head_) = n->next;
    (n->next ? n->next->prev : tail_) = n->prev;
    --count_;
    delete n;
  }
  void RemoveAll() {
    while (head_) RemoveAt(head_);
  }

  // The first entry equal to value after `after` (from the head when null).
  POSITION Find(ARG_TYPE value, POSITION after = nullptr) const {
    for (Node* n = after ? N(after)->next : head_; n; n = n->next)
      if (n->data == value) return n;
    return nullptr;
  }
  // Counts from the head, so the cost grows with the index; null when the index is negative or
  // past the end.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0) return nullptr;
    Node* n = head_;
    while (n && index-- > 0) n = n->next;
    return n;
  }

 private:
  // Expects the node's next and prev to be set, and makes the neighbours, or the list's ends,
  // point back at it.
  void Link(Node* n) {
    (n->prev ? n->prev->next : head_) = n;
    (n->next ? n->next->prev : tail_) = n;
    ++count_;
  }
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  INT_PTR count_ = 0;
};

// Hash values of the map keys.
inline UINT HashKey(const char* key) {
  UINT h = 0;
  // Multiplies by 33 and adds the byte: "ab" gives 97 * 33 + 98 = 3299. The cast keeps bytes above
  // 0x7F positive whether or not char is signed. A null key hashes like an empty one, to 0.
  for (const char* p = key ? key : ""; *p; ++p) h = (h << 5) + h + static_cast<unsigned char>(*p);
  return h;
}
// Must agree with the const char* version: entries are hashed by their stored CString but looked
// up by const char*.
inline UINT HashKey(const CString& key) { return HashKey(key.GetString()); }
template <class K>
  requires(std::is_integral_v<K> || std::is_pointer_v<K>)
inline UINT HashKey(K key) {
  uintptr_t v;
  // The low bits of pointers are mostly equal through alignment and would crowd the buckets, so
  // they are dropped: 0x1230 becomes 0x123, bucket 2 of 17.
  if constexpr (std::is_pointer_v<K>)
    v = reinterpret_cast<uintptr_t>(key) >> 4;
  else
    v = static_cast<uintptr_t>(key);
  return static_cast<UINT>(v ^ (v >> 32));
}

// CMap: a hash table of keys and values.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
  struct Assoc : __POSITION {
    Assoc* next = nullptr;
    UINT hash = 0;
    KEY key{};
    VALUE value{};
  };

 public:
  explicit CMap(INT_PTR = 10) {}
  CMap(const CMap& other) { *this = other; }
  CMap& operator=(const CMap& other) {
    // Without this test, assigning a map to itself would empty it before the copy.
    if (this == &other) return *this;
    RemoveAll();
    InitHashTable(other.buckets_.empty() ? 17 : static_cast<UINT>(other.buckets_.size()));
    for (POSITION p = other.GetStartPosition(); p;) {
      KEY k;
      VALUE v;
      other.GetNextAssoc(p, k, v);
      SetAt(k, v);
    }
    return *this;
  }
  ~CMap() { RemoveAll(); }

  INT_PTR GetCount() const { return count_; }
  INT_PTR GetSize() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  UINT GetHashTableSize() const { return static_cast<UINT>(buckets_.size()); }
  // Sets the number of buckets; only while the map is empty.
  void InitHashTable(UINT size, BOOL = TRUE) {
    // Replacing the buckets under existing entries would lose them, hence the test. A size of 0
    // becomes 17, as the bucket index is a remainder by this size.
    if (count_ == 0) buckets_.assign(size ? size : 17, nullptr);
  }

  // Leaves value untouched when the key is missing.
  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    const Assoc* a = Find(key);
    if (!a) return FALSE;
    value = a->value;
    return TRUE;
  }
  BOOL LookupKey(ARG_KEY key, KEY& found) const {
    const Assoc* a = Find(key);
    if (!a) return FALSE;
    found = a->key;
    return TRUE;
  }
  // The value of the key, made (default) when missing.
  VALUE& operator[](ARG_KEY key) {
    // The table is made on first use, so an empty map may have no buckets; Find and RemoveKey test
    // for that before taking the remainder.
    if (buckets_.empty()) InitHashTable(17);
    if (Assoc* a = Find(key)) return a->value;
    auto* a = new Assoc;
    a->key = key;
    a->hash = HashKey(a->key);
    Assoc*& head = buckets_[a->hash % buckets_.size()];
    a->next = head;
    head = a;
    ++count_;
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
  BOOL RemoveKey(ARG_KEY key) {
    if (buckets_.empty()) return FALSE;
    UINT h = HashKey(key);
    // Follows the pointer that leads to each entry, so the first of a chain is unlinked in the
    // same way as a later one.
    for (Assoc** link = &buckets_[h % buckets_.size()]; *link; link = &(*link)->next) {
      if ((*link)->hash != h || !((*link)->key == key)) continue;
      Assoc* gone = *link;
      *link = gone->next;
      delete gone;
      --count_;
      return TRUE;
    }
    return FALSE;
  }
  // Deletes the entries but keeps the buckets, so the table size outlives it.
  void RemoveAll() {
    for (Assoc*& head : buckets_)
      while (head) {
        Assoc* gone = head;
        head = gone->next;
        delete gone;
      }
    count_ = 0;
  }

  POSITION GetStartPosition() const { return count_ ? FirstFrom(0) : nullptr; }
  // The entry at pos; pos moves to the next one (null after the last).
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    const Assoc* a = static_cast<const Assoc*>(pos);
    key = a->key;
    value = a->value;
    // At the end of a chain the walk goes on in the next bucket: hash 3299 of 17 buckets is in
    // bucket 1, so the search resumes at 2. The successor is found now, which is why the returned
    // entry may be removed.
    pos = a->next ? a->next : FirstFrom(a->hash % buckets_.size() + 1);
  }

  friend bool operator==(const CMap& a, const CMap& b) {
    if (a.count_ != b.count_) return false;
    // Keys are unique within a map, so equal counts and a match for each key of a suffice; bucket
    // counts and order do not matter.
    for (POSITION p = a.GetStartPosition(); p;) {
      KEY k;
      VALUE v, w;
      a.GetNextAssoc(p, k, v);
      if (!b.Lookup(k, w) || !(v == w)) return false;
    }
    return true;
  }

 private:
  const Assoc* Find(ARG_KEY key) const {
    if (buckets_.empty()) return nullptr;
    UINT h = HashKey(key);
    for (const Assoc* a = buckets_[h % buckets_.size()]; a; a = a->next)
      if (a->hash == h && a->key == key) return a;
    return nullptr;
  }
  Assoc* Find(ARG_KEY key) { return const_cast<Assoc*>(static_cast<const CMap*>(this)->Find(key)); }
  // Null when no filled bucket is left, also for a start just past the last one.
  POSITION FirstFrom(size_t bucket) const {
    for (; bucket < buckets_.size(); ++bucket)
      if (buckets_[bucket]) return const_cast<Assoc*>(buckets_[bucket]);
    return nullptr;
  }

  std::vector<Assoc*> buckets_;
  INT_PTR count_ = 0;
};

// The named collections.
class CStringArray : public CArray<CString, const char*> {
 public:
  using CArray::CArray;
};
using CPtrArray = CArray<void*, void*>;
using CObArray = CArray<CObject*, CObject*>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CWordArray = CArray<WORD, WORD>;
using CByteArray = CArray<BYTE, BYTE>;

class CObList : public CList<CObject*, CObject*> {
 public:
  using CList::CList;
};
class CPtrList : public CList<void*, void*> {
 public:
  using CList::CList;
};
class CStringList : public CList<CString, const char*> {
 public:
  using CList::CList;
};

class CMapStringToString : public CMap<CString, const char*, CString, const char*> {
 public:
  using CMap::CMap;
  // The constructor below would otherwise suppress the default one, which the using declaration
  // does not inherit.
  CMapStringToString() = default;
  CMapStringToString(std::initializer_list<std::pair<const char*, const char*>> items) {
    // A key given twice keeps its last value.
    for (auto& [k, v] : items) SetAt(k, v);
  }
};
using CMapStringToPtr = CMap<CString, const char*, void*, void*>;
using CMapStringToOb = CMap<CString, const char*, CObject*, CObject*>;
using CMapPtrToPtr = CMap<void*, void*, void*, void*>;
using CMapWordToPtr = CMap<WORD, WORD, void*, void*>;
using CMapPtrToWord = CMap<void*, void*, WORD, WORD>;
