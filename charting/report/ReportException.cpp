/*
 * Hands the exception's text to a caller's buffer, cut to fit and zero-terminated, or to a message
 * box.
 */
#include "ReportException.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/app.h"

CCreateException::~CCreateException() = default;

BOOL CCreateException::GetErrorMessage(char* buffer, UINT size, UINT*) const {
  if (!buffer || size == 0) return FALSE;
  const std::size_t n = std::min<std::size_t>(size - 1, static_cast<std::size_t>(m_strText.GetLength()));
  std::memcpy(buffer, static_cast<const char*>(m_strText), n);
  buffer[n] = 0;
  // An empty text still leaves a terminated buffer but reports FALSE.
  return m_strText.IsEmpty() ? FALSE : TRUE;
}

int CCreateException::ReportError(UINT type, UINT) { return AfxMessageBox(m_strText, type); }
