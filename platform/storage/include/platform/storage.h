#pragma once
// Structured storage: compound files that hold named storages (folders)
// and streams (byte files), for the screen state files and screen groups.
//
// The files are real OLE2 compound files, so a state file written here
// opens in any reader of the format and one written elsewhere opens here.
// A file is read whole into memory when it is opened; every change stays
// in memory until the root storage is committed (or, when it was not
// opened transacted, released with changes), and a commit writes the whole
// file anew beside the old one and renames it over it: a crash or a full
// disk leaves the old file, never a torn one.
//
// A root storage opened for writing, or with STGM_SHARE_EXCLUSIVE, holds
// the file exclusively: a second open, in this process or another, fails
// with STG_E_SHAREVIOLATION until the first is released. Readers that
// allow others to read share the file with each other.
//
// Element names compare without regard to the letter case, as the format
// has them; they are at most 31 characters and hold none of '\', '/',
// ':' and '!'. File names are Windows paths in Shift-JIS (see
// platform/path.h), handed over as UTF-16 as the system passes them.
#include <cstdint>

#include "platform/com/com.h"

struct ULARGE_INTEGER {
  ULONGLONG QuadPart = 0;
};
struct LARGE_INTEGER {
  LONGLONG QuadPart = 0;
};

constexpr DWORD STGM_READ = 0x0, STGM_WRITE = 0x1, STGM_READWRITE = 0x2, STGM_SHARE_DENY_NONE = 0x40,
                STGM_SHARE_DENY_READ = 0x30, STGM_SHARE_DENY_WRITE = 0x20, STGM_SHARE_EXCLUSIVE = 0x10,
                STGM_DIRECT = 0x0, STGM_TRANSACTED = 0x10000, STGM_FAILIFTHERE = 0x0, STGM_CREATE = 0x1000;
constexpr DWORD STGC_DEFAULT = 0, STGC_OVERWRITE = 1, STGC_ONLYIFCURRENT = 2;
constexpr DWORD STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STORAGE = 1, STGTY_STREAM = 2;
constexpr DWORD STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2;

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u),
                  STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u),
                  STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u),
                  STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u),
                  STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u),
                  STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du),
                  STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu),
                  STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020u),
                  STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u),
                  STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u),
                  STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu),
                  STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FFu),
                  STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);

// What Stat tells of an element. pwcsName is allocated with CoTaskMemAlloc
// (the caller frees it with CoTaskMemFree) unless STATFLAG_NONAME was given.
struct STATSTG {
  OLECHAR* pwcsName = nullptr;
  DWORD type = 0;
  ULARGE_INTEGER cbSize;
  FILETIME mtime, ctime, atime;
  DWORD grfMode = 0;
  DWORD grfLocksSupported = 0;
  CLSID clsid;
  DWORD grfStateBits = 0;
  DWORD reserved = 0;
};

extern const IID IID_ISequentialStream;
extern const IID IID_IStream;
extern const IID IID_IStorage;

struct ISequentialStream : IUnknown {
  // Reads up to `count` bytes; fewer at the end of the stream (S_OK).
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
  // Writes at the position, growing the stream; STG_E_ACCESSDENIED when
  // the stream was opened for reading.
  virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
};

struct IStream : ISequentialStream {
  // A position before the start is STG_E_INVALIDFUNCTION; one past the
  // end is allowed (a later write fills the gap with zeros).
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
};

struct IStorage : IUnknown {
  // STGM_CREATE replaces an element of that name; without it an existing
  // element is STG_E_FILEALREADYEXISTS. The reserved arguments are 0.
  virtual HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                               IStream** stream) = 0;
  // STG_E_FILENOTFOUND when there is no stream of that name.
  virtual HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                             IStream** stream) = 0;
  virtual HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                IStorage** storage) = 0;
  virtual HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, OLECHAR** exclude,
                              DWORD reserved, IStorage** storage) = 0;
  virtual HRESULT DestroyElement(const OLECHAR* name) = 0;
  // On the root storage: writes the file (see above); on a storage inside
  // it nothing is left to do in direct mode.
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
};

// A new compound file, held exclusively. With STGM_CREATE an existing file
// is replaced, but only at the first commit: until then it stays as it
// was. A file that does not exist yet is written at once, empty.
HRESULT StgCreateDocfile(const OLECHAR* name, DWORD mode, DWORD reserved, IStorage** storage);
// Opens a compound file. STG_E_FILENOTFOUND when it does not exist,
// STG_E_SHAREVIOLATION when another holder has it, STG_E_FILEALREADYEXISTS
// (the format's answer for a file that is no compound file) when it is
// damaged or of another kind.
HRESULT StgOpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, OLECHAR** exclude, DWORD reserved,
                       IStorage** storage);

// Objects that save themselves into a storage.
extern const IID IID_IPersist;
extern const IID IID_IPersistStorage;
extern const IID IID_IPersistStreamInit;

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

struct IPersistStorage : IPersist {
  // S_OK when the object changed since it was last saved or loaded.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* storage) = 0;
  virtual HRESULT Load(IStorage* storage) = 0;
  virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
  virtual HRESULT SaveCompleted(IStorage* storage) = 0;
  virtual HRESULT HandsOffStorage() = 0;
};

// An object that saves itself into a stream.
struct IPersistStreamInit : IPersist {
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
  virtual HRESULT InitNew() = 0;
};
