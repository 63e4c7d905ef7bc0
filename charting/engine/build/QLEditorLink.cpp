// The editor link: the record list for the external formula editor in the
// named shared memory, and the broadcast that tells readers to look.
#include <cstring>

#include "QLTransManager.h"
#include "QN2DebugLog.h"
#include "platform/ipc.h"

namespace {

const char kAreaName[] = "__ql2Editor_to_Orvane_Memory_File__";

// Every library of the application registers the same names on load, so
// all processes of the user agree on the numbers. The clipboard format
// shares the registered-name table with the messages.
struct EditorLinkMessages {
  UINT verified = RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
  UINT changed = RegisterWindowMessageA("CHANGED_LIST_FROM_STUDYMANAGER");
  UINT print = RegisterWindowMessageA("PRINT_DATA_FROM_USER_CODE_EVALUATION");
  UINT keyData = RegisterWindowMessageA("ORVANE_CLIPFORMAT_KEYDATA");
};

const EditorLinkMessages& Messages() {
  static const EditorLinkMessages messages;
  return messages;
}
[[maybe_unused]] const EditorLinkMessages& g_registeredOnLoad = Messages();

// The area of the last published list outlives the object that wrote it,
// so the receivers of the broadcast still find it; the next list (of any
// object) replaces it.
// Lists are published on the UI thread only, so it has no lock.
std::shared_ptr<platform::SharedMemory> g_lastArea;

// The longest prefix of the text made of whole records (four fields, each
// ended by '|') that fits the area with its terminating zero.
size_t FittingLength(const std::string& text) {
  const size_t limit = CQLEditorLink::kAreaSize - 1;
  if (text.size() <= limit) return text.size();
  size_t fit = 0;
  int bars = 0;
  for (size_t i = 0; i < limit; ++i) {
    if (text[i] != '|') continue;
    if (++bars % 4 == 0) fit = i + 1;
  }
  return fit;
}

}  // namespace

CQLEditorLink::CQLEditorLink() = default;

CQLEditorLink::~CQLEditorLink() {
  if (m_hMemFile) g_lastArea = m_hMemFile;
}

std::string CQLEditorLink::ApplyParameters(std::string source, std::string) { return source; }

StringMap CQLEditorLink::ParseParameterText(std::string) { return {}; }

StringList CQLEditorLink::GetExportList(std::string, std::string) { return {}; }

int CQLEditorLink::VerifyList(StringListList) { return -1; }

int CQLEditorLink::VerifyAll() { return -1; }

int CQLEditorLink::PublishRecords(std::string text) {
  if (text.empty()) return -1;
  if (WriteSharedMemory(text) <= 0) return -1;
  if (Messages().verified) PostMessage(HWND_BROADCAST, Messages().verified, 1, 0);
  return 1;
}

int CQLEditorLink::WriteSharedMemory(std::string text) {
  m_hMemFile.reset();
  bool existed = false;
  std::shared_ptr<platform::SharedMemory> area = platform::SharedMemory::Create(kAreaName, kAreaSize, &existed);
  if (!area) return -1;
  if (area->size() < kAreaSize) {
    QN2::dbg_lprintf("editor link: area of %zu bytes is too small\n", area->size());
    return -1;
  }
  m_hMemFile = area;
  auto* view = static_cast<char*>(area->MapView());
  if (!view) return -1;
  size_t length = FittingLength(text);
  if (length < text.size())
    QN2::dbg_lprintf("editor link: record list of %zu characters cut to %zu\n", text.size(), length);
  std::memset(view, 0, kAreaSize - 1);
  std::memcpy(view, text.data(), length);
  area->UnmapView(view);
  return 1;
}
