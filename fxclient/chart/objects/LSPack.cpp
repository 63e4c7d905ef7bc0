/*
 * Keeps drawing objects in one list per kind, the kind being the low 12 bits of GetType. AddLS and
 * RemLS find the list through ListOf, and Clean, which the destructor also runs, deletes what is
 * still listed.
 */
#include "LSPack.h"

#include "DrawObj.h"
#include "SaveText.h"

CDOLSPack::~CDOLSPack() { Clean(); }

CDOLSPack& CDOLSPack::operator=(const CDOLSPack& other) {
  if (this == &other) return *this;
  for (int i = 0; i < kLists; ++i) {
    m_arrList[i].RemoveAll();
    for (INT_PTR k = 0; k < other.m_arrList[i].GetSize(); ++k) m_arrList[i].Add(other.m_arrList[i][k]);
  }
  return *this;
}

CArray<CDrawObj*, CDrawObj*>* CDOLSPack::GetList(int number) {
  return number >= 0 && number < kLists ? &m_arrList[number] : nullptr;
}

CArray<CDrawObj*, CDrawObj*>* CDOLSPack::ListOf(CDrawObj* study) {
  // A type of 0x1005 goes to list 5. A null study or a kind outside the lists gives null, so AddLS
  // then adds nothing and RemLS returns 0.
  return study ? GetList(static_cast<int>(study->GetType() & 0xFFF)) : nullptr;
}

void CDOLSPack::AddLS(CDrawObj* study) {
  if (CArray<CDrawObj*, CDrawObj*>* list = ListOf(study)) list->Add(study);
}

int CDOLSPack::RemLS(CDrawObj* study) {
  CArray<CDrawObj*, CDrawObj*>* list = ListOf(study);
  if (!list) return 0;
  for (INT_PTR i = 0; i < list->GetSize(); ++i)
    if ((*list)[i] == study) {
      // The object is unlinked but not deleted; it stays with the caller.
      list->RemoveAt(i);
      return 1;
    }
  return 0;
}

void CDOLSPack::Clean() {
  for (auto& list : m_arrList) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
    list.RemoveAll();
  }
}

std::string CDOLSPack::GetSaveLSInfo(void* gate, int indent) {
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  std::string text = tabs + GetSecStartStr("LSINFO") + ">\n";
  // Only kinds 2 to 29 are saved, in ascending order.
  for (int kind = 2; kind <= 29; ++kind)
    for (CDrawObj* study : m_arrList[kind]) text += study->GetSaveData(gate, indent + 1);
  return text + tabs + GetSecEndStr("LSINFO");
}
