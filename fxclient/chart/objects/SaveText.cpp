/*
 * Formats values as quoted XML attributes, parses attribute text back into typed fields, and
 * writes finished text to disk. The attribute builders take a prefix through which the caller
 * controls the layout, and they all end in Attribute, which places the tabs and the equals sign.
 * On the reading side the GetTransData overloads share one rule: empty text leaves the target
 * unchanged, so values set beforehand act as defaults. File output replaces the whole file at
 * once, also when appending.
 */
#include "SaveText.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "SFService.h"
#include "TextParse.h"
#include "XmlPack.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/path.h"

namespace {

// Whether a run of backslashes in `v` is directly followed by `quote`: such
// a value cannot be read back between that quote.
bool RunBefore(const std::string& v, char quote) {
  // A quote in first place has no backslash before it, so the scan starts at 1. Looking one byte
  // back is enough, since the last backslash of a run of any length touches the quote.
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i] == quote && v[i - 1] == '\\') return true;
  return false;
}

// The parser reads a run of m+1 backslashes as m of them (the first two are
// one escape, every later one stands for itself), a backslash before the
// value's quote or '$' as that byte, and "\$" after a run as '$'.
std::string QuotedValue(const std::string& v) {
  // Double quotes are the default. Single quotes are taken only when the value has a backslash
  // right before a double quote and none right before a single one.
  const char quote = RunBefore(v, '"') && !RunBefore(v, '\'') ? '\'' : '"';
  std::string out(1, quote);
  for (size_t i = 0; i < v.size();) {
    if (v[i] == '\\') {
      size_t end = i;
      while (end < v.size() && v[end] == '\\') ++end;
      // Writes the run with one backslash more: the single one in C:\dir goes out as two, a run of
      // two as three.
      out.append(end - i + 1, '\\');
      i = end;
      continue;
    }
    // Only the quote that encloses the value is escaped; the other kind goes out as it is.
    if (v[i] == quote || v[i] == '$') out += '\\';
    out += v[i++];
  }
  out += quote;
  return out;
}

// The tabs at both ends keep neighbouring attributes apart, so callers with an empty prefix can
// simply join the results.
std::string Attribute(const std::string& prefix, const std::string& key, const std::string& quotedValue) {
  return prefix + '\t' + key + "\t=" + quotedValue + '\t';
}

