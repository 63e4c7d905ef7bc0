// Assembly of the generated C module from the parser's results.
#include "QLParserBase.h"
#include "QLSjis.h"

std::string CQLParserBase::moduleText() { return ReindentSource(m_strBody); }
