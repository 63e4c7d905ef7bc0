#pragma once
// The process-wide manager of the series-creation engines. It keeps the
// table of decode words, the symbolic constants that definition files,
// series lists and the engines share.
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

class CSCEMan {
 public:
  CSCEMan();
  virtual ~CSCEMan();
  CSCEMan(const CSCEMan&) = delete;
  CSCEMan& operator=(const CSCEMan&) = delete;

  // Exact, case-sensitive lookup: 1 and `value` set, or 0.
  int GetDecodeInfo(const char* word, int& value) const;
  CMap<CString, const char*, int, int>* GetDecodeMap() { return &m_mapDecode; }

 private:
  CMap<CString, const char*, int, int> m_mapDecode;
  int m_bLoaded = 0;
};

// The instance, made on first use; each call is counted.
CSCEMan* GetSCEMan();
// Lowers the count and deletes the instance when it was 1 or less.
void ReleaseSCEMan();
