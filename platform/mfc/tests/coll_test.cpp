/*
 * Checks the list, array and map collections through small worked sequences whose results can be
 * followed by hand. List and map walks share one pattern: a POSITION is fetched, each call hands
 * back an entry and moves the position on, and a null position ends the walk. The array tests
 * cover growth and shifting, then run each kind of element access against indexes outside the
 * array. Each test builds its own collections, so the tests share no state and may run in any
 * order.
 */
#include "platform/mfc/coll.h"
#include "platform/mfc/object.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<CString> Walk(const CStringList& list) {
  std::vector<CString> out;
  for (POSITION p = list.GetHeadPosition(); p;) out.push_back(list.GetNext(p));
  return out;
}

TEST(CList, PositionsSurviveRemovalOfOtherEntries) {
  CStringList list;
  POSITION a = list.AddTail("a");
  POSITION b = list.AddTail("b");
  POSITION c = list.AddTail("c");
  POSITION d = list.AddTail("d");
  list.RemoveAt(b);
  list.RemoveAt(d);
  EXPECT_EQ(list.GetAt(a), "a");
  EXPECT_EQ(list.GetAt(c), "c");
  list.InsertAfter(a, "a2");
  list.InsertBefore(a, "a0");
  list.AddHead("head");
  // After b and d are gone, a and c remain; a2 goes behind a, a0 before it, and head in front of
  // all.
  EXPECT_EQ(Walk(list), (std::vector<CString>{"head", "a0", "a", "a2", "c"}));
  EXPECT_EQ(list.GetAt(c), "c");
  EXPECT_EQ(list.GetCount(), 5);
  // Positions compare equal when they name the same entry: a2 stands at index 3, counting from 0.
  // Index 5 equals the count and gives null.
  EXPECT_EQ(list.Find("a2"), list.FindIndex(3));
  EXPECT_EQ(list.Find("zz"), nullptr);
  EXPECT_EQ(list.FindIndex(5), nullptr);
  EXPECT_EQ(list.RemoveHead(), "head");
  EXPECT_EQ(list.RemoveTail(), "c");
  // Removing during a walk: the position was moved on before the entry goes.
  for (POSITION p = list.GetHeadPosition(); p;) {
    POSITION here = p;
    if (list.GetNext(p) == "a") list.RemoveAt(here);
  }
  EXPECT_EQ(Walk(list), (std::vector<CString>{"a0", "a2"}));
  POSITION back = list.GetTailPosition();
  // GetPrev returns the entry it stood on and then steps back, so the position now names a0.
  EXPECT_EQ(list.GetPrev(back), "a2");
  EXPECT_EQ(list.GetAt(back), "a0");
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CList, PointerListsHoldObjects) {
  int x = 1, y = 2;
  CPtrList ptrs;
  ptrs.AddTail(&x);
  ptrs.AddHead(&y);
  EXPECT_EQ(ptrs.GetHead(), &y);
  EXPECT_EQ(ptrs.GetTail(), &x);
  CObList objects;
  EXPECT_TRUE(objects.IsEmpty());
}

TEST(CArray, GrowsInsertsAndRemoves) {
  CStringArray a;
  a.Add("x");
  // Growing from one element to index 3 fills the gap with empty strings: x, "", "", y.
  a.SetAtGrow(3, "y");
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[1], "");
  // Two copies go in at index 1: x, i, i, "", "", y. Removing three from the front then leaves "",
  // "", y.
  a.InsertAt(1, "i", 2);
  EXPECT_EQ(a.GetSize(), 6);
  a.RemoveAt(0, 3);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetAt(2), "y");
  // Removing past the end changes nothing here; the upper bound stays 2.
  a.RemoveAt(9);
  EXPECT_EQ(a.GetUpperBound(), 2);
  CDWordArray d;
  d.SetSize(2);
  d[1] = 7;
  CDWordArray copy;
  copy.Copy(d);
  EXPECT_EQ(copy.GetAt(1), 7u);
  CUIntArray u{1, 2};
  // Append returns the index of the first element added, which is the old size, 2.
  EXPECT_EQ(u.Append(CUIntArray{3}), 2);
  EXPECT_EQ(u.GetSize(), 3);
  CByteArray bytes;
  bytes.Add(0xFF);
  EXPECT_EQ(bytes.GetData()[0], 0xFF);
}

