#pragma once
// Cuts a writable text into tokens at any of a set of delimiters, empty
// tokens included; neither the text nor the delimiters are copied.
#include "KVPLayout.h"
#include "platform/mfc/sync.h"

class KVP_EXPORT CTokenizer : public CCriticalSection {
 public:
  CTokenizer(char* text, const char* delimiters);
  // 1 when a token was delivered, 0 when the text is used up.
  int NextToken(CString& out);
  int NextInt(int* out);
  int NextDouble(double* out);

 private:
  char m_chSaved = 0;
  int m_nTokens = 0;
  char* m_pPos;
  const char* m_pDelims;
  char* m_pStart;
};
