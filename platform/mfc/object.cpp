/*
 * Keeps the table of runtime classes, which lets objects be created by class name, and gives the
 * exception classes their message texts. Registration objects add their class when constructed and
 * remove it when destroyed, under the same lock that FromName takes. The AfxThrow functions throw
 * heap objects by pointer, and GetErrorMessage later copies the text into the caller's buffer.
 */
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/mfc/object.h"
#include "platform/mfc/cstring.h"

// The root has no base, which ends the walk in IsDerivedFrom, and no factory, so CreateObject on
// it returns null.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

namespace {

// The lock guards the vector; the class pointers in it are not owned.
struct ClassTable {
  std::mutex lock;
  std::vector<CRuntimeClass*> classes;
};

ClassTable& Classes() {
  // The table is deliberately not deleted, so registrations destroyed late at exit can still lock
  // it.
  static ClassTable* table = new ClassTable;  // used from static constructors of any library
  return *table;
}

}  // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // A class counts as derived from itself; a null base matches nothing.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  ClassTable& t = Classes();
  std::lock_guard guard(t.lock);
  // The search runs newest first: if two classes share a name, the later one is found until it is
  // unregistered, then the earlier one again.
  for (auto it = t.classes.rbegin(); it != t.classes.rend(); ++it)
    if (std::strcmp((*it)->m_lpszClassName, className) == 0) return *it;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  // FromName has released the lock by the time the factory runs, so a factory may itself look up
  // or register classes.
  CRuntimeClass* cls = FromName(className);
  return cls ? cls->CreateObject() : nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(CRuntimeClass* c) : cls(c) {
  ClassTable& t = Classes();
  std::lock_guard guard(t.lock);
  t.classes.push_back(c);
}

CRuntimeClassRegistration::~CRuntimeClassRegistration() {
  ClassTable& t = Classes();
  std::lock_guard guard(t.lock);
  // Entries go by address, not by name, so another class of the same name stays registered.
  std::erase(t.classes, cls);
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)

namespace {

BOOL CopyMessage(const std::string& text, char* buffer, UINT size) {
  if (!buffer || size == 0) return FALSE;
  // A message that is too long is cut and still terminated, and the result is TRUE all the same:
  // "file error" in a buffer of 5 becomes "file".
  std::snprintf(buffer, size, "%s", text.c_str());
  return TRUE;
}

}  // namespace

BOOL CException::GetErrorMessage(char* buffer, UINT size, UINT*) const {
  return CopyMessage("An unknown error has occurred.", buffer, size);
}

CSimpleException::CSimpleException(const char* message) {
  if (message) std::snprintf(m_szMessage, sizeof m_szMessage, "%s", message);
}

BOOL CSimpleException::GetErrorMessage(char* buffer, UINT size, UINT*) const {
  // The qualified call skips virtual dispatch, which would come straight back to this override.
  if (m_szMessage[0] == 0) return CException::GetErrorMessage(buffer, size);
  return CopyMessage(m_szMessage, buffer, size);
}

CNotSupportedException::CNotSupportedException() : CSimpleException("An unsupported operation was attempted.") {}

CInvalidArgException::CInvalidArgException() : CSimpleException("An invalid argument was encountered.") {}

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName ? fileName : "") {}

BOOL CFileException::GetErrorMessage(char* buffer, UINT size, UINT*) const {
  // A positive m_lOsError is read as an errno value; zero or a negative one gives the general
  // text. A stored file name goes in front, as in "a.txt: file error".
  std::string text = m_lOsError > 0 ? std::strerror(static_cast<int>(m_lOsError)) : "file error";
  if (!m_strFileName.empty()) text = m_strFileName + ": " + text;
  return CopyMessage(text, buffer, size);
}

CArchiveException::CArchiveException(int cause, const char* fileName)
    : m_cause(cause), m_strFileName(fileName ? fileName : "") {}

BOOL CArchiveException::GetErrorMessage(char* buffer, UINT size, UINT*) const {
  // The cause is the index, so the order of these texts must follow the cause numbers: 3 gives the
  // unexpected end of file. A cause outside the table gets entry 1.
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unknown error occurred while accessing the file.",
      "An attempt was made to write to a file opened for reading.",
      "An unexpected end of file was encountered.",
      "An attempt was made to read from a file opened for writing.",
      "The file has an invalid format.",
      "The file holds an unexpected object.",
      "The file holds an object with an unexpected schema.",
  };
  std::string text = m_cause >= 0 && m_cause < int(std::size(kTexts)) ? kTexts[m_cause] : kTexts[1];
  if (!m_strFileName.empty()) text = m_strFileName + ": " + text;
  return CopyMessage(text, buffer, size);
}

void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
  // Handlers must catch a pointer, and the object needs deleting once handled.
  throw new CFileException(cause, osError, fileName);
}

void AfxThrowArchiveException(int cause, const char* fileName) { throw new CArchiveException(cause, fileName); }

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowResourceException() { throw new CResourceException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
