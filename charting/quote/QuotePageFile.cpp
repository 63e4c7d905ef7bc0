// Page files (".pag") and template files (".tpl"): one archive stream each,
// a version tag, the page settings and, for a page, its rows. The writer
// writes "VER_1_3"; the reader takes "VER_1_0" to "VER_1_3".
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "QNLog.h"
#include "QnCommonData.h"
#include "QuoteModel.h"
#include "QuoteModelPrivate.h"
#include "platform/mfc/app.h"
#include "platform/mfc/archivefile.h"
#include "platform/path.h"

IMPLEMENT_DYNCREATE(CQuotePage, CObject)

namespace {

// The fewest bytes one stored entry takes, so that a stored count can be
// checked against what is left of the file before a list is resized.
constexpr ULONGLONG kMinFont = 1 + 1 + 8 + 4 * 4;
// An empty string still takes one byte for its length and an int takes four, which gives one
// string and five ints here.
constexpr ULONGLONG kMinColor = 1 + 5 * 4;
constexpr ULONGLONG kMinSortKey = 1 + 4;
// Comes to 31 bytes: the row's own fields and the four bytes of its cell count, with no cells at
// all.
constexpr ULONGLONG kMinRow = 4 + 8 + 1 + 1 + 4 + 4 + 1 + 4 + 4;
constexpr ULONGLONG kMinParam = 1 + 1;
// The least size depends on the version, as older files hold fewer fields: 102 bytes for version
// 0, 106 for version 1 with its parameter count, and 118 from version 2, which adds two cell ints
// and the alert's mail flag. A field added to ReadCell belongs here as well; a minimum set too
// high would refuse good files.
ULONGLONG MinCell(int version) {
  ULONGLONG ints = version >= 2 ? 9 : 7;
  ULONGLONG alert = version >= 2 ? 50 : 46;
  ULONGLONG params = version >= 1 ? 4 : 0;
  return 3 + 4 + ints * 4 + 21 + alert + params;
}

// A stored count, refused when it is negative or when that many entries
// cannot fit in what is left of the stream.
size_t ReadCountOf(CArchive& ar, ULONGLONG entryBytes) {
  // The product is taken in 64 bits, so a huge count cannot wrap round to a small one. A count of
  // 1000 rows needs at least 31000 bytes left; with fewer the exception is thrown before any
  // memory is asked for, and PageSerialize turns it into a failed read.
  int count = 0;
  ar >> count;
  if (count < 0 || ULONGLONG(count) * entryBytes > ar.GetBytesLeft())
    AfxThrowArchiveException(CArchiveException::badIndex);
  return size_t(count);
}

// The order of the fields is the file format. ReadSettings takes them in the same order and
// without looking at the version, so a field added, dropped or moved here makes existing files
// unreadable.
void WriteSettings(CArchive& ar, const QuotePageInfo& p) {
  ar << p.name;
  for (int v : {p.highlightChanges, p.allowMultiUpdate, p.autoBlankRow, p.rowNumbers, p.upperCase, p.useFractions,
                p.captionStyle, p.highlightSeconds, p.frozenColumns, p.gridLineType, p.gridHorizontal,
                p.gridVertical, p.gridFine, p.gridColor})
    ar << v;
  ar << int(p.fonts.size());
  for (const QuoteFontInfo& f : p.fonts)
    ar << f.role << f.faceName << f.size << f.bold << f.italic << f.strikeOut << f.underline;
  ar << int(p.colors.size());
  for (const QuoteColorInfo& c : p.colors)
    ar << c.role << c.hasBackground << c.textColor << c.backColor << c.defaultTextColor << c.defaultBackColor;
  ar << p.sort.keepSorted << p.sort.intervalSeconds << int(p.sort.keys.size());
  for (const QuoteSortKey& k : p.sort.keys) ar << k.caption << k.ascending;
  // No count is stored for these, so the number of extra values is itself part of the format.
  for (int v : p.extraValues) ar << v;
}

// Live state such as the indicator and series pointers is left out; ReadRows and ReadCell reset it
// on loading.
void WriteRows(CArchive& ar, const std::vector<QuoteRowInfo>& rows) {
  ar << int(rows.size());
  for (const QuoteRowInfo& r : rows) {
    ar << r.invalidSymbol << r.rowHeight << r.symbol << r.symbolName << r.periodType << r.periodCount << r.lastDate
       << r.daybackCount;
    ar << int(r.cells.size());
    for (const QuoteCellInfo& c : r.cells) {
      ar << c.kind << c.key << c.caption << c.columnNo;
      ar << c.updateEveryTick << c.visible << c.cellType << c.align << c.textColor << c.backColor << c.customColors
         << c.decimals << c.useSeparator;
      ar << c.separator << c.dateTimeFormat << c.dateTimeMark << c.useCurrency << c.currency << c.columnWidth
         << c.extraText1 << c.extraText2;
      const QuoteAlertInfo& a = c.alert;
      ar << a.enabled << a.sendMail << a.upLevel << a.downLevel << a.upTextColor << a.upBackColor << a.downTextColor
         << a.downBackColor << a.upAlarm << a.downAlarm << a.upWaveFile << a.downWaveFile;
      ar << int(c.params.size());
      for (const QuoteIndiParam& q : c.params) ar << q.name << q.value;
    }
  }
}

// Pointers to the members let one loop read the ints; their order has to match the list in
// WriteSettings.
void ReadSettings(CArchive& ar, QuotePageInfo& p) {
  ar >> p.name;
  for (int* v : {&p.highlightChanges, &p.allowMultiUpdate, &p.autoBlankRow, &p.rowNumbers, &p.upperCase,
                 &p.useFractions, &p.captionStyle, &p.highlightSeconds, &p.frozenColumns, &p.gridLineType,
                 &p.gridHorizontal, &p.gridVertical, &p.gridFine, &p.gridColor})
    ar >> *v;
  p.fonts.resize(ReadCountOf(ar, kMinFont));
  for (QuoteFontInfo& f : p.fonts) ar >> f.role >> f.faceName >> f.size >> f.bold >> f.italic >> f.strikeOut >> f.underline;
  p.colors.resize(ReadCountOf(ar, kMinColor));
  for (QuoteColorInfo& c : p.colors)
    ar >> c.role >> c.hasBackground >> c.textColor >> c.backColor >> c.defaultTextColor >> c.defaultBackColor;
  ar >> p.sort.keepSorted >> p.sort.intervalSeconds;
  p.sort.keys.resize(ReadCountOf(ar, kMinSortKey));
  for (QuoteSortKey& k : p.sort.keys) ar >> k.caption >> k.ascending;
  for (int& v : p.extraValues) ar >> v;
}

void ReadCell(CArchive& ar, QuoteCellInfo& c, int version) {
  // The list being filled may start as a copy of the caller's rows, and resizing keeps its old
  // cells, so a pointer left from them has to be cleared.
  c.indicator = nullptr;
  ar >> c.kind >> c.key >> c.caption >> c.columnNo;
  // The version tests follow the order of the stream: each one skips fields that an older file
  // does not contain, and reading them anyway would shift everything after them.
  if (version >= 2) ar >> c.updateEveryTick >> c.visible;
  ar >> c.cellType >> c.align >> c.textColor >> c.backColor >> c.customColors >> c.decimals >> c.useSeparator;
  ar >> c.separator >> c.dateTimeFormat >> c.dateTimeMark >> c.useCurrency >> c.currency >> c.columnWidth >>
      c.extraText1 >> c.extraText2;
  QuoteAlertInfo& a = c.alert;
  ar >> a.enabled;
  if (version >= 2) ar >> a.sendMail;
  ar >> a.upLevel >> a.downLevel >> a.upTextColor >> a.upBackColor >> a.downTextColor >> a.downBackColor >>
      a.upAlarm >> a.downAlarm >> a.upWaveFile >> a.downWaveFile;
  if (version >= 1) {
    c.params.resize(ReadCountOf(ar, kMinParam));
    for (QuoteIndiParam& q : c.params) ar >> q.name >> q.value;
  }
  if (version < 2) {
    // Files older than version 2 do not say whether a cell is visible, so it is shown, and no
    // alert mail is sent.
    c.visible = 1;
    a.sendMail = 0;
  }
}

void ReadRows(CArchive& ar, std::vector<QuoteRowInfo>& rows, int version) {
  rows.resize(ReadCountOf(ar, kMinRow));
  for (QuoteRowInfo& r : rows) {
    ar >> r.invalidSymbol >> r.rowHeight >> r.symbol >> r.symbolName >> r.periodType >> r.periodCount >> r.lastDate >>
        r.daybackCount;
    // These are not in the file. They are reset so that a loaded row does not carry on the live
    // connection of the row it was copied over.
    r.managerKey = -1.0;
    r.series = nullptr;
    if (version >= 2) r.interestKey = -1;
    r.cells.resize(ReadCountOf(ar, MinCell(version)));
    for (QuoteCellInfo& c : r.cells) ReadCell(ar, c, version);
  }
}

// The exception is only shown; deleting it or passing it on stays with the caller.
void ShowArchiveError(CException* e) {
  char text[512] = "";
  e->GetErrorMessage(text, sizeof text);
  AfxMessageBox(text, MB_OK);
}

// Any kind other than the template kind is treated as a page, both for the extension and for
// whether rows are stored.
bool IsTemplate(const CString& kind) { return kind == kQuoteTemplateKind; }
const char* Extension(const CString& kind) { return IsTemplate(kind) ? ".tpl" : ".pag"; }

}  // namespace

