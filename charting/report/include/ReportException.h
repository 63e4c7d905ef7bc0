#pragma once
// The exception of report objects that cannot be built: it carries the text
// the catcher shows (with an error icon) before the report closes.
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"

class CCreateException : public CException {
 public:
  explicit CCreateException(const char* text) : m_strText(text ? text : "") {}
  ~CCreateException() override;
  // Copies at most size bytes (terminator included); FALSE for an empty text.
  BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) const override;
  // The text in a message box of the given type; a fallback message id shows
  // the same text.
  int ReportError(UINT type = 0x10, UINT messageId = 0) override;
  const CString& GetText() const { return m_strText; }

 private:
  CString m_strText;
};
