#pragma once
// The line studies attached to one series, in 32 lists numbered by the low
// 12 bits of each study's type word, each in the order added. The pack owns
// its studies; codes above 31 have no list.
#include <string>

#include "platform/mfc/coll.h"

class CDrawObj;

class CDOLSPack {
 public:
  static constexpr int kLists = 32;
  CDOLSPack() = default;
  virtual ~CDOLSPack();
  // Shares the other pack's studies: its own lists are emptied without
  // deleting their studies.
  virtual CDOLSPack& operator=(const CDOLSPack& other);
  CDOLSPack(const CDOLSPack&) = delete;

  void AddLS(CDrawObj* study);
  // Takes out the first occurrence without deleting it: 1, or 0 when the
  // study is not there or its code has no list.
  int RemLS(CDrawObj* study);
  // Deletes every study and empties every list.
  void Clean();
  // The list of a number 0-31, null for any other.
  CArray<CDrawObj*, CDrawObj*>* GetList(int number);
  // The "LSINFO" element at `indent` tabs with the save texts of the
  // studies of lists 2 to 29, list by list; written even when empty.
  std::string GetSaveLSInfo(void* gate, int indent);
  // The list a study belongs to (null when its code has none).
  CArray<CDrawObj*, CDrawObj*>* ListOf(CDrawObj* study);

 private:
  CArray<CDrawObj*, CDrawObj*> m_arrList[kLists];
};