// The tag must match exactly: "VER_1_2" gives 2, and a tag outside the four known ones gives -1,
// which PageSerialize takes as a failed read.
int QuoteVersionOf(const CString& tag) {
  for (int v = 0; v < 4; ++v) {
    CString known;
    known.Format("VER_1_%d", v);
    if (tag == known) return v;
  }
  return -1;
}

// One function serves both directions, chosen by the archive, which is why page and rows are not
// const even for saving. A template carries no rows, so loading one leaves the caller's rows
// alone.
BOOL CQuotePage::PageSerialize(CArchive& ar, QuotePageInfo& page, std::vector<QuoteRowInfo>& rows,
                               const CString& kind) {
  try {
    if (ar.IsStoring()) {
      ar << CString(kQuoteVersionTag);
      WriteSettings(ar, page);
      if (!IsTemplate(kind)) WriteRows(ar, rows);
      return TRUE;
    }
    CString tag;
    ar >> tag;
    int version = QuoteVersionOf(tag);
    // An unknown tag is no page of ours: the read fails rather than pass the
    // caller's defaults off as what the file holds.
    if (version < 0) return FALSE;
    // Read into copies, so that damaged input leaves the caller's rows as
    // they were.
    QuotePageInfo readPage = page;
    ReadSettings(ar, readPage);
    if (!IsTemplate(kind)) {
      std::vector<QuoteRowInfo> readRows = rows;
      ReadRows(ar, readRows, version);
      // The caller's data is replaced only here and just below, after settings and rows have both
      // been read to the end.
      rows = std::move(readRows);
    }
    page = std::move(readPage);
    return TRUE;
  } catch (CArchiveException* e) {
    // MFC throws these as pointers, so each handler has to delete its exception once the message
    // is shown.
    ShowArchiveError(e);
    e->Delete();
  } catch (CFileException* e) {
    ShowArchiveError(e);
    e->Delete();
  }
  // After an exception while loading, the page falls back to the defaults; the rows keep what they
  // held.
  if (ar.IsLoading()) page = MakeDefaultPageInfo();
  return FALSE;
}

