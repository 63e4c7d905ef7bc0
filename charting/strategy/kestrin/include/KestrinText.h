#pragma once
// Text helpers of the strategy wizard: splitting at delimiter bytes and text
// files held as lists of lines. Both work on bytes: a delimiter is found
// wherever its byte occurs, also as the second byte of a Shift-JIS character,
// since the wizard's own files were written that way.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/coll.h"

using KTexts = std::vector<std::string>;

// The text up to, not including, the first byte found in `delimiters`.
std::string NextToken(std::string_view text, std::string_view delimiters);
// Tokens of the text: two delimiters in a row give an empty token, a leading
// delimiter an empty first token; a trailing delimiter adds none and an
// empty text gives none.
void SplitTokens(std::string_view text, std::string_view delimiters, KTexts& out);
void SplitTokens(std::string_view text, std::string_view delimiters, CStringArray& out);
// Every field between delimiters, a trailing empty one included; an empty
// text is one empty field.
KTexts SplitFields(std::string_view text, char delimiter);
// Field i of a list, empty when the list is shorter.
std::string FieldAt(const KTexts& fields, size_t i);
std::string JoinTexts(const KTexts& parts, std::string_view separator);

// A text file as a list of lines, read and written in text mode (CR LF on
// disk) through the platform's path rule. Lines starting with "#" are
// comments and are never read.
class CTextLineFile {
 public:
  explicit CTextLineFile(std::string path, int readNow = 1);
  // Appends the file's lines; the number appended (0 when it cannot be read).
  int Read();
  // Replaces the file with the list; the number of lines, 0 when it cannot
  // be written.
  int Write();
  std::string GetLine(int index) const;
  void SetLine(int index, const std::string& text);
  void RemoveLine(int index);
  int GetCount() const { return static_cast<int>(lines_.size()); }
  const KTexts& Lines() const { return lines_; }
  void AddLine(const std::string& text) { lines_.push_back(text); }

 private:
  std::string path_;
  KTexts lines_;
};

// Reads a whole file in text mode: CR LF pairs become line feeds. False when
// it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& text);
// Writes text in text mode (each line feed becomes CR LF), replacing the file.
bool WriteTextFile(const std::string& path, const std::string& text);