std::string Format(const char* format, auto value) {
  char buf[64];
  // The value goes straight into a variable argument list, so its type must match the format. The
  // formats used here need far less than 64 bytes.
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string Trim(const std::string& text) {
  // The casts to unsigned char matter because isspace is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

}  // namespace

std::string GetSecStartStr(const std::string& tag) { return "<" + tag + '\t'; }
std::string GetSecEndStr(const std::string& tag) { return "</" + tag + ">\r\n"; }
std::string GetSecEndStr() { return "/>\r\n"; }

std::string GetPropStr(const std::string& prefix, const std::string& key, const std::string& value) {
  return Attribute(prefix, key, QuotedValue(value));
}

std::string GetPropStr(const std::string& prefix, const std::string& key, int value) {
  return Attribute(prefix, key, '"' + Format("%d", value) + '"');
}

std::string GetPropStr(const std::string& prefix, const std::string& key, unsigned long value) {
  // The value is narrowed to int and printed with its sign, so 0xFFFFFFFF is written as -1.
  return Attribute(prefix, key, '"' + Format("%d", static_cast<int>(value)) + '"');
}

std::string GetPropStr(const std::string& prefix, const std::string& key, double value, int decimals) {
  char format[16];
  // First builds the format itself: 2 decimals give %.2f. The largest double has 309 digits before
  // the point, so with sign, point and terminator the 400 bytes below hold up to 88 decimals.
  std::snprintf(format, sizeof format, "%%.%df", decimals);
  char buf[400];
  std::snprintf(buf, sizeof buf, format, value);
  return Attribute(prefix, key, '"' + std::string(buf) + '"');
}

std::string GetPropClr(const std::string& prefix, const std::string& key, DWORD colour) {
  // A colour of 0x00FF8000 becomes #00FF8000, the form that GetColorDWORD turns back into a
  // number.
  return Attribute(prefix, key, '"' + Format("#%08X", colour) + '"');
}

std::string GetPropHex(const std::string& prefix, const std::string& key, int value) {
  return Attribute(prefix, key, '"' + Format("0x%08X", static_cast<unsigned>(value)) + '"');
}

std::string GetPropStr4PS(const std::string& prefix, const std::string& keyPrefix, const _ST_PENSTYLE& pen) {
  return GetPropStr(prefix, keyPrefix + "_style", pen.style) + GetPropStr(prefix, keyPrefix + "_weight", pen.weight) +
         GetPropClr(prefix, keyPrefix + "_clr", pen.clr);
}

std::string GetPropStr4AX(const std::string& prefix, const std::string& keyPrefix, const _ST_CFG_AXIS& axis) {
  return GetPropStr(prefix, keyPrefix + "_show", axis.nshow) +
         GetPropStr(prefix, keyPrefix + "_fntsize", axis.nfntsize) +
         GetPropStr(prefix, keyPrefix + "_pxsize", axis.npxsize);
}

void GetXmlParam4PS(CXmlNode* node, const std::string& keyPrefix, _ST_PENSTYLE* out, _ST_PENSTYLE*) {
  if (!node || !out) return;
  GetTransData(out->style, node->GetParam(keyPrefix + "_style"));
  GetTransData(out->weight, node->GetParam(keyPrefix + "_weight"));
  const std::string clr = node->GetParam(keyPrefix + "_clr");
  if (!clr.empty()) out->clr = GetColorDWORD(clr);
}

void GetXmlParam4AX(CXmlNode* node, const std::string& keyPrefix, _ST_CFG_AXIS* out, _ST_CFG_AXIS* defaults) {
  if (!node || !out) return;
  GetTransData(out->nshow, node->GetParam(keyPrefix + "_show"));
  GetTransData(out->nfntsize, node->GetParam(keyPrefix + "_fntsize"));
  GetTransData(out->npxsize, node->GetParam(keyPrefix + "_pxsize"));
  // A size outside 0 to 10 falls back to the default, not to the nearest bound: 12 becomes
  // defaults->nfntsize, or 7 without defaults. The check also covers a value that out held before
  // when the attribute is missing. npxsize works the same way with 0 to 11.
  if (out->nfntsize < 0 || out->nfntsize > 10) out->nfntsize = defaults ? defaults->nfntsize : 7;
  if (out->npxsize < 0 || out->npxsize > 11) out->npxsize = defaults ? defaults->npxsize : 0;
}

// Text with a leading underscore is left to SF_GetDecodeInfo. Other text is trimmed and tried as
// true or false, then by StrToIntEx, and last by atoi, which gives 0 when no number leads the
// text. Unreadable text therefore does not keep the old value; only empty text does.
void GetTransData(int& v, const std::string& text) {
  if (text.empty()) return;
  if (text[0] == '_') {
    SF_GetDecodeInfo(text.c_str(), v);
    return;
  }
  const std::string t = Trim(text);
  if (::strcasecmp(t.c_str(), "true") == 0) {
    v = 1;
    return;
  }
  if (::strcasecmp(t.c_str(), "false") == 0) {
    v = 0;
    return;
  }
  int64_t parsed = 0;
  v = kvc::StrToIntEx(t.c_str(), parsed) ? static_cast<int>(parsed) : std::atoi(t.c_str());
}

void GetTransData(long& v, const std::string& text) {
  if (text.empty()) return;
  if (text[0] == '_') {
    // The decoder works on an int, so a temporary stands in for the long, and v changes only if
    // decoding reports success.
    int decoded = static_cast<int>(v);
    if (SF_GetDecodeInfo(text.c_str(), decoded)) v = decoded;
    return;
  }
  int64_t parsed = 0;
  v = kvc::StrToIntEx(text.c_str(), parsed) ? static_cast<int>(parsed) : std::atol(text.c_str());
}

void GetTransData(unsigned char& v, const std::string& text) {
  // Starting from the current value keeps it when the text is empty. Larger numbers lose their
  // upper bits: 300 becomes 44.
  long wide = v;
  GetTransData(wide, text);
  v = static_cast<unsigned char>(wide & 0xFF);
}

void GetTransData(DWORD& v, const std::string& text) {
  if (!text.empty()) v = GetColorDWORD(text);
}

void GetTransData(double& v, const std::string& text) {
  if (!text.empty()) v = std::atof(text.c_str());
}

// "#00FF8000" is rewritten to "0x00FF8000" before parsing. Text that cannot be parsed gives 0.
DWORD GetColorDWORD(std::string text) {
  if (text.size() > 1 && text[0] == '#') text = "0x" + text.substr(1);
  int64_t parsed = 0;
  return kvc::StrToIntEx(text.c_str(), parsed) ? static_cast<DWORD>(parsed) : 0;
}

int GetHexVal(std::string text, int initial) {
  int64_t parsed = 0;
  return kvc::StrToIntEx(text.c_str(), parsed) ? static_cast<int>(parsed) : initial;
}

// A value with the top bit set becomes 0, which is black as a GDI colour; the others pass
// unchanged. CDOSeries::Draw sends its line colours through here before it creates a pen.
DWORD GetColor(DWORD colour) { return (colour & 0x80000000u) ? 0 : colour; }

int WriteFile(const char* path, const std::string& text, int append) {
  if (!path) return 0;
  const std::string native = platform::NativePath(path);
  // The file is replaced whole (an appended text with what it held), so a
  // crash while saving leaves the old file or the new one, never a torn one.
  std::string whole;
  if (append) {
    // If the file does not exist yet, the stream reads nothing and the append simply creates it.
    std::ifstream in(native, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  whole += text;
  return platform::ReplaceFileContents(native, whole, 0644) ? 1 : 0;
}

int WriteFileEx(const char* folder, const char* path, const std::string& text, int append) {
  CreateCRTDir(folder);
  return WriteFile(path, text, append);
}

void CreateCRTDir(const char* path) {
  if (!path || !*path) return;
  const std::string p(path);
  // For a/b/c this creates a/ and a/b/, and the call after the loop adds the last part. The
  // results are ignored because mkdir also fails for folders that already exist.
  for (size_t slash = p.find('/'); slash != std::string::npos; slash = p.find('/', slash + 1))
    ::mkdir(p.substr(0, slash + 1).c_str(), 0755);
  ::mkdir(p.c_str(), 0755);
}

void DebugReporting(CWnd* owner, const std::string& fileName, const std::string& text) {
  CFileDialog dialog(FALSE, "*.cdf", fileName.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Debug Data File (*.cdf)|*.cdf||", owner);
  if (dialog.DoModal() != IDOK) return;
  // The whole chosen path: the report lands where the user asked for it.
  const CString path = dialog.GetPathName();
  WriteFile(path.GetString(), text, 0);
  AfxMessageBox(path.GetString());
}

// Number "7", size 16 and big 1 give BF007S16M.bmp; a null number counts as 0. The folder is put
// in front unchanged, so it has to bring its own trailing separator.
std::string GetBitmapFile(const char* folder, const char* number, int size, int big) {
  char name[64];
  std::snprintf(name, sizeof name, "BF%03dS%d%s.bmp", number ? std::atoi(number) : 0, size, big ? "M" : "D");
  return std::string(folder ? folder : "") + name;
}