// The path ends with a separator, so names and patterns are appended directly.
CString CQuotePage::Folder() { return CString(FnGetCommonData("OVPATH_HOME")) + "\\user\\"; }

CString CQuotePage::FilePath(const CString& kind, const CString& name) {
  return Folder() + name + Extension(kind);
}

// Mode 0 collects the names of the kind and returns how many there are; mode 1 renames and mode 2
// deletes the file called `name`, returning 1 on success and 0 on failure or when it is not found.
int CQuotePage::FindPages(int mode, const CString& kind, const CString& name, const CString& newName,
                          CStringArray& names) {
  names.RemoveAll();
  if (mode == 1 && !IsStorableQuoteName(newName)) return 0;
  auto finder = std::make_unique<CFileFind>();
  const CString extension = Extension(kind);
  int result = 0;
  BOOL more = finder->FindFile(Folder() + "*.*");
  while (more) {
    // FindNextFile tells whether more files follow the one it just fetched, so the last file is
    // still handled although `more` is already false.
    more = finder->FindNextFile();
    if (finder->IsDots() || finder->IsDirectory()) continue;
    CString file = finder->GetFileName();
    // The length test drops a file that is nothing but an extension, which would give an empty
    // page name.
    if (file.GetLength() <= 4 || file.Right(4) != extension) continue;
    CString base = file.Left(file.GetLength() - 4);
    if (mode == 0) {
      names.Add(base);
      continue;
    }
    if (base != name) continue;
    if (mode == 2) {
      try {
        CFile::Remove(finder->GetFilePath());
        result = 1;
      } catch (CFileException* e) {
        e->Delete();
        result = 0;
      }
      break;
    }
    if (mode == 1) {
      // The file system would replace an existing file; a rename onto a
      // saved name must fail instead, as it does on the system's own disks.
      std::string from = platform::NativePath(finder->GetFilePath().str());
      std::string to = platform::NativePath((Folder() + newName + extension).str());
      // A new name that differs only in letter case names this same file,
      // which the path layer's folding would find; it gets the literal name.
      if (newName != name && newName.CompareNoCase(name) == 0)
        to = platform::JoinPath(platform::NativePath(Folder().str()), (newName + extension).str());
      // With RENAME_NOREPLACE the kernel checks for the target and renames in one step, so a file
      // that appears in between is not overwritten either.
      result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 1 : 0;
      if (!result) {
        CString text;
        // errno still belongs to the failed rename here; a call put in between could change it.
        text.Format("Page rename fail.\r\n%s", std::strerror(errno));
        FShowStrMsg("", 0x40, text.str(), "");
      }
      break;
    }
  }
  finder->Close();
  return mode == 0 ? int(names.GetSize()) : result;
}