// Every way of reaching an element outside 0..count-1 throws the invalid
// argument exception and leaves the array as it was.
TEST(CArray, ElementsOutsideTheArrayThrowInvalidArgument) {
  using Reach = void (*)(CDWordArray&, INT_PTR);
  const struct {
    const char* name;
    Reach reach;
  } ways[] = {
      {"GetAt", [](CDWordArray& a, INT_PTR i) { (void)a.GetAt(i); }},
      {"const GetAt", [](CDWordArray& a, INT_PTR i) { (void)static_cast<const CDWordArray&>(a).GetAt(i); }},
      {"SetAt", [](CDWordArray& a, INT_PTR i) { a.SetAt(i, 9); }},
      {"ElementAt", [](CDWordArray& a, INT_PTR i) { a.ElementAt(i) = 9; }},
      {"operator[]", [](CDWordArray& a, INT_PTR i) { a[i] = 9; }},
      {"const operator[]", [](CDWordArray& a, INT_PTR i) { (void)static_cast<const CDWordArray&>(a)[i]; }},
  };
  for (int size : {0, 3}) {
    for (const auto& way : ways) {
      // Just below the range, just past it and well past it. For size 0 the second index is 0, so
      // even the first element is out of reach.
      for (INT_PTR index : {INT_PTR{-1}, static_cast<INT_PTR>(size), static_cast<INT_PTR>(size) + 5}) {
        SCOPED_TRACE(testing::Message() << way.name << " at " << index << " of " << size);
        CDWordArray a;
        // Filled with 1 to size; the writing cases use 9, so a stray write would show in the check
        // below.
        for (int i = 0; i < size; ++i) a.Add(static_cast<DWORD>(i + 1));
        bool thrown = false;
        try {
          way.reach(a, index);
        } catch (CInvalidArgException* e) {
          thrown = true;
          // The exception is caught by pointer, so the handler has to release it.
          e->Delete();
        }
        EXPECT_TRUE(thrown);
        ASSERT_EQ(a.GetSize(), size);
        for (int i = 0; i < size; ++i) EXPECT_EQ(a[i], static_cast<DWORD>(i + 1));
      }
    }
  }
  // The last element and the first are reached; growing and inserting at a
  // negative index throw too.
  CDWordArray a{4, 5, 6};
  EXPECT_EQ(a[0], 4u);
  EXPECT_EQ(a.GetAt(a.GetUpperBound()), 6u);
  // The unary plus turns each lambda into a plain function pointer, giving the list one element
  // type. The third case inserts the array into itself.
  for (auto grow : {+[](CDWordArray& b) { b.SetAtGrow(-1, 1); }, +[](CDWordArray& b) { b.InsertAt(-1, 1); },
                    +[](CDWordArray& b) { b.InsertAt(4, static_cast<const CDWordArray*>(&b)); }}) {
    bool thrown = false;
    try {
      grow(a);
    } catch (CInvalidArgException* e) {
      thrown = true;
      e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(a.GetSize(), 3);
  }
}

TEST(CMap, LooksUpRemovesAndWalks) {
  CMapStringToString m;
  for (int i = 0; i < 50; ++i) {
    CString k, v;
    k.Format("key%d", i);
    v.Format("value%d", i);
    m.SetAt(k, v);
  }
  // Replaces the value of an existing key, so the count stays at 50.
  m["key7"] = "seven";
  CString v;
  EXPECT_TRUE(m.Lookup("key7", v));
  EXPECT_EQ(v, "seven");
  EXPECT_FALSE(m.Lookup("KEY7", v)) << "keys are case-sensitive";
  EXPECT_EQ(m.GetCount(), 50);
  // Every entry is seen once, and the entry just returned may be removed.
  std::set<CString> seen;
  for (POSITION p = m.GetStartPosition(); p;) {
    CString key, value;
    m.GetNextAssoc(p, key, value);
    // insert reports false for a key already in the set, which would mean the walk returned an
    // entry twice.
    EXPECT_TRUE(seen.insert(key).second) << key.GetString();
    if (key.Right(1) == "3") m.RemoveKey(key);
  }
  EXPECT_EQ(seen.size(), 50u);
  // The keys ending in 3 are key3, key13, key23, key33 and key43, so five of the 50 are gone.
  EXPECT_EQ(m.GetCount(), 45);
  EXPECT_FALSE(m.RemoveKey("key3"));
  CMapStringToString copy = m;
  EXPECT_TRUE(copy == m);
  copy.RemoveAll();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.GetStartPosition(), nullptr);
  EXPECT_EQ((CMapStringToString{{"a", "1"}}), (CMapStringToString{{"a", "1"}}));
}

TEST(CMap, PointerAndWordKeys) {
  int a = 0, b = 0;
  CMapPtrToPtr pp;
  pp[&a] = &b;
  void* found = nullptr;
  EXPECT_TRUE(pp.Lookup(&a, found));
  EXPECT_EQ(found, &b);
  CMapWordToPtr wp;
  wp.SetAt(5, &a);
  EXPECT_TRUE(wp.Lookup(5, found));
  EXPECT_FALSE(wp.Lookup(6, found));
  // Values are stored as CString but passed in as const char*, the map's separate argument type.
  CMap<int, int, CString, const char*> custom;
  custom[3] = "three";
  EXPECT_EQ(custom[3], "three");
  CMapStringToPtr sp;
  sp["x"] = &a;
  EXPECT_EQ(sp["x"], &a);
}

}  // namespace
