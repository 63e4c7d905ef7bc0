// The ticker's format and symbol records, their text rules and files.
#include "TickerModel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "IniFile.h"
#include "QNMaster.h"
#include "QnAgentTypes.h"
#include "WorkspaceFile.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/archivefile.h"
#include "platform/path.h"

namespace {

// The position in the table is the field id, and ids are written to saved formats, so reordering
// entries would relabel the fields of existing files.
const char* const kFieldKeys[] = {
    "RAZU_TICKER_FIELD_LAST",          "RAZU_TICKER_FIELD_NETCHANGE_PERCENT",
    "RAZU_TICKER_FIELD_NETCHANGE",     "RAZU_TICKER_FIELD_TRADESIZE",
    "RAZU_TICKER_FIELD_VOLUMETODAY",   "RAZU_TICKER_FIELD_VOLUMETODAY_TRADESIZE",
    "RAZU_TICKER_FIELD_BID_PRICE",     "RAZU_TICKER_FIELD_BID_VOLUME",
    "RAZU_TICKER_FIELD_ASK_PRICE",     "RAZU_TICKER_FIELD_ASK_VOLUME",
};
// Indexed by colour slot, in step with kDefaultColors below.
const char* const kColorKeys[] = {
    "RAZU_TICKER_FORMAT_COLOR_BACKGROUND",     "RAZU_TICKER_FORMAT_COLOR_RANKNUMBERVALUES",
    "RAZU_TICKER_FORMAT_COLOR_DISPLAYEDVALUES", "RAZU_TICKER_FORMAT_COLOR_DIRECTIONAL_POS",
    "RAZU_TICKER_FORMAT_COLOR_DIRECTIONAL_NEG", "RAZU_TICKER_FORMAT_COLOR_DIRECTIONAL_UNCH",
    "RAZU_TICKER_FORMAT_COLOR_DESCRIPTION",     "RAZU_TICKER_FORMAT_COLOR_DESCRIPTION_BACKGROUND",
};
const char* const kFontKeys[] = {
    "RAZU_TICKER_FORMAT_FONT_SYMBOL",
    "RAZU_TICKER_FORMAT_FONT_RANKNUMBER",
    "RAZU_TICKER_FORMAT_FONT_DESCRIPTION",
    "RAZU_TICKER_FORMAT_FONT_VALUES",
};
// A COLORREF holds red in its low byte, so 0x0000FF in slot 3 is red and 0x00FF00 in slot 4 is
// green.
const COLORREF kDefaultColors[] = {0x000000, 0xC0C0C0, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFFFFFF, 0xFFFFFF, 0x000000};

// The bound comes from the array type and so follows the table's length. An index outside it, such
// as 4 for the four font keys, gets the fallback text instead of a null pointer.
template <size_t N>
const char* KeyOf(const char* const (&keys)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? keys[index] : "";
}

// Serialize skips a record with any other version, so a changed layout needs a new value here.
const char* kFormatVersion = "1.2";
// ReadDataFile treats a file with another version as unusable.
const char* kDataVersion = "1.1";

// Null means that no replacement is installed, and the helpers below then query the symbol master
// itself.
std::unique_ptr<TickerMasterLookup>& Lookup() {
  static std::unique_ptr<TickerMasterLookup> lookup;
  return lookup;
}

// This and the next three helpers test each function of the replacement separately, so a lookup
// may supply some and leave the rest to the master.
int MasterExists(const std::string& code) {
  if (Lookup() && Lookup()->exists) return Lookup()->exists(code);
  return FIsExistSCode(code, "");
}
std::string MasterCodeForName(const std::string& name) {
  if (Lookup() && Lookup()->codeForName) return Lookup()->codeForName(name);
  return FGetSCodeWithName(name, "");
}
std::string MasterNameForCode(const std::string& code) {
  if (Lookup() && Lookup()->nameForCode) return Lookup()->nameForCode(code);
  return FGetNameWithSCode(code, "");
}
std::string MasterDecimals(const std::string& code) {
  if (Lookup() && Lookup()->decimals) return Lookup()->decimals(code);
  return FGetValueWithSCode(code, QNMASTERDEF::MI_DECIMALS, "");
}

// "%d" of the value truncated toward zero. Values outside the int range
// keep all their digits instead of overflowing the conversion.
CString TruncatedText(double v) {
  // Truncating first keeps the format from rounding: 2.7 gives 2, not 3. The next line also
  // catches -0.4, which truncates to negative zero.
  double t = std::trunc(v);
  if (t == 0) t = 0;  // no "-0"
  CString text;
  text.Format("%.0f", t);
  return text;
}

bool IsNoNumber(double v) { return v == QN2::SF_NUM_NONE; }
// Sizes come from number or integer fields: either field's no-value mark
// gives no text.
bool IsNoSize(double v) { return IsNoNumber(v) || v == static_cast<double>(QN2::SF_INT_NONE); }

void Read(CArchive& ar, int32_t& v) { ar >> v; }

// Counts read from a file are checked against what is left to read, so a
// damaged count throws instead of running a loop of billions.
int32_t ReadCount(CArchive& ar, size_t bytesPerEntry) {
  int32_t n = 0;
  ar >> n;
  // The negative test must come first, since the cast would turn -1 into a huge unsigned number.
  // The product is taken in 64 bits and does not wrap: 1000 entries of 8 bytes with 100 bytes left
  // throws.
  if (n < 0 || static_cast<ULONGLONG>(n) * bytesPerEntry > ar.GetBytesLeft())
    AfxThrowArchiveException(CArchiveException::badIndex);
  return n;
}

CString FilePath(const CString& folder, const char* name) {
  CString path;
  path.Format("%s\\%s", folder.GetString(), name);
  return path;
}

bool FileExists(const CString& path) {
  std::error_code error;
  // The error_code overload reports a failure as false instead of throwing; a directory gives
  // false too.
  return std::filesystem::is_regular_file(platform::NativePath(path.GetString()), error);
}

}  // namespace

