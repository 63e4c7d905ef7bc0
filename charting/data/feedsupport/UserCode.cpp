// The inverse of the user code that make_query_key builds; the three
// substitution rows are the protocol library's.
#include "FeedSupport.h"
#include "hvcomm/QueryKeyRows.h"

int UnscrambleUserCode(const std::string& code, char* userId, char* password) {
  return hvcomm::querykey::UnscrambleUserCode(code, userId, password);
}
