#pragma once
// The ticker's records and files: a row's display format (TickerFormat),
// its per-symbol quote record (TickerSymbol) with the rules that turn agent
// values into texts, and the three files that keep them between sessions:
// "TickerFormat.SDT" and "TickerData.SDT" in the user ticker folder and
// "Default.Dat" in the data ticker folder.
//
// Both .SDT files are archives of the window-class library (little-endian
// int32, CString length prefixes). They are written whole to a temporary
// file and renamed into place, so a failed write leaves the previous file.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/file.h"

static_assert(sizeof(LOGFONTA) == 60, "a ticker font is stored as a 60-byte record");
static_assert(sizeof(COLORREF) == 4, "a ticker colour is stored as a 32-bit value");

// The values a strip can show.
enum TickerField : int32_t {
  TickerField_Last = 0,
  TickerField_NetChangePercent = 1,
  TickerField_NetChange = 2,
  TickerField_TradeSize = 3,
  TickerField_VolumeToday = 4,
  TickerField_VolumeTodayTradeSize = 5,
  TickerField_BidPrice = 6,
  TickerField_BidVolume = 7,
  TickerField_AskPrice = 8,
  TickerField_AskVolume = 9,
};

enum TickerColor : int32_t {
  TickerColor_Background = 0,
  TickerColor_RankNumberValues = 1,
  TickerColor_DisplayedValues = 2,
  TickerColor_DirectionalPos = 3,
  TickerColor_DirectionalNeg = 4,
  TickerColor_DirectionalUnch = 5,
  TickerColor_Description = 6,
  TickerColor_DescriptionBackground = 7,
};

enum TickerFont : int32_t {
  TickerFont_Symbol = 0,
  TickerFont_RankNumber = 1,
  TickerFont_Description = 2,
  TickerFont_Values = 3,
};

// Message keys of the labels; "" for ids outside the tables.
const char* TickerFieldLabelKey(int field);
const char* TickerColorLabelKey(int slot);
const char* TickerFontLabelKey(int slot);
// The default colour of a slot; white outside 0-7.
COLORREF DefaultTickerColor(int slot);
// The default font of every slot: the stock GUI font, drawn without
// antialiasing (lfQuality 3).
LOGFONTA DefaultTickerLogFont();

constexpr BYTE kTickerFontQuality = 3;  // NONANTIALIASED_QUALITY

struct TickerFormat {
  TickerFormat();

  int32_t reserved0 = 0;
  std::vector<std::pair<int32_t, int32_t>> fields;  // (field id, shown flag) in display order
  int32_t speed = 1;
  int32_t reserved1 = 0;
  int32_t leftward = 1;
  int32_t reserved2 = 0;
  std::map<int32_t, LOGFONTA> fonts;
  std::map<int32_t, COLORREF> colors;

  // A slot missing from the map is added (all-zero font, black) and given.
  LOGFONTA& Font(int slot);
  COLORREF& Color(int slot);

  // Writes the record when the archive stores, reads it when it loads. A
  // record of another version is left unread and the format unchanged; a
  // record cut short throws and also leaves the format unchanged.
  void Serialize(CArchive& archive);

  bool operator==(const TickerFormat& other) const;
};

// Symbol-master lookups the symbol records use; tests put a table of their
// own in place of the symbol master (an empty function restores it).
struct TickerMasterLookup {
  std::function<int(const std::string& code)> exists;
  std::function<std::string(const std::string& name)> codeForName;
  std::function<std::string(const std::string& code)> nameForCode;
  std::function<std::string(const std::string& code)> decimals;
};
void SetTickerMasterLookup(const TickerMasterLookup* lookup);

