// The page store entry points and "quote.dat".
#include "QnCommonData.h"
#include "QuoteModel.h"
#include "platform/profile.h"
#include "platform/sjis_bytes.h"

namespace {

constexpr const char* kSection = "QUOTE";

}  // namespace

// A name fails when it is empty, holds ".." anywhere, or holds a control byte or a character that
// separates paths or acts as a wildcard: "a.b" passes, "a..b" and "a/b" do not. The bytes are
// walked as Shift-JIS.
bool IsStorableQuoteName(const CString& name) {
  const std::string& s = name.str();
  if (s.empty() || s.find("..") != std::string::npos) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The second byte of a double-byte character may be '\\' or '|'; it
    // is part of the character, not a separator.
    if (platform::IsSjisLeadByte(c) && i + 1 < s.size()) {
      // Steps over the second byte. For the pair 0x83 0x5C, the 0x5C would otherwise match the
      // backslash below. A lead byte that ends the string has no partner and goes through the
      // check itself.
      ++i;
      continue;
    }
    if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(char(c)) != std::string_view::npos) return false;
  }
  return true;
}

int ListQuotePages(const CString& kind, CStringArray& names) {
  CQuotePage page;
  // The first argument picks what FindPages does: 0 lists into names, 1 renames and 2 deletes.
  return page.FindPages(0, kind, CString(), CString(), names);
}

int DeleteQuotePage(const CString& kind, const CString& name) {
  CQuotePage page;
  // FindPages takes an array in every mode; what it leaves here is dropped.
  CStringArray scratch;
  return page.FindPages(2, kind, name, CString(), scratch);
}

int RenameQuotePage(const CString& kind, const CString& oldName, const CString& newName) {
  CQuotePage page;
  CStringArray scratch;
  return page.FindPages(1, kind, oldName, newName, scratch);
}

BOOL LoadQuotePage(const CString& kind, const CString& name, QuotePageInfo& settings,
                   std::vector<QuoteRowInfo>& rows) {
  CQuotePage page;
  return page.LoadQuote(kind, name, settings, rows);
}

BOOL SaveQuotePage(const CString& kind, const CString& name, const QuotePageInfo& settings,
                   const std::vector<QuoteRowInfo>& rows) {
  CQuotePage page;
  // The recent name is kept only for a page that really was saved.
  if (!page.SaveQuote(kind, name, settings, rows)) return FALSE;
  // The result of this write does not change the return value: TRUE speaks for the page alone.
  SetRecentPageName(name);
  return TRUE;
}

CString QuotePageToText(const CString&, const QuotePageInfo& settings, const std::vector<QuoteRowInfo>& rows) {
  CQuotePage page;
  return page.PageToText(settings, rows);
}

// Appends one digit per cell, row by row, for the mail flag, so a change of that flag alone alters
// the string. Two rows of two cells add four digits.
CString StoredForm(const QuotePageInfo& settings, const std::vector<QuoteRowInfo>& rows) {
  CString form = QuotePageToText(settings.name, settings, rows);
  for (const QuoteRowInfo& row : rows)
    for (const QuoteCellInfo& cell : row.cells) form += cell.alert.sendMail ? "1" : "0";
  return form;
}

BOOL QuotePageFromText(const CString& pageName, QuotePageInfo& settings, std::vector<QuoteRowInfo>& rows,
                       const CString& text) {
  CQuotePage page;
  return page.PageFromText(pageName, settings, rows, text);
}

CString QuoteDatPath() { return CString(FnGetCommonData("OVPATH_HOME")) + "\\user\\quote.dat"; }

CString GetQuoteDatValue(const char* key) {
  // Room for 254 bytes and the terminator. A missing key gives an empty string.
  char value[255] = "";
  GetPrivateProfileStringA(kSection, key, "", value, sizeof value, QuoteDatPath());
  return CString(value);
}

BOOL SetQuoteDatValue(const char* key, const CString& value) {
  return WritePrivateProfileStringA(kSection, key, value, QuoteDatPath());
}

CString GetDefaultTemplateName() { return GetQuoteDatValue("DEFAULT_TEMPLATE"); }
BOOL SetDefaultTemplateName(const CString& name) { return SetQuoteDatValue("DEFAULT_TEMPLATE", name); }
BOOL SetRecentPageName(const CString& name) { return SetQuoteDatValue("RECENT_PAGE", name); }
