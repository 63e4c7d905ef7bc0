#pragma once
// CObject and run-time class information.
//
// A class that says DECLARE_DYNAMIC(C) in its body and IMPLEMENT_DYNAMIC(C, Base)
// in one source file gets a CRuntimeClass with its name and base class, so
// that IsKindOf and DYNAMIC_DOWNCAST work. DECLARE_DYNCREATE/IMPLEMENT_DYNCREATE
// add a factory (CRuntimeClass::CreateObject, FromName), as document
// templates need to make documents, frames and views; DECLARE_SERIAL/
// IMPLEMENT_SERIAL add a schema number as well.
#include "platform/mfc/types.h"

class CObject;
class CArchive;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class; null when it has no factory.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // A class made with IMPLEMENT_DYNCREATE or IMPLEMENT_SERIAL by name; null if unknown.
  static CRuntimeClass* FromName(const char* className);
  static CObject* CreateObject(const char* className);
};

// Enters a class in the table that FromName searches.
struct CRuntimeClassRegistration {
  explicit CRuntimeClassRegistration(CRuntimeClass* cls);
  ~CRuntimeClassRegistration();
  CRuntimeClass* cls;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  virtual void Serialize(CArchive&) {}
  virtual BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                        \
 public:                                            \
  static CRuntimeClass class##cls;                  \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define QN_IMPLEMENT_RUNTIMECLASS(cls, base, schema, factory)                                      \
  CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), schema, factory,           \
                                   RUNTIME_CLASS(base)};                                           \
  CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) QN_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                                         \
  CObject* cls::CreateObject() { return new cls; }                            \
  QN_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, cls::CreateObject)             \
  static CRuntimeClassRegistration qn_runtime_class_##cls(RUNTIME_CLASS(cls));

#define IMPLEMENT_SERIAL(cls, base, schema)                                    \
  CObject* cls::CreateObject() { return new cls; }                            \
  QN_IMPLEMENT_RUNTIMECLASS(cls, base, schema, cls::CreateObject)             \
  static CRuntimeClassRegistration qn_runtime_class_##cls(RUNTIME_CLASS(cls));

// The object as a cls*, or null when it is not one.
template <class T>
T* QnDynamicDowncast(CRuntimeClass* cls, CObject* object) {
  return object && object->IsKindOf(cls) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(cls, object) QnDynamicDowncast<cls>(RUNTIME_CLASS(cls), object)
#define STATIC_DOWNCAST(cls, object) static_cast<cls*>(object)

// Exceptions thrown by the layer, as pointers (catch (CFileException* e)
// { ...; e->Delete(); }).
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  void Delete() { delete this; }
  virtual BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) const;
  // Shows the error text in a message box of the given type; when the
  // exception has no text, the string resource messageId (when not 0)
  // or a generic text. The answer of the box.
  virtual int ReportError(UINT type = 0x10 /* MB_ICONERROR */, UINT messageId = 0);
};

// An exception whose text is fixed by its class (a copy of at most 127
// bytes and the terminating zero).
class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  explicit CSimpleException(const char* message = nullptr);
  BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) const override;
  char m_szMessage[128] = {};
};

// An operation the object does not offer (a read-only view asked to change).
class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException();
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  CInvalidArgException();
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
};

class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none = 0,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);
  BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) const override;
  int m_cause;
  LONG m_lOsError;
  std::string m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none = 0, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, const char* fileName = nullptr);
  // A sentence naming the cause (and the file when known).
  BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) const override;
  int m_cause;
  std::string m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char* fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, const char* fileName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
// A window class, resource or other system object could not be made.
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
