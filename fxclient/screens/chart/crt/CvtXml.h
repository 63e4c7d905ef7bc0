#pragma once
// The readers' small helpers on the chart environment's elements.
#include <string>
#include <strings.h>

#include "zb_utl/ComXML.h"

namespace cvt {

// The element's tag is `tag`, without regard to case.
inline bool TagIs(CComNode* node, const char* tag) { return strcasecmp(node->getTagName().getData(), tag) == 0; }
// The attribute's text ("" when absent).
inline std::string Param(CComNode* node, const char* key) { return node->getParam(key).getData(); }

}  // namespace cvt
