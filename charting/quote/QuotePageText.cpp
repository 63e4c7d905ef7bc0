// The page text record: a whole page as one text of fields, each ended by
// "$|$", kept by the board screen in its workspace.
//
// Texts are written as they are, except that a '|' right after a '$' is
// written with the byte 0x7F before it (and a 0x7F as two), so that a text
// holding "$|$" cannot split into two fields. Older records never hold
// 0x7F (no edit control produces it), so they read exactly as before.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "QuoteModel.h"
#include "QuoteModelPrivate.h"

namespace {

// Turns a page with its rows and cells into one string and back. PageToText sends every value
// through RecordWriter in a fixed order, and PageFromText lets ReadRecord take the fields from
// RecordReader in the same order, so a field is known by its position alone. The tag in the first
// field gives the version, which decides what fields a cell has. Reads do not fail one by one: the
// reader keeps a damaged flag that ReadRecord tests. A field added to the writer needs its
// counterpart in the reader, a version condition and a new field count.
constexpr char kEscape = '\x7F';
constexpr const char* kSeparator = "$|$";

// The text a$|$b is written as a$, 0x7F, |$b, so the separator no longer occurs in it. The test
// looks at the source character before the bar, not at the output.
std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == kEscape || (c == '|' && i > 0 && text[i - 1] == '$')) out += kEscape;
    out += c;
  }
  return out;
}

