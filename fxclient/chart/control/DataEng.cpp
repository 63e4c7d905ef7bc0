/*
 * Keeps lists of drawing objects by kind and passes data on to those that implement IDataProc. An
 * object can stand in several lists but only once in each. The lists hold plain pointers and
 * delete nothing, so an object must leave through RemoveAll before it is freed, or Broadcast would
 * touch dead memory.
 */
#include "DataEng.h"

#include "Series.h"

CDataEng::~CDataEng() { Reset(); }

int CDataEng::IndexOf(int kind, CDrawObj* obj) const {
  if (kind < 0 || kind >= kLists) return -1;
  for (INT_PTR i = 0; i < m_arrList[kind].GetSize(); ++i)
    if (m_arrList[kind][i] == obj) return static_cast<int>(i);
  return -1;
}

void CDataEng::Add(int kind, CDrawObj* obj) {
  if (!obj || kind < 0 || kind >= kLists || IndexOf(kind, obj) >= 0) return;
  m_arrList[kind].Add(obj);
}

int CDataEng::Remove(int kind, CDrawObj* obj) {
  const int at = IndexOf(kind, obj);
  if (at < 0) return 0;
  m_arrList[kind].RemoveAt(at);
  return 1;
}

void CDataEng::RemoveAll(CDrawObj* obj) {
  for (int kind = 0; kind < kLists; ++kind) Remove(kind, obj);
}

void CDataEng::Broadcast(int realTime, int toTargets, int a, int b, int c, int skip) {
  if (!realTime && skip) return;
  // One call reaches either lists 0 to 5 or list 6, never both.
  const int from = toTargets ? 6 : 0, to = toTargets ? 6 : 5;
  for (int kind = from; kind <= to; ++kind) {
    // A copy: an engine may change the lists while it computes.
    const CArray<CDrawObj*, CDrawObj*> objects = m_arrList[kind];
    for (CDrawObj* obj : objects) {
      auto* proc = dynamic_cast<IDataProc*>(obj);
      if (!proc) continue;
      try {
        if (realTime) proc->ProcNextData(a, b, c);
        else proc->ProcData(a, b, c);
      } catch (...) {
        // The series keeps its earlier data; the chart goes on.
      }
    }
  }
}

void CDataEng::Reset() {
  for (auto& list : m_arrList) list.RemoveAll();
}
