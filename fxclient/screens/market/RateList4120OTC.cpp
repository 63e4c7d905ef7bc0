// The OTC rates list 4120 (scrmarket/OtcBoard.h): the real-time rates of
// every listed symbol registered and released, the display columns of a
// rate record derived from its scaled integers, the sort request, and the
// screens opened for the selected symbol or at a tab.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoardParts.h"
#include "scrboard/RateBoards.h"
#include "scrmarket/OtcBoard.h"
#include "scrorder/OrderControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/UXKeywords.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/EditionFiles.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrmarket::Named;
using scrmarket::PieceOf;
using scrorder::SetText;
using scrorder::TextOf;
using zb_ctl::Held;

constexpr LONG kNameColumn = 34;      // the symbol's name
constexpr size_t kNameBytes = 64;     // Get_SymbolNameByCode's answer fits here
constexpr size_t kExportedCode = 7;   // the symbol code sent to an opened screen
constexpr intptr_t kDescending = NST_SORTDESC, kAscending = NST_SORTASC;

constexpr scrboard::RealRate kRealRates[] = {{"TR7432", "7432", "7932"}, {"TR7434", "7434", "7934"}, {"TR7436", "7436", "7936"}};

// How a text column is made from its source value.
enum class Rule { kPrice, kPlain, kSigned, kThousandths };
struct Derived {
  LONG source;
  bool thousandths;  // scaled by 1000, else by 10^decimals
  LONG number, text;
  Rule rule;
};
constexpr Derived kDerived[] = {
    {9, false, 19, 25, Rule::kPrice},       {11, false, 20, 26, Rule::kPrice},     {6, false, 16, 22, Rule::kPrice},
    {7, false, 17, 23, Rule::kPrice},       {8, false, 18, 24, Rule::kPrice},      {29, false, 30, 31, Rule::kPlain},
    {4, false, 15, 21, Rule::kSigned},      {35, true, 37, 39, Rule::kThousandths}, {36, true, 38, 40, Rule::kThousandths},
};

std::string TextIn(const unsigned char* data, LONG length) {
  if (!data || length <= 0) return {};
  return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
}

// The text of one derived column, within `width` bytes.
std::string ColumnText(Rule rule, int64_t value, int decimals, LONG width) {
  char work[96] = {};
  const int size = static_cast<int>(std::min<LONG>(width + 1, sizeof work));
  switch (rule) {
    case Rule::kPrice:
      SetZeroPrice(work, value, decimals, size);
      return work;
    case Rule::kPlain:
      SetDotPoint(work, value, decimals);
      return work;
    case Rule::kSigned: {
      SetZeroPrice(work, value, decimals, size);
      const std::string price = work;
      return price.empty() || price[0] == '-' ? price : "+" + price;
    }
    case Rule::kThousandths:
      if (value == 0) return "0";
      SetDotPoint(work, value, 3);
      RemoveZerosInDecimal(work);
      return work;
  }
  return {};
}

void RecalcPrice(IUXDataRecord* record) {
  auto field = [&](LONG column, LONG* length) -> unsigned char* {
    unsigned char* data = nullptr;
    *length = 0;
    return record->GetData(column, &data, length) == S_OK && data && *length > 0 ? data : nullptr;
  };
  auto put = [&](LONG column, const void* bytes, size_t n) {
    LONG length = 0;
    if (unsigned char* at = field(column, &length)) {
      std::memset(at, 0, static_cast<size_t>(length));
      std::memcpy(at, bytes, std::min<size_t>(n, static_cast<size_t>(length)));
    }
  };
  LONG length = 0;
  const unsigned char* digit = field(2, &length);
  const int decimals = digit && digit[0] >= '0' && digit[0] <= '9' ? digit[0] - '0' : 0;
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  for (const Derived& d : kDerived) {
    int64_t value = 0;
    if (const unsigned char* at = field(d.source, &length); at && length >= 8) std::memcpy(&value, at, sizeof value);
    const double number = static_cast<double>(value) / (d.thousandths ? 1000.0 : scale);
    LONG numberLength = 0;
    if (field(d.number, &numberLength) && numberLength >= 8) put(d.number, &number, sizeof number);
    LONG width = 0;
    if (!field(d.text, &width)) continue;
    const std::string text = ColumnText(d.rule, value, decimals, width);
    put(d.text, text.data(), text.size());
  }
  const unsigned char* division = field(0, &length);
  const char market = division ? static_cast<char>(division[0]) : '\0';
  const unsigned char* codeField = field(1, &length);
  const std::string code = TextIn(codeField, length);
  char name[kNameBytes] = {};
  if (!Get_SymbolNameByCode(market, code.c_str(), name) || !name[0]) std::snprintf(name, sizeof name, "%s", code.c_str());
  // At the start of the column, at most its width.
  put(kNameColumn, name, strnlen(name, sizeof name));
}