std::string UnescapeText(const std::string& text) {
  if (text.find(kEscape) == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The byte after an escape is taken as it is, so a doubled 0x7F gives one. An escape that ends
    // the text has nothing to protect and is kept.
    if (text[i] == kEscape && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Appends fields in the record's form: the first one bare, every later one
// with one leading blank, each ended by the separator.
class RecordWriter {
 public:
  void Tag(const char* tag) { (out_ += tag) += kSeparator; }
  void Text(const CString& text) { Field(EscapeText(text.str())); }
  void Int(int v) {
    CString s;
    s.Format("%d", v);
    Field(s.str());
  }
  // "%f" keeps six decimals, so a value such as 0.0000004 comes back as 0.
  void Real(double v) {
    CString s;
    s.Format("%f", v);
    Field(s.str());
  }
  // Moves the text out, so this is the last call on a writer.
  std::string Take() { return std::move(out_); }

 private:
  void Field(const std::string& text) { ((out_ += ' ') += text) += kSeparator; }
  std::string out_;
};

// Reads the trimmed fields in order. Past the last field, or for a count
// that the fields left cannot hold, it marks the record damaged.
class RecordReader {
 public:
  explicit RecordReader(const CString& text) {
    // Trimming removes the writer's leading blank, and with it any blanks at the ends of a stored
    // text. It happens before unescaping.
    for (std::string& piece : SplitBySeparator(text.str(), kSeparator, 0)) fields_.push_back(TrimText(piece));
  }
  bool Damaged() const { return damaged_; }
  std::string Raw() { return Next(); }
  CString Text() { return CString(UnescapeText(Next())); }
  // A field that is not a number reads as 0 without marking damage. A number too large for int is
  // clamped, so 3000000000 gives 2147483647.
  int Int() {
    std::string s = Next();
    long v = std::strtol(s.c_str(), nullptr, 10);
    return int(std::clamp<long>(v, INT_MIN, INT_MAX));
  }
  double Real() { return std::strtod(Next().c_str(), nullptr); }
  // A list count; each entry takes at least `entryFields` fields.
  size_t Count(size_t entryFields) {
    int n = Int();
    // Checked before the caller resizes its list, so a corrupt count cannot ask for a huge
    // allocation: 1000000 entries with 20 fields left give 0 and mark the damage. The negative
    // test comes first because the cast would turn -1 into a very large number.
    if (n < 0 || size_t(n) * entryFields > Left()) {
      damaged_ = true;
      return 0;
    }
    return size_t(n);
  }

 private:
  size_t Left() const { return next_ < fields_.size() ? fields_.size() - next_ : 0; }
  // Running out of fields yields empty strings, which read as 0 or empty text. The flag is never
  // cleared, so callers can read on and test once.
  std::string Next() {
    if (next_ >= fields_.size()) {
      damaged_ = true;
      return std::string();
    }
    return fields_[next_++];
  }
  std::vector<std::string> fields_;
  size_t next_ = 0;
  bool damaged_ = false;
};

// The fewest fields one list entry takes, as Count needs them. A row's 9 include its cell count
// but not the cells; these figures must follow the reads in ReadRecord.
constexpr size_t kFontFields = 7, kColorFields = 6, kSortKeyFields = 2, kRowFields = 9, kParamFields = 2;
// A cell has 30 fixed fields. Version 1 adds the parameter count (31), and version 2 adds
// updateEveryTick and visible (33). The parameters themselves are checked by their own count.
size_t CellFields(int version) { return version >= 2 ? 33 : version == 1 ? 31 : 30; }

// A "VER_1_2" writer stored some symbols with "00" for "50"; those records
// are mended as they are read.
void CorrectOldSymbol(CString& symbol) {
  const std::string& s = symbol.str();
  if (s.size() < 3) return;
  std::string tail = s.substr(s.size() - 3);
  // Only the last three characters decide: AB00F becomes AB50F, while AB00H stays as it is.
  if (tail != "00F" && tail != "00G") return;
  symbol.Replace("00", "50");
}

// The order of the reads is the format and mirrors the cell loop of PageToText. A read moved or
// left out shifts every field after it.
void ReadCell(RecordReader& in, QuoteCellInfo& c, int version) {
  c.indicator = nullptr;
  c.kind = in.Text();
  c.key = in.Text();
  c.caption = in.Text();
  c.columnNo = in.Int();
  if (version >= 2) {
    c.updateEveryTick = in.Int();
    c.visible = in.Int();
  }
  c.cellType = in.Int();
  c.align = in.Int();
  c.textColor = in.Int();
  c.backColor = in.Int();
  c.customColors = in.Int();
  c.decimals = in.Int();
  c.useSeparator = in.Int();
  c.separator = in.Text();
  c.dateTimeFormat = in.Int();
  c.dateTimeMark = in.Text();
  c.useCurrency = in.Int();
  c.currency = in.Text();
  c.columnWidth = in.Real();
  c.extraText1 = in.Text();
  c.extraText2 = in.Text();
  QuoteAlertInfo& a = c.alert;
  a.enabled = in.Int();
  a.upLevel = in.Real();
  a.downLevel = in.Real();
  a.upTextColor = in.Int();
  a.upBackColor = in.Int();
  a.downTextColor = in.Int();
  a.downBackColor = in.Int();
  a.upAlarm = in.Int();
  a.downAlarm = in.Int();
  a.upWaveFile = in.Text();
  a.downWaveFile = in.Text();
  if (version >= 1) {
    c.params.resize(in.Count(kParamFields));
    for (QuoteIndiParam& p : c.params) {
      p.name = in.Text();
      p.value = in.Text();
    }
  }
  // These two are not in the record, or not in older ones, so they get fixed values. Without that
  // the cell would keep whatever the caller's row had in its place.
  a.sendMail = 0;
  if (version < 2) c.visible = 1;
}

// On damage this returns false with `p` and `rows` partly filled, so it must be given scratch
// objects, as PageFromText does.
bool ReadRecord(RecordReader& in, int version, QuotePageInfo& p, std::vector<QuoteRowInfo>& rows) {
  p.name = in.Text();
  for (int* v : {&p.highlightChanges, &p.allowMultiUpdate, &p.autoBlankRow, &p.rowNumbers, &p.upperCase,
                 &p.useFractions, &p.captionStyle, &p.highlightSeconds, &p.frozenColumns, &p.gridLineType,
                 &p.gridHorizontal, &p.gridVertical, &p.gridFine, &p.gridColor})
    *v = in.Int();
  p.fonts.resize(in.Count(kFontFields));
  for (QuoteFontInfo& f : p.fonts) {
    f.role = in.Text();
    f.faceName = in.Text();
    f.size = in.Real();
    f.bold = in.Int();
    f.italic = in.Int();
    f.strikeOut = in.Int();
    f.underline = in.Int();
  }
  p.colors.resize(in.Count(kColorFields));
  for (QuoteColorInfo& c : p.colors) {
    c.role = in.Text();
    c.hasBackground = in.Int();
    c.textColor = in.Int();
    c.backColor = in.Int();
    c.defaultTextColor = in.Int();
    c.defaultBackColor = in.Int();
  }
  p.sort.keepSorted = in.Int();
  p.sort.intervalSeconds = in.Int();
  p.sort.keys.resize(in.Count(kSortKeyFields));
  for (QuoteSortKey& k : p.sort.keys) {
    k.caption = in.Text();
    k.ascending = in.Int();
  }
  // No count is stored for these values, so the length of extraValues is itself part of the
  // format.
  for (int& v : p.extraValues) v = in.Int();
  rows.resize(in.Count(kRowFields));
  for (QuoteRowInfo& r : rows) {
    // Handles and pointers belong to a running page and are not in the record. They are reset
    // because `rows` may begin as a copy of live rows, whose series must not be taken over.
    r.managerKey = -1.0;
    r.series = nullptr;
    if (version >= 2) r.interestKey = -1;
    r.invalidSymbol = in.Int();
    r.rowHeight = in.Real();
    r.symbol = in.Text();
    if (version == 2) CorrectOldSymbol(r.symbol);
    r.symbolName = in.Text();
    r.periodType = in.Int();
    r.periodCount = in.Int();
    r.lastDate = in.Text();
    r.daybackCount = in.Int();
    r.cells.resize(in.Count(CellFields(version)));
    for (QuoteCellInfo& c : r.cells) ReadCell(in, c, version);
    // Testing after each row ends the read at the first damaged one instead of filling the
    // remaining rows with empty values.
    if (in.Damaged()) return false;
  }
  return !in.Damaged();
}

}  // namespace

// Writes only the newest layout, whatever version the page was read from. Each variable list is
// preceded by its count, which the reader needs to size it. Series, indicators and current values
// are left out.
CString CQuotePage::PageToText(const QuotePageInfo& p, const std::vector<QuoteRowInfo>& rows) {
  RecordWriter out;
  out.Tag(kQuoteVersionTag);
  out.Text(p.name);
  for (int v : {p.highlightChanges, p.allowMultiUpdate, p.autoBlankRow, p.rowNumbers, p.upperCase, p.useFractions,
                p.captionStyle, p.highlightSeconds, p.frozenColumns, p.gridLineType, p.gridHorizontal,
                p.gridVertical, p.gridFine, p.gridColor})
    out.Int(v);
  out.Int(int(p.fonts.size()));
  for (const QuoteFontInfo& f : p.fonts) {
    out.Text(f.role);
    out.Text(f.faceName);
    out.Real(f.size);
    for (int v : {f.bold, f.italic, f.strikeOut, f.underline}) out.Int(v);
  }
  out.Int(int(p.colors.size()));
  for (const QuoteColorInfo& c : p.colors) {
    out.Text(c.role);
    for (int v : {c.hasBackground, c.textColor, c.backColor, c.defaultTextColor, c.defaultBackColor}) out.Int(v);
  }
  out.Int(p.sort.keepSorted);
  out.Int(p.sort.intervalSeconds);
  out.Int(int(p.sort.keys.size()));
  for (const QuoteSortKey& k : p.sort.keys) {
    out.Text(k.caption);
    out.Int(k.ascending);
  }
  for (int v : p.extraValues) out.Int(v);
  out.Int(int(rows.size()));
  for (const QuoteRowInfo& r : rows) {
    out.Int(r.invalidSymbol);
    out.Real(r.rowHeight);
    out.Text(r.symbol);
    out.Text(r.symbolName);
    out.Int(r.periodType);
    out.Int(r.periodCount);
    out.Text(r.lastDate);
    out.Int(r.daybackCount);
    out.Int(int(r.cells.size()));
    for (const QuoteCellInfo& c : r.cells) {
      out.Text(c.kind);
      out.Text(c.key);
      out.Text(c.caption);
      for (int v : {c.columnNo, c.updateEveryTick, c.visible, c.cellType, c.align, c.textColor, c.backColor,
                    c.customColors, c.decimals, c.useSeparator})
        out.Int(v);
      out.Text(c.separator);
      out.Int(c.dateTimeFormat);
      out.Text(c.dateTimeMark);
      out.Int(c.useCurrency);
      out.Text(c.currency);
      out.Real(c.columnWidth);
      out.Text(c.extraText1);
      out.Text(c.extraText2);
      const QuoteAlertInfo& a = c.alert;
      out.Int(a.enabled);
      out.Real(a.upLevel);
      out.Real(a.downLevel);
      for (int v : {a.upTextColor, a.upBackColor, a.downTextColor, a.downBackColor, a.upAlarm, a.downAlarm})
        out.Int(v);
      out.Text(a.upWaveFile);
      out.Text(a.downWaveFile);
      out.Int(int(c.params.size()));
      for (const QuoteIndiParam& q : c.params) {
        out.Text(q.name);
        out.Text(q.value);
      }
    }
  }
  return CString(out.Take());
}

// `page` is set to the defaults before anything is checked, so it changes even when the call
// fails; `rows` changes only on success. pageName is tested for being empty, while the page's name
// comes from the record.
BOOL CQuotePage::PageFromText(const CString& pageName, QuotePageInfo& page, std::vector<QuoteRowInfo>& rows,
                              const CString& text) {
  page = MakeDefaultPageInfo();
  if (pageName.IsEmpty()) return FALSE;
  RecordReader in(text);
  int version = QuoteVersionOf(CString(in.Raw()));
  // An unknown tag is no record of ours: the read fails rather than pass the
  // defaults off as what the record holds.
  if (version < 0) return FALSE;
  // The record is read into copies and moved over only when it is complete, so a damaged one never
  // leaves half a page behind.
  QuotePageInfo readPage = page;
  std::vector<QuoteRowInfo> readRows = rows;
  if (!ReadRecord(in, version, readPage, readRows)) return FALSE;
  page = std::move(readPage);
  rows = std::move(readRows);
  return TRUE;
}
