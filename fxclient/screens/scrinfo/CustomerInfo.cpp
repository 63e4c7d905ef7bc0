// The customer-information list: the read and unread status texts given by
// the list's Param, and a message marked read when it is opened, without a
// new request for the list.
#include <cstring>
#include <map>

#include "NewsBody.h"

namespace scrinfo {

namespace {

constexpr LONG kStatusColumn = 3, kStatusTextColumn = 4;
constexpr size_t kStatusTextLen = 20;

std::map<std::string, std::string>& StatusTexts() {
  static std::map<std::string, std::string> texts;
  return texts;
}

// Pairs "key:text" separated by "|": a text runs to the next ":" of its
// pair; a pair without ":" gives its key an empty text; later pairs win.
void ReadStatusTexts(const std::string& param) {
  for (const std::string& pair : SplitParam(param)) {
    if (pair.empty()) continue;
    const size_t colon = pair.find(':');
    if (colon == std::string::npos) {
      StatusTexts()[pair] = "";
      continue;
    }
    const size_t end = pair.find(':', colon + 1);
    StatusTexts()[pair.substr(0, colon)] =
        pair.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
  }
}

// The text of `key`, at most 20 bytes, over the start of the column.
void PutStatusText(unsigned char* column, LONG length, const std::string& key) {
  const auto found = StatusTexts().find(key);
  if (!column || length <= 0 || found == StatusTexts().end()) return;
  const size_t n = std::min({found->second.size(), kStatusTextLen, static_cast<size_t>(length)});
  std::memcpy(column, found->second.data(), n);
  if (n < static_cast<size_t>(length)) column[n] = '\0';
}

}  // namespace

}  // namespace scrinfo

using namespace scrinfo;

SCR_EXPORT int SCR5130_OnCustomerInfo(IUXControl* object) {
  zb_ctl::Held<IUXDataRecord> record;
  if (!object || object->QueryInterface(IID_IUXDataRecord, reinterpret_cast<void**>(&record)) != S_OK || !record)
    return 0;
  ReadStatusTexts(ParamOf(object));
  unsigned char* status = nullptr;
  unsigned char* text = nullptr;
  LONG statusLength = 0, textLength = 0;
  if (record->GetData(kStatusColumn, &status, &statusLength) != S_OK || !status || statusLength <= 0) return 0;
  if (record->GetData(kStatusTextColumn, &text, &textLength) != S_OK) return 0;
  PutStatusText(text, textLength, status[0] == '1' ? "1" : "2");
  return 0;
}

SCR_EXPORT int SCR5130_GrdDblClick(IUXControl* grid) {
  if (!SCR5120_GrdDblClick(grid)) return 0;
  zb_ctl::Held<IUXCtlGrid> list;
  zb_ctl::Held<IUXDataRecordset> records;
  if (grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&list)) != S_OK || !list) return 1;
  const LONG row = SelectedRecord(list.p, records);
  unsigned char* text = nullptr;
  LONG length = 0;
  if (row < 0 || records->GetData(row, kStatusTextColumn, &text, &length) != S_OK || !text) return 1;
  PutStatusText(text, length, "1");
  RefreshGrid(grid, records.p);
  return 1;
}
