// The template table and its two encodings: the ".pit" archive file and
// the "$$$" text form's field escape.
#include <memory>

#include "ChartScreenUtil.h"
#include "ChartTemplateIO.h"
#include "IndiManager.h"
#include "QNLog.h"
#include "Strategy.h"
#include "platform/mfc/archivefile.h"
#include "platform/mfc/file.h"

namespace {

constexpr int kArchiveBuffer = 10240;
// Marks, after a "$", that the "$" stands alone in the field: written
// after every "$" that another "$", this mark or the field's end follows.
constexpr char kLoneDollarMark = '\x1e';

}  // namespace

CChartTemplateIO::CChartTemplateIO(CWnd* owner) : m_pOwner(owner) {}

CChartTemplateIO::~CChartTemplateIO() = default;

CString CChartTemplateIO::AddEntry(const CString& parentId, const CString& key, const CString& value) {
  TemplateEntry entry;
  entry.id.Format("%d", static_cast<int>(m_entries.size()) + 1);
  entry.parentId = parentId;
  entry.key = key;
  entry.value = value;
  m_entries.push_back(entry);
  return entry.id;
}

CString CChartTemplateIO::AddIntEntry(const CString& parentId, const CString& key, int value) {
  CString text;
  text.Format("%d", value);
  return AddEntry(parentId, key, text);
}

void CChartTemplateIO::GetChildEntries(std::vector<TemplateEntry>& out, const CString& parentId) const {
  for (const TemplateEntry& entry : m_entries) {
    if (entry.parentId == parentId) out.push_back(entry);
  }
}

int CChartTemplateIO::SerializeEntries(CArchive& ar) {
  whole_ = false;
  try {
    if (ar.IsStoring()) {
      ar << CString(kVersion);
      ar << static_cast<int>(m_entries.size());
      for (const TemplateEntry& entry : m_entries) ar << entry.id << entry.parentId << entry.key << entry.value;
      ar.Flush();
      return 1;
    }
    ar >> m_strVersion;
    const bool current = m_strVersion == kVersion;
    int count = 0;
    if (current) ar >> count;
    for (int i = 0; !current || i < count; ++i) {
      // Older files: entries up to the end of the file.
      if (!current && ar.IsBufferEmpty()) break;
      TemplateEntry entry;
      ar >> entry.id >> entry.parentId >> entry.key >> entry.value;
      m_entries.push_back(entry);
    }
    // Whole: the stated entries and nothing after them (an older file ends
    // after a complete entry).
    whole_ = ar.GetBytesLeft() == 0;
    return 1;
  } catch (CArchiveException* e) {
    const bool endOfFile = ar.IsLoading() && e->m_cause == CArchiveException::endOfFile;
    if (!endOfFile) e->ReportError();
    e->Delete();
    return endOfFile ? 1 : 0;
  }
}

BOOL CChartTemplateIO::ReadFile(const CString& path, BOOL& readOk) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return FALSE;
  std::vector<TemplateEntry> before;
  before.swap(m_entries);
  const CString versionBefore = m_strVersion;
  CArchive ar(&file, CArchive::load, kArchiveBuffer);
  const int result = SerializeEntries(ar);
  ar.Close();
  file.Close();
  readOk = result == 1 && whole_;
  if (readOk) return TRUE;
  // A cut or changed file gives no part of its table: the one read before
  // stays, and the user is told (an archive error was told already).
  if (result == 1) FShowIdMsg("", 16, "RAZU_FILE_DAMAGED", path.GetString());
  m_entries.swap(before);
  m_strVersion = versionBefore;
  return TRUE;
}

BOOL CChartTemplateIO::WriteFile(const CString& path) {
  const int slash = path.ReverseFind('\\');
  if (slash > 0) qcchart::CreateFolderPath(path.Left(slash));
  // The file is replaced whole, so a crash while saving leaves the old one;
  // a table whose writing failed half way replaces nothing and is not
  // reported as saved.
  return WriteArchiveFile(path, [&](CArchive& ar) {
    if (SerializeEntries(ar) != 1) AfxThrowArchiveException(CArchiveException::genericException);
  });
}

const TemplateEntry* CChartTemplateIO::FindTopEntry(const char* key) const {
  for (const TemplateEntry& entry : m_entries) {
    if (entry.parentId == "0" && entry.key == key) return &entry;
  }
  return nullptr;
}

BOOL CChartTemplateIO::ReadNotes(const CString& path) {
  BOOL readOk = FALSE;
  if (!ReadFile(path, readOk) || !readOk) return FALSE;
  if (const TemplateEntry* notes = FindTopEntry("CHART_TEMPLATE_NOTES")) m_strNotes = notes->value;
  return TRUE;
}

BOOL CChartTemplateIO::WriteNotes(const CString& path) {
  TemplateEntry* notes = nullptr;
  for (TemplateEntry& entry : m_entries) {
    if (entry.key == "CHART_TEMPLATE_NOTES") {
      notes = &entry;
      break;
    }
  }
  // A table without a notes entry cannot keep the notes: not stored.
  if (!notes) return FALSE;
  notes->value = m_strNotes;
  return WriteFile(path);
}

std::vector<TemplateItem> CChartTemplateIO::ReadTemplateItems(const CString& path) {
  std::vector<TemplateItem> items;
  BOOL readOk = FALSE;
  if (!ReadFile(path, readOk) || !readOk || m_strVersion != kVersion) return items;
  CString clsCode;
  for (const TemplateEntry& top : std::vector<TemplateEntry>(m_entries)) {
    if (top.parentId != "0") continue;
    if (top.key == "AREA_SPLITTERPOS") {
      std::vector<TemplateEntry> indicators;
      GetChildEntries(indicators, top.id);
      for (const TemplateEntry& indicator : indicators) {
        std::vector<TemplateEntry> fields;
        GetChildEntries(fields, indicator.id);
        for (const TemplateEntry& field : fields) {
          if (field.key == "INDI_CLSID") {
            clsCode = field.value;
            break;
          }
        }
        items.push_back({indicator.value, clsCode});
      }
    } else if (top.key == "CHART_TEMPLATE_NOTES") {
      m_strNotes = top.value;
    } else if (top.key == "SYSTEM_PROPERTY" && !top.value.IsEmpty()) {
      auto manager = std::make_unique<QN2::IndiManager>();
      QN2::Strategy* strategy = manager->NewStrategy();
      if (strategy) {
        for (const std::string& id : strategy->ExtractIdListFromTemplate(top.value.GetString())) {
          items.push_back({CString(id.c_str()), CString("lsi")});
        }
      }
    }
  }
  return items;
}

CString CChartTemplateIO::EscapeTextField(const CString& field) {
  const std::string& text = field.str();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '$') continue;
    const bool last = i + 1 == text.size();
    if (last || text[i + 1] == '$' || text[i + 1] == kLoneDollarMark) out += kLoneDollarMark;
  }
  return CString(out);
}

CString CChartTemplateIO::UnescapeTextField(const CString& field) {
  const std::string& text = field.str();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == kLoneDollarMark) ++i;
  }
  return CString(out);
}
