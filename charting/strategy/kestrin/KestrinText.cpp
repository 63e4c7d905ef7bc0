/*
 * Splits and joins delimited text and moves text files between line feeds in memory and CR LF
 * pairs on disk. CTextLineFile builds on this: Read fills lines_ through ReadTextFile, the index
 * methods edit that list, and nothing reaches the disk until Write stores the whole list.
 */
#include "KestrinText.h"

#include <fstream>
#include <iterator>

#include "platform/path.h"

// delimiters is a set of single characters, any of which ends the token; if none occurs, the whole
// text is returned.
std::string NextToken(std::string_view text, std::string_view delimiters) {
  const size_t end = text.find_first_of(delimiters);
  return std::string(text.substr(0, end));
}

void SplitTokens(std::string_view text, std::string_view delimiters, KTexts& out) {
  out.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    std::string token = NextToken(text.substr(pos), delimiters);
    // The extra 1 steps over the delimiter. Empty tokens in the middle are kept but a trailing one
    // is not: "a,,b" gives three tokens, "a,b," gives two.
    pos += token.size() + 1;
    out.push_back(std::move(token));
  }
}

void SplitTokens(std::string_view text, std::string_view delimiters, CStringArray& out) {
  KTexts tokens;
  SplitTokens(text, delimiters, tokens);
  out.RemoveAll();
  for (const std::string& token : tokens) out.Add(token.c_str());
}

// Unlike SplitTokens this keeps a trailing empty field, so "a,b," gives three fields and an empty
// text gives one. The field count is thus the delimiter count plus one.
KTexts SplitFields(std::string_view text, char delimiter) {
  KTexts fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(delimiter, start);
    fields.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::string FieldAt(const KTexts& fields, size_t i) { return i < fields.size() ? fields[i] : std::string(); }

std::string JoinTexts(const KTexts& parts, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += separator;
    joined += parts[i];
  }
  return joined;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  if (path.empty()) return false;
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in) return false;
  std::string raw;
  try {
    raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;  // a folder or an unreadable file
  }
  // The caller's text is replaced just after the whole file has been read, so a failure leaves it
  // as it was.
  text.clear();
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Drops a carriage return only in front of a line feed; a lone one stays in the text.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return true;
}

// Puts a carriage return before each line feed, so text should come in with plain line feeds; a
// pair already in it would gain a second carriage return.
bool WriteTextFile(const std::string& path, const std::string& text) {
  if (path.empty()) return false;
  std::string raw;
  raw.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') raw += '\r';
    raw += c;
  }
  return platform::ReplaceFileContents(platform::NativePath(path), raw, 0644);
}

CTextLineFile::CTextLineFile(std::string path, int readNow) : path_(std::move(path)) {
  if (readNow) Read();
}

// Appends to lines_ without clearing it, so a second call adds the lines again. Lines starting
// with '#' are not kept, and a later Write will not contain them. A result of 0 means either a
// failed read or no lines added.
int CTextLineFile::Read() {
  std::string text;
  if (!ReadTextFile(path_, text)) return 0;
  int added = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line feed; it then runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '#') continue;
    // A carriage return inside a line ends it there, as a line feed would.
    lines_.emplace_back(line.substr(0, line.find('\r')));
    ++added;
  }
  return added;
}

// Returns the number of lines written; 0 stands for a failure as well as for an empty list.
int CTextLineFile::Write() {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return WriteTextFile(path_, text) ? static_cast<int>(lines_.size()) : 0;
}

// A negative index reads the first line and one past the end reads the last; an empty list gives
// an empty text.
std::string CTextLineFile::GetLine(int index) const {
  if (lines_.empty()) return {};
  if (index < 0) index = 0;
  return static_cast<size_t>(index) < lines_.size() ? lines_[static_cast<size_t>(index)] : lines_.back();
}

void CTextLineFile::SetLine(int index, const std::string& text) {
  if (index >= 0 && static_cast<size_t>(index) < lines_.size()) {
    lines_[static_cast<size_t>(index)] = text;
    return;
  }
  // An index outside the list, a negative one included, appends the text as a new line.
  lines_.push_back(text);
}

void CTextLineFile::RemoveLine(int index) {
  if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return;
  lines_.erase(lines_.begin() + index);
}
