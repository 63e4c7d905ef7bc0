#include "CvtFormat.h"

#include "zb_utl/ComXML.h"

int CCvtFormat::Read(CComNode* first) {
  if (!first) return 0;
  layouts_ = 0;
  for (CComNode* node = first; node; node = node->getNextNode()) ++layouts_;
  return 1;
}