struct TickerSymbol {
  CString code;
  CString name;
  int32_t hasData = 0;
  int32_t valid = 0;
  // tradeSize is the agent's integer field 1 (the last trade's volume).
  double last = 0, base = 0, netChange = 0, netChangePercent = 0, tradeSize = 0, volumeToday = 0, ask = 0,
         askVolume = 0, bid = 0, bidVolume = 0;
  CString lastText, baseText, netChangeText, netChangePercentText, tradeSizeText, volumeTodayText,
      volumeTodayTradeSizeText, askText, askVolumeText, bidText, bidVolumeText;

  static TickerSymbol Create(const CString& code, const CString& name);
  // The symbol-master check; stores the resulting code and name, sets and
  // gives `valid`.
  int Resolve(const CString& code, const CString& name);
  void SetPrices(double last, double base);
  void SetTradeSize(double v);
  void SetVolumeToday(double v);
  void SetAsk(double v);
  void SetAskVolume(double v);
  void SetBid(double v);
  void SetBidVolume(double v);
  CString GetFieldText(int field) const;
  CString FormatPrice(double value) const;
};

using TickerPairs = std::vector<std::pair<CString, CString>>;  // (code, name)

// A row of the ticker as the file operations see it (the quote strip).
class TickerRowFiles {
 public:
  virtual ~TickerRowFiles() = default;
  virtual void LoadFormat(CArchive& archive) = 0;
  virtual void SaveFormat(CArchive& archive) = 0;
  // The pairs of the row read from TickerData.SDT.
  virtual void LoadSymbolPairs(const TickerPairs& pairs) = 0;
  virtual void SaveSymbols(CArchive& archive) = 0;
  virtual void SetSymbols(const TickerPairs& pairs) = 0;
  // After its format was read, the row fits its height to the strip.
  virtual void FormatLoaded() {}
};

// One row's list in TickerData.SDT: int32 n, then n x (code, name).
TickerPairs ReadTickerPairs(CArchive& archive);
void WriteTickerPairs(CArchive& archive, const TickerPairs& pairs);
// The pairs a row writes: its valid symbols in list order.
TickerPairs ValidTickerPairs(const std::vector<TickerSymbol>& symbols);

// The list of one row: the symbols and the pairs last read from
// TickerData.SDT when the symbol master knew none of them, which the row
// writes back instead of an empty list until its list changes.
class TickerSymbolList {
 public:
  std::vector<TickerSymbol>& Symbols() { return symbols_; }
  const std::vector<TickerSymbol>& Symbols() const { return symbols_; }
  // Replaces the list by the valid ones of the pairs read from the file.
  void LoadPairs(const TickerPairs& pairs);
  // Replaces the list by all pairs, valid or not.
  void SetPairs(const TickerPairs& pairs);
  // The pairs to write.
  TickerPairs PairsToSave() const;
  void ListChanged() { unresolved_.clear(); }

 private:
  std::vector<TickerSymbol> symbols_;
  TickerPairs unresolved_;
};

constexpr const char* kTickerFormatFile = "TickerFormat.SDT";
constexpr const char* kTickerDataFile = "TickerData.SDT";
constexpr const char* kTickerDefaultFile = "Default.Dat";
constexpr const char* kTickerDefaultSection = "Default Symbols";

// The container's file operations over its rows, first row first. Folders
// are Windows-style paths; files are "%s\\%s" of folder and name.
// 1 when TickerFormat.SDT existed, else 0.
int LoadTickerFormats(const std::vector<TickerRowFiles*>& rows, const CString& userFolder);
bool SaveTickerFormats(const std::vector<TickerRowFiles*>& rows, const CString& userFolder);
// Whether a symbol list was loaded (from TickerData.SDT or Default.Dat).
bool LoadTickerSymbolData(const std::vector<TickerRowFiles*>& rows, const CString& userFolder,
                          const CString& dataFolder);
bool SaveTickerSymbolData(const std::vector<TickerRowFiles*>& rows, const CString& userFolder);
// The pairs of Default.Dat's section in file order; empty without the file.
TickerPairs ReadTickerDefaultPairs(const CString& path);