const char* TickerFieldLabelKey(int field) { return KeyOf(kFieldKeys, field); }
const char* TickerColorLabelKey(int slot) { return KeyOf(kColorKeys, slot); }
const char* TickerFontLabelKey(int slot) { return KeyOf(kFontKeys, slot); }

// The bound must match the length of kDefaultColors. Slots outside it are white.
COLORREF DefaultTickerColor(int slot) { return slot >= 0 && slot < 8 ? kDefaultColors[slot] : 0xFFFFFF; }

// The stock GUI font of a Japanese system: 9 points at 96 pixels per inch.
LOGFONTA DefaultTickerLogFont() {
  LOGFONTA lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfQuality = kTickerFontQuality;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS UI Gothic");
  return lf;
}

// ---- TickerFormat

TickerFormat::TickerFormat() {
  // Pairs of field id and shown flag: fields 0 and 2 start shown, the others hidden.
  fields = {{0, 1}, {2, 1}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}, {6, 0}, {7, 0}};
  for (int slot = 0; slot < 4; ++slot) fonts[slot] = DefaultTickerLogFont();
  for (int slot = 0; slot < 8; ++slot) colors[slot] = DefaultTickerColor(slot);
}

// Asking for a missing slot adds a zeroed font, so a mere lookup can change what operator==
// compares and Serialize writes. Color does the same with black.
LOGFONTA& TickerFormat::Font(int slot) { return fonts.try_emplace(slot, LOGFONTA{}).first->second; }
COLORREF& TickerFormat::Color(int slot) { return colors.try_emplace(slot, 0).first->second; }

bool TickerFormat::operator==(const TickerFormat& o) const {
  // The font counts are compared here so that the loop below can walk both maps in step without
  // running past the end of the other.
  if (reserved0 != o.reserved0 || fields != o.fields || speed != o.speed || reserved1 != o.reserved1 ||
      leftward != o.leftward || reserved2 != o.reserved2 || colors != o.colors || fonts.size() != o.fonts.size())
    return false;
  // Fonts are compared byte by byte, so bytes after the face name's terminator count as well.
  for (auto a = fonts.begin(), b = o.fonts.begin(); a != fonts.end(); ++a, ++b)
    if (a->first != b->first || std::memcmp(&a->second, &b->second, sizeof(LOGFONTA)) != 0) return false;
  return true;
}

