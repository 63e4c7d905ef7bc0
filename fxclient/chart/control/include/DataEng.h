#pragma once
// The data engine of one chart window: the objects that process data, in
// seven lists by series kind (0-5 the panel series, 4 also the non-time
// series, 6 objects attached to a target), and the broadcasts of range
// changes and real-time updates to them.
#include "platform/mfc/coll.h"

class CDrawObj;
class CGateWnd;

class CDataEng {
 public:
  static constexpr int kLists = 7;
  explicit CDataEng(CGateWnd* gate) : m_pGate(gate) {}
  virtual ~CDataEng();
  CDataEng(const CDataEng&) = delete;
  CDataEng& operator=(const CDataEng&) = delete;

  // The position in list `kind`, -1 when absent or for a kind above 6.
  int IndexOf(int kind, CDrawObj* obj) const;
  // Appends once; nothing for a kind outside 0-6.
  void Add(int kind, CDrawObj* obj);
  // 1 when removed.
  int Remove(int kind, CDrawObj* obj);
  // Removes the object from every list.
  void RemoveAll(CDrawObj* obj);
  // Real time: each object's ProcNextData(a, b, c); otherwise, unless
  // skipped, its ProcData(a, b, c). toTargets selects list 6, else lists
  // 0-5. An engine failure ends that object's call only.
  void Broadcast(int realTime, int toTargets, int a, int b, int c, int skip);
  // Empties the lists (the objects are not deleted).
  void Reset();
  const CArray<CDrawObj*, CDrawObj*>& List(int kind) const { return m_arrList[kind]; }

  CGateWnd* m_pGate;

 private:
  CArray<CDrawObj*, CDrawObj*> m_arrList[kLists];
};
