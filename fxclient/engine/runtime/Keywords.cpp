/*
 * Maps names to numbers through tables ended by a negative value. LookupKeyword finds a single
 * name, and ParseFlagNames calls it for each name in a text joined by '|' and ORs the results
 * together. An unknown name counts as 0 in both, so a caller cannot tell it from an entry whose
 * value is 0.
 */
#include <string>

#include "platform/sjis_bytes.h"
#include "zb_eng/UXKeywords.h"

namespace ux {

#define UX_KEYWORD_ENTRY(name, value) {value, #name},
constexpr Keyword kEnd{-1, "END_"};
const Keyword kBorderKeywords[] = {UX_BORDER_KEYWORDS(UX_KEYWORD_ENTRY) kEnd};
const Keyword kStyleKeywords[] = {UX_STYLE_KEYWORDS(UX_KEYWORD_ENTRY) kEnd};
const Keyword kStyleExKeywords[] = {UX_STYLE_EX_KEYWORDS(UX_KEYWORD_ENTRY) kEnd};
const Keyword kStateKeywords[] = {UX_STATE_KEYWORDS(UX_KEYWORD_ENTRY) kEnd};
const Keyword kExportKeywords[] = {UX_EXPORT_KEYWORDS(UX_KEYWORD_ENTRY) kEnd};
const Keyword kDialogResultKeywords[] = {UX_DIALOG_RESULT_KEYWORDS(UX_KEYWORD_ENTRY) kEnd};
#undef UX_KEYWORD_ENTRY

const Keyword kDataTypeKeywords[] = {
    {101, "char"},  {102, "int"},   {103, "float"}, {104, "sign"},  {105, "date"},  {106, "time"},
    {107, "string"}, {108, "user1"}, {109, "user2"}, {110, "user3"}, {111, "user4"}, {112, "user5"},
    {113, "user6"}, {114, "user7"}, {115, "user8"}, {116, "user9"}, {117, "user10"}, kEnd,
};
const Keyword kTruthKeywords[] = {{1, "TRUE"}, {0, "FALSE"}, kEnd};

int32_t LookupKeyword(const char* name, const Keyword* table) {
  if (!name || !*name || !table) return 0;
  for (const Keyword* k = table; k->value >= 0; ++k)
    if (platform::SameNameIgnoringCase(name, k->name)) return k->value;
  return 0;
}

void ParseFlagNames(const char* text, int32_t* flags, const Keyword* table) {
  if (!flags || !text) return;
  std::string part;
  auto flush = [&] {
    *flags |= LookupKeyword(part.c_str(), table);
    part.clear();
  };
  // Blanks are dropped wherever they stand. With A = 1 and B = 4, "A | B" adds 1 | 4 = 5 to the
  // bits already in *flags.
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') continue;
    if (*p == '|') {
      flush();
      continue;
    }
    part += *p;
  }
  // The last name has no '|' after it, so it is looked up here.
  flush();
}

}  // namespace ux