BOOL CQuotePage::LoadQuote(const CString& kind, const CString& name, QuotePageInfo& page,
                           std::vector<QuoteRowInfo>& rows) {
  // The defaults are set first, so an early return leaves a usable page rather than the caller's
  // previous one.
  page = MakeDefaultPageInfo();
  if (name.IsEmpty() || !IsStorableQuoteName(name)) return FALSE;
  CFile file;
  if (!file.Open(FilePath(kind, name), CFile::modeRead | CFile::typeBinary)) return FALSE;
  page.name = name;
  CArchive ar(&file, CArchive::load, 4096);
  BOOL ok = PageSerialize(ar, page, rows, kind);
  // The archive works on the file, so it is closed before it.
  ar.Close();
  file.Close();
  // An unknown version tag makes PageSerialize return without resetting the page, which by now
  // carries the requested name; this sets it back to the defaults.
  if (!ok) page = MakeDefaultPageInfo();
  return ok;
}

BOOL CQuotePage::SaveQuote(const CString& kind, const CString& name, const QuotePageInfo& page,
                           const std::vector<QuoteRowInfo>& rows) {
  if (!IsStorableQuoteName(name)) return FALSE;
  // Replaced whole, so that a failed save or a crash leaves the old file.
  BOOL ok = FALSE;
  const BOOL written = WriteArchiveFile(FilePath(kind, name), [&](CArchive& ar) {
    // PageSerialize takes references it could write to, so it works on copies of the const
    // arguments.
    QuotePageInfo settings = page;
    std::vector<QuoteRowInfo> list = rows;
    try {
      ok = PageSerialize(ar, settings, list, kind);
    } catch (CException* e) {
      ShowArchiveError(e);
      throw;
    }
    // PageSerialize reports archive and file errors by returning FALSE. That is turned back into
    // an exception, so that WriteArchiveFile does not take the unfinished content for a good file.
    if (!ok) AfxThrowArchiveException(CArchiveException::genericException);
  });
  return written && ok;
}
