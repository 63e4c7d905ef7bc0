#include "KVPTokenizer.h"

#include <cstdlib>
#include <cstring>

CTokenizer::CTokenizer(char* text, const char* delimiters) : m_pPos(text), m_pDelims(delimiters), m_pStart(text) {}

int CTokenizer::NextToken(CString& out) {
  if (!m_pPos) return 0;
  const size_t n = m_pDelims ? std::strcspn(m_pPos, m_pDelims) : std::strlen(m_pPos);
  const size_t length = std::strlen(m_pPos);
  if (n < length) {
    Lock();
    m_chSaved = m_pPos[n];
    m_pPos[n] = '\0';
    out = m_pPos;
    m_pPos[n] = m_chSaved;
    ++m_nTokens;
    m_pPos += n + 1;
    Unlock();
  } else {
    out = m_pPos;
    m_pPos = nullptr;
  }
  return 1;
}

int CTokenizer::NextInt(int* out) {
  CString token;
  if (!NextToken(token)) return 0;
  if (out) *out = std::atoi(token.GetString());
  return 1;
}

int CTokenizer::NextDouble(double* out) {
  CString token;
  if (!NextToken(token)) return 0;
  if (out) *out = std::strtod(token.GetString(), nullptr);
  return 1;
}