// Stores or loads one format. Both branches must keep the same order of values, which is not the
// order operator== uses: leftward, two reserved values, then speed.
void TickerFormat::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kFormatVersion);
    ar << reserved0 << static_cast<int32_t>(fields.size());
    for (const auto& [id, shown] : fields) ar << id << shown;
    ar << leftward << reserved1 << reserved2 << speed;
    ar << static_cast<int32_t>(fonts.size());
    for (const auto& [slot, font] : fonts) {
      ar << slot;
      // The font is written as raw bytes, so the file depends on the layout of LOGFONTA.
      ar.Write(&font, sizeof font);
    }
    ar << static_cast<int32_t>(colors.size());
    for (const auto& [slot, color] : colors) ar << slot << static_cast<UINT>(color);
    return;
  }
  CString version;
  ar >> version;
  // The format stays as it was, and the rest of the record is left unread in the archive.
  if (version != kFormatVersion) return;
  // Read into a copy: a record cut short leaves this format as it was.
  TickerFormat read = *this;
  Read(ar, read.reserved0);
  // Fields are replaced as a whole, whereas fonts and colours are merged: a slot absent from the
  // file keeps its present value.
  read.fields.clear();
  // An entry is two 32-bit numbers, hence 8 bytes.
  for (int32_t n = ReadCount(ar, 8); n > 0; --n) {
    int32_t id = 0, shown = 0;
    ar >> id >> shown;
    read.fields.emplace_back(id, shown);
  }
  Read(ar, read.leftward);
  Read(ar, read.reserved1);
  Read(ar, read.reserved2);
  Read(ar, read.speed);
  for (int32_t n = ReadCount(ar, 4 + sizeof(LOGFONTA)); n > 0; --n) {
    int32_t slot = 0;
    LOGFONTA font{};
    ar >> slot;
    if (ar.Read(&font, sizeof font) != sizeof font) AfxThrowArchiveException(CArchiveException::endOfFile);
    // The raw bytes may lack a terminator, and the name is later used as a C string.
    font.lfFaceName[sizeof font.lfFaceName - 1] = 0;
    // The stored quality is ignored in favour of the ticker's own setting.
    font.lfQuality = kTickerFontQuality;
    read.fonts[slot] = font;
  }
  for (int32_t n = ReadCount(ar, 8); n > 0; --n) {
    int32_t slot = 0;
    UINT color = 0;
    ar >> slot >> color;
    read.colors[slot] = color;
  }
  *this = std::move(read);
}

// ---- TickerSymbol

void SetTickerMasterLookup(const TickerMasterLookup* lookup) {
  // The lookup is copied, so the caller need not keep its object. Null returns to the symbol
  // master.
  Lookup() = lookup ? std::make_unique<TickerMasterLookup>(*lookup) : nullptr;
}

// Returns a symbol even when it cannot be resolved; callers have to check valid.
TickerSymbol TickerSymbol::Create(const CString& code, const CString& name) {
  TickerSymbol symbol;
  symbol.Resolve(code, name);
  return symbol;
}

// Tries the code first and the name second. A symbol found by name takes the master's code but
// keeps the name given. If neither is known, both texts are kept as given and the result is 0.
int TickerSymbol::Resolve(const CString& givenCode, const CString& givenName) {
  std::string c = givenCode.str(), n = givenName.str();
  valid = MasterExists(c) ? 1 : 0;
  if (!valid) {
    const std::string found = MasterCodeForName(n);
    valid = MasterExists(found) ? 1 : 0;
    if (valid) c = found;
  }
  // The master's name only fills a blank; a name passed in is not replaced.
  if (valid && n.empty()) n = MasterNameForCode(c);
  if (valid) {
    code = c;
    name = n;
  } else {
    code = givenCode;
    name = givenName;
  }
  return valid;
}