int ColumnSort(IUXControl* sender, BSTR text, intptr_t flag) {
  const std::string param = TextOf(sender, &IUXControl::get_Param);
  Held<IUXControl> key, direction;
  if (!Named(sender, PieceOf(param, 0, ';'), key) || !Named(sender, PieceOf(param, 1, ';'), direction)) return 1;
  const std::string sortText = text ? SjisFromBSTR(text) : std::string();
  std::string order, column;
  if (flag == kDescending) order = "DESC", column = sortText;
  if (flag == kAscending) order = "ASC", column = sortText;
  direction->LockEvent(VARIANT_TRUE);
  SetText(direction.p, &IUXControl::put_Value, order);
  direction->LockEvent(VARIANT_FALSE);
  SetText(key.p, &IUXControl::put_Value, column);
  return 1;
}

// The grid's bid and ask columns and the record's texts they show.
constexpr LONG kBidColumn = 1, kAskColumn = 2, kBidText = 25, kAskText = 26;

int SendCodeToFrame(IUXControl* sender) {
  const std::string file = EditionScreenPath(TextOf(sender, &IUXControl::get_ExtraData));
  Held<IUXCtlGrid> grid;
  if (!GetControl(sender, "grid01", &grid) || !grid) return 0;
  LONG row = 0, column = 0;
  grid->GetSelectPos(&row, &column);
  Held<IUXDataRecordset> records;
  if (grid->GetRecordsetPtr(&records) != S_OK || !records || row < 1) return 1;
  unsigned char* division = nullptr;
  unsigned char* code = nullptr;
  LONG divisionLength = 0, codeLength = 0;
  if (records->GetData(row - 1, 0, &division, &divisionLength) != S_OK || !division || divisionLength < 1 ||
      records->GetData(row - 1, 1, &code, &codeLength) != S_OK || !code)
    return 1;
  Held<IUXGateWay> opened;
  if (!OpenScreen(file.c_str(), &opened, nullptr) || !opened) return 1;
  ExportMsg message;
  message.key = "scode";
  message.value = TextIn(code, std::min<LONG>(codeLength, kExportedCode));
  message.pairs = {{"exchange", std::string(1, static_cast<char>(division[0]))}};
  // A click on the bid or the ask opens the order on its side at that rate.
  if (column == kBidColumn || column == kAskColumn) {
    unsigned char* shown = nullptr;
    LONG shownLength = 0;
    if (records->GetData(row - 1, column == kBidColumn ? kBidText : kAskText, &shown, &shownLength) == S_OK && shown)
      scrorder::AddOrderSide(message.pairs, column == kBidColumn ? "2" : "1", TextIn(shown, shownLength));
  }
  opened->SendExportMsg(0, &message, nullptr);
  return 1;
}

int TabScreen(IUXControl* sender) {
  const std::string extra = TextOf(sender, &IUXControl::get_ExtraData);
  const std::string file = std::string(static_cast<const char*>(GetCurrentPath())) + PieceOf(extra, 1, '|');
  Held<IUnknown> opened;
  if (!OpenScreen(file.c_str(), &opened, nullptr) || !opened) return 1;
  Held<IUXGateWay> gate;
  if (opened->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) return 1;
  ExportMsg message;
  message.key = "tab";
  message.value = PieceOf(extra, 0, '|');
  gate->SendExportMsg(0, &message, nullptr);
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OTCSendRealCodes(IUXControl* sender, intptr_t, intptr_t, intptr_t length) {
  return scrmarket::Guarded("OTCSendRealCodes", [&] {
    if (length > 10) scrboard::RegisterRealRates(sender, kRealRates, true);
    return 1;
  });
}

SCRMARKET_EXPORT int OTC4120_SendRealClose(IUXControl* sender) {
  return scrmarket::Guarded("OTC4120_SendRealClose", [&] {
    scrboard::RegisterRealRates(sender, kRealRates, false);
    return 1;
  });
}

SCRMARKET_EXPORT int OTC4120_RecalcPrice(IUXControl* sender) {
  return scrmarket::Guarded("OTC4120_RecalcPrice", [&] {
    Held<IUXDataRecord> record;
    if (sender && sender->QueryInterface(IID_IUXDataRecord, reinterpret_cast<void**>(&record)) == S_OK && record)
      RecalcPrice(record.p);
    return 1;
  });
}

SCRMARKET_EXPORT int OnGridColumnSort(IUXControl* sender, intptr_t, intptr_t text, intptr_t flag) {
  return scrmarket::Guarded("OnGridColumnSort",
                            [&] { return sender ? ColumnSort(sender, reinterpret_cast<BSTR>(text), flag) : 1; });
}

SCRMARKET_EXPORT int Grid_SendCodeToFrm(IUXControl* sender) {
  return scrmarket::Guarded("Grid_SendCodeToFrm", [&] { return sender ? SendCodeToFrame(sender) : 0; });
}

SCRMARKET_EXPORT int OpenTabScreen(IUXControl* sender) {
  return scrmarket::Guarded("OpenTabScreen", [&] { return sender ? TabScreen(sender) : 1; });
}

SCRMARKET_EXPORT int OnChangeTab(IUXControl* sender) {
  return scrmarket::Guarded("OnChangeTab", [&] {
    Held<IUXCtlTab> tab;
    if (!sender || !Named(sender, TextOf(sender, &IUXControl::get_Param), tab)) return 0;
    tab->put_Selected(std::atoi(TextOf(sender, &IUXControl::get_Value).c_str()));
    return 1;
  });
}

}  // extern "C"
