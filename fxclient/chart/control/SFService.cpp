#include "SFService.h"

int SF_GetMsg(const char* id, std::string& text) {
  (void)id;
  (void)text;
  return 0;
}