CString TickerSymbol::FormatPrice(double value) const {
  // atoi gives 0 for text that is not a number, so a symbol without usable decimals is shown as a
  // whole number.
  const int d = std::atoi(MasterDecimals(code.str()).c_str());
  if (d <= 0) return TruncatedText(value);
  CString format, text;
  // The doubled percent sign leaves a literal one: with d at 2 the format becomes %.2f, and 101.5
  // is shown as 101.50.
  format.Format("%%.%df", d);
  text.Format(format.GetString(), value);
  return text;
}

void TickerSymbol::SetPrices(double l, double b) {
  last = l;
  base = b;
  // Both prices must be positive, which also keeps zero from being the divisor. A last price of
  // 110 on a base of 100 gives a change of 10 and 10.00 percent.
  if (l > 0 && b > 0) {
    netChange = l - b;
    netChangePercent = netChange / b * 100;
    lastText = FormatPrice(l);
    baseText = FormatPrice(b);
    netChangeText = FormatPrice(netChange);
    netChangePercentText.Format("%.2f", netChangePercent);
  } else {
    lastText = baseText = netChangeText = netChangePercentText = "InvalidValue";
  }
}

void TickerSymbol::SetTradeSize(double v) {
  tradeSize = v;
  tradeSizeText = IsNoSize(v) ? CString() : TruncatedText(v);
}

void TickerSymbol::SetVolumeToday(double v) {
  volumeToday = v;
  volumeTodayText = IsNoSize(v) ? CString() : TruncatedText(v);
}

void TickerSymbol::SetAsk(double v) {
  ask = v;
  // The no-value mark is tested before formatting; otherwise it would be shown as a price.
  askText = IsNoNumber(v) ? CString() : FormatPrice(v);
}

void TickerSymbol::SetBid(double v) {
  bid = v;
  bidText = IsNoNumber(v) ? CString() : FormatPrice(v);
}

void TickerSymbol::SetAskVolume(double v) {
  askVolume = v;
  askVolumeText = v == static_cast<double>(QN2::SF_INT_NONE) ? CString() : TruncatedText(v);
}

void TickerSymbol::SetBidVolume(double v) {
  bidVolume = v;
  bidVolumeText = v == static_cast<double>(QN2::SF_INT_NONE) ? CString() : TruncatedText(v);
}

CString TickerSymbol::GetFieldText(int field) const {
  switch (field) {
    case TickerField_Last: return lastText;
    case TickerField_NetChangePercent: return netChangePercentText;
    case TickerField_NetChange: return netChangeText;
    case TickerField_TradeSize: return tradeSizeText;
    case TickerField_VolumeToday: return volumeTodayText;
    case TickerField_VolumeTodayTradeSize: return volumeTodayTradeSizeText;
    case TickerField_BidPrice: return bidText;
    case TickerField_BidVolume: return bidVolumeText;
    case TickerField_AskPrice: return askText;
    case TickerField_AskVolume: return askVolumeText;
    // An unknown id gives an empty text, so ids from a saved format need no check beforehand.
    default: return CString();
  }
}

// ---- symbol lists

TickerPairs ReadTickerPairs(CArchive& ar) {
  TickerPairs pairs;
  // Each pair takes at least its two one-byte length prefixes.
  for (int32_t n = ReadCount(ar, 2); n > 0; --n) {
    CString code, name;
    ar >> code >> name;
    pairs.emplace_back(code, name);
  }
  return pairs;
}

// Writes the layout ReadTickerPairs expects: a 32-bit count, then code and name for each pair.
void WriteTickerPairs(CArchive& ar, const TickerPairs& pairs) {
  ar << static_cast<int32_t>(pairs.size());
  for (const auto& [code, name] : pairs) ar << code << name;
}

TickerPairs ValidTickerPairs(const std::vector<TickerSymbol>& symbols) {
  TickerPairs pairs;
  for (const TickerSymbol& s : symbols)
    if (s.valid) pairs.emplace_back(s.code, s.name);
  return pairs;
}

