#pragma once
// The template engine of the report's HTML pages. A page builder fills a
// CReportTemplate with placeholder texts (the value table), with loop blocks
// of rows (each row a table of its own) and row colours, then expands a
// template file of the installation's "Template" folder into the page text:
// "$NAME" placeholders (the longest run of letters, digits, '_' and '$'),
// "$$LOOP_START" ... "$$LOOP_END" bodies repeated once per row,
// "$$LOOP_BGCOLOR" for the row's colour and "$$COLOR_" placeholders that
// fall back to "black". The engine inserts the charset line after the head
// tag and a base tag pointing at the template folder before the title.
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"

using CTemplateRow = std::map<std::string, std::string>;

class CLoopBlock {
 public:
  std::string evenRowColor = "white";
  std::string oddRowColor;
  std::vector<CTemplateRow> rows;
};

class CReportTemplate {
 public:
  CReportTemplate();
  virtual ~CReportTemplate();

  void Reset();
  void SetValue(const char* key, const char* text);
  void SetSignedInteger(const char* key, const char* colourKey, int32_t value);
  void SetSignedNumber(const char* key, const char* colourKey, double value, int decimals);
  void SetSignedPercent(const char* key, const char* colourKey, double ratio, int decimals);
  void RemoveValue(const char* key);

  void BeginLoop();
  void SetEvenRowColor(const char* text);
  void SetOddRowColor(const char* text);
  void ClearRow();
  void SetRowValue(const char* key, const char* text);
  void SetRowSignedInteger(const char* key, const char* colourKey, int32_t value);
  void SetRowSignedNumber(const char* key, const char* colourKey, double value, int decimals);
  void SetRowSignedPercent(const char* key, const char* colourKey, double ratio, int decimals);
  void RemoveRowValue(const char* key);
  void EndRow();
  void EndLoop();

  // Loads "Template\" + name under the data folder and expands it; the
  // output is emptied first and holds a partial page on failure.
  bool BuildPage(const char* templateName, CString& out);
  bool LoadTemplate(const char* path);
  bool Expand(CString& out);

  // What the tests and the page host read back.
  const CTemplateRow& Values() const { return values_; }
  const std::vector<CLoopBlock>& ClosedBlocks() const { return closed_; }
  const std::string& TemplateText() const { return text_; }

 private:
  bool ExpandLoopBody(const std::string& body, const CLoopBlock& block, std::string& out) const;

  CTemplateRow values_;
  std::vector<CLoopBlock> closed_;
  CLoopBlock current_;
  CTemplateRow row_;
  std::string text_;
};

// Reads a template file and inserts the charset line after its head tag;
// an error box names a file that cannot be opened. True when the text read
// is not empty.
bool ReadTemplateFile(const char* path, CString& text);
// The empty-report page: the file with the base tag and "$MESSAGE_1" made
// the text of "MSRD_REPORTMSG_EMPTY".
bool BuildMessagePage(const char* path, CString& out);
// "#RRGGBB" in one buffer shared by all calls (copy it at once).
const char* FormatHtmlColor(int red, int green, int blue);
// The charset line of the system's default language, made once.
const char* GetCharsetMetaTag();
// The charset line for a language identifier (1033, 1041, 1042, other).
std::string MakeCharsetMetaTag(unsigned languageId);
// The base tag that makes relative links of a page resolve in the
// template folder under the data folder.
std::string MakeTemplateBaseTag();
// Text with &, <, > and quotes written as HTML entities: data texts
// (symbols, order and signal names, parameter values) shown on a page.
std::string EscapeHtml(const char* text);

// The next placeholder from `start`: its offset from there (-1 when none)
// and its text.
int FindNextPlaceholder(const std::string& text, std::size_t start, std::string& token);
// The offset of `marker` from `start`, or -1.
int FindMarker(const std::string& text, std::size_t start, const char* marker);
