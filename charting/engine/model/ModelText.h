#pragma once
// Text pieces of the model's saved texts: splitting at a separator and
// trimming blanks, the way every saved engine text is read back.
#include <cstdint>
#include <string>
#include <vector>

namespace QN2::model {

// Pieces between occurrences of sep; with maxParts > 0 the last piece keeps
// the rest of the text. An empty text gives one empty piece.
std::vector<std::string> SplitText(const std::string& text, const std::string& sep, int maxParts = 0);
// Without leading blanks, tabs, CR, LF and trailing ones (NUL bytes too).
std::string TrimText(const std::string& text);
void TrimTexts(std::vector<std::string>& texts);

}  // namespace QN2::model

namespace QN2::model {

// "#rrggbb" of a colour value 0x00BBGGRR.
std::string FormatColour(int32_t colour);
// The colour value of "#rrggbb"; throws QN2Error "Invalid color code[%s]"
// for a text that is not seven characters beginning with "#".
int32_t ParseColour(const std::string& text);

}  // namespace QN2::model