// Loads saved pairs, keeping the symbols that resolve. If none of them does, the pairs themselves
// are held in unresolved_ for PairsToSave.
void TickerSymbolList::LoadPairs(const TickerPairs& pairs) {
  symbols_.clear();
  for (const auto& [code, name] : pairs) {
    TickerSymbol symbol = TickerSymbol::Create(code, name);
    if (symbol.valid) symbols_.push_back(std::move(symbol));
  }
  // A symbol master that knows none of the saved symbols (one without its
  // data yet) must not empty the saved list.
  unresolved_ = symbols_.empty() ? pairs : TickerPairs();
}

// Unlike LoadPairs, this keeps symbols that do not resolve, marked as not valid. Held-back pairs
// are dropped because the new list replaces them.
void TickerSymbolList::SetPairs(const TickerPairs& pairs) {
  symbols_.clear();
  unresolved_.clear();
  for (const auto& [code, name] : pairs) symbols_.push_back(TickerSymbol::Create(code, name));
}

TickerPairs TickerSymbolList::PairsToSave() const {
  TickerPairs pairs = ValidTickerPairs(symbols_);
  // The held-back pairs are written only when no symbol is valid; as soon as one is, the valid
  // symbols alone are saved.
  return pairs.empty() && !unresolved_.empty() ? unresolved_ : pairs;
}

// ---- the container's files

int LoadTickerFormats(const std::vector<TickerRowFiles*>& rows, const CString& userFolder) {
  // Returns 1 when the file was read into the rows, and 0 when it is absent, cannot be opened or
  // is damaged.
  const CString path = FilePath(userFolder, kTickerFormatFile);
  CFile file;
  if (!FileExists(path) || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  // The formats before the read: a damaged file gives no row a format of
  // it, so every row gets its own back.
  std::vector<std::string> before(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    WriteArchiveBytes(before[i], [&](CArchive& archive) { rows[i]->SaveFormat(archive); });
  try {
    CArchive archive(&file, CArchive::load);
    int32_t count = 0;
    archive >> count;  // the number of rows written
    // The rows read in order whatever the count says. Too few records make a read throw at the end
    // of the file, while records beyond the rows are left unread.
    for (TickerRowFiles* row : rows) row->LoadFormat(archive);
    // A file of as many rows ends after the last format.
    if (count == static_cast<int32_t>(rows.size()) && archive.GetBytesLeft() != 0)
      AfxThrowArchiveException(CArchiveException::badIndex);
  } catch (CException* e) {
    // MFC exceptions are thrown by pointer and have to be released with Delete.
    e->Delete();
    // Every row is restored, because the failure may have come after several rows had already
    // taken a new format.
    for (size_t i = 0; i < rows.size(); ++i)
      ReadArchiveBytes(before[i], [&](CArchive& archive) { rows[i]->LoadFormat(archive); });
    ReportDamagedFile(path);
    return 0;
  }
  // Rows are notified after the whole file has been accepted, so none acts on a format that might
  // still be taken back.
  for (TickerRowFiles* row : rows) row->FormatLoaded();
  return 1;
}

bool SaveTickerFormats(const std::vector<TickerRowFiles*>& rows, const CString& userFolder) {
  return WriteArchiveFile(FilePath(userFolder, kTickerFormatFile), [&](CArchive& archive) {
    // The count goes first, because LoadTickerFormats uses it to decide whether leftover bytes
    // mean damage.
    archive << static_cast<int32_t>(rows.size());
    for (TickerRowFiles* row : rows) row->SaveFormat(archive);
  });
}

TickerPairs ReadTickerDefaultPairs(const CString& path) {
  TickerPairs pairs;
  if (!FileExists(path)) return pairs;
  CIniFile ini(path);
  CStringArray keys;
  ini.GetKeyNames(kTickerDefaultSection, keys);
  for (int i = 0; i < keys.GetSize(); ++i)
    pairs.emplace_back(keys[i], ini.GetString(kTickerDefaultSection, keys[i], ""));
  return pairs;
}

namespace {
// The outcome decides the fallback: Unusable and Missing go on to the default list, while
// TooFewRows ends the load without it.
enum class DataFile { Loaded, TooFewRows, Unusable, Missing };

// Reads every row's pairs before any row is touched, so a file damaged in
// a later row does not leave the earlier rows half replaced.
DataFile ReadDataFile(const CString& path, size_t rows, std::vector<TickerPairs>& lists) {
  CFile file;
  if (!FileExists(path)) return DataFile::Missing;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return DataFile::Unusable;
  try {
    CArchive archive(&file, CArchive::load);
    CString version;
    archive >> version;
    // The version is checked before the count, since what follows depends on it.
    if (version != kDataVersion) return DataFile::Unusable;
    int32_t count = 0;
    archive >> count;
    // A negative count lands here too; it is tested before the cast, which would make it look
    // large.
    if (count < 0 || static_cast<size_t>(count) < rows) return DataFile::TooFewRows;
    for (size_t row = 0; row < rows; ++row) lists.push_back(ReadTickerPairs(archive));
    // A file of as many rows ends after the last list.
    if (static_cast<size_t>(count) == rows && archive.GetBytesLeft() != 0) return DataFile::Unusable;
  } catch (CException* e) {
    e->Delete();
    // lists may be partly filled at this point, so the caller uses it only for Loaded.
    return DataFile::Unusable;
  }
  return DataFile::Loaded;
}

// The unusable file is kept beside the new one before the fallback lists
// can be written over it.
void KeepBadCopy(const CString& path) {
  std::error_code error;
  const std::string native = platform::NativePath(path.GetString());
  // An earlier copy is overwritten. The error is not examined, so a failed copy does not stop the
  // load.
  std::filesystem::copy_file(native, native + ".bad", std::filesystem::copy_options::overwrite_existing, error);
}
}  // namespace

bool LoadTickerSymbolData(const std::vector<TickerRowFiles*>& rows, const CString& userFolder,
                          const CString& dataFolder) {
  const CString path = FilePath(userFolder, kTickerDataFile);
  std::vector<TickerPairs> lists;
  switch (ReadDataFile(path, rows.size(), lists)) {
    case DataFile::Loaded:
      // Loaded guarantees one list per row, so the two indices match.
      for (size_t i = 0; i < rows.size(); ++i) rows[i]->LoadSymbolPairs(lists[i]);
      return true;
    case DataFile::TooFewRows:
      // The file is copied and reported, but the rows keep their symbols and the default list is
      // not used.
      KeepBadCopy(path);
      ReportDamagedFile(path);
      return false;
    case DataFile::Unusable:
      KeepBadCopy(path);
      ReportDamagedFile(path);
      break;
    case DataFile::Missing: break;
  }
  const CString defaults = FilePath(dataFolder, kTickerDefaultFile);
  if (!FileExists(defaults)) return false;
  TickerPairs pairs = ReadTickerDefaultPairs(defaults);
  // There must be at least as many pairs as rows, although each row receives the whole list: three
  // rows with two pairs are refused.
  if (pairs.size() < rows.size()) return false;
  const TickerPairs reversed(pairs.rbegin(), pairs.rend());
  // Even rows get the list in file order and odd rows get it reversed, so neighbouring rows start
  // from opposite ends.
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->SetSymbols(i % 2 == 0 ? pairs : reversed);
  return true;
}

bool SaveTickerSymbolData(const std::vector<TickerRowFiles*>& rows, const CString& userFolder) {
  return WriteArchiveFile(FilePath(userFolder, kTickerDataFile), [&](CArchive& archive) {
    // ReadDataFile expects this same order: version, row count, then for each row what
    // ReadTickerPairs can read.
    archive << CString(kDataVersion) << static_cast<int32_t>(rows.size());
    for (TickerRowFiles* row : rows) row->SaveSymbols(archive);
  });
}
