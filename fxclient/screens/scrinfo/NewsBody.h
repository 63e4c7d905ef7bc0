#pragma once
// The body views of the news and notice screens, for the handlers of the
// other information screens: the body handlers called with no reply empty
// the view; the news detail screen opened for a row of a news list.
#include <cstdint>

#include "InfoControls.h"
#include "scrinfo/NewsLayout.h"

SCR_EXPORT int SCR5111_NewsRecv(IUXControl* linker, unsigned char* header, unsigned char* data, intptr_t length,
                                intptr_t result, const char* error);
SCR_EXPORT int SCR5121_NewsRecv(IUXControl* linker, unsigned char* header, unsigned char* data, intptr_t length,
                                intptr_t result, const char* error);
SCR_EXPORT int SCR5131_NewsRecv(IUXControl* linker, unsigned char* header, unsigned char* data, intptr_t length,
                                intptr_t result, const char* error);
SCR_EXPORT int ClearBrowser(IUXControl* control);
SCR_EXPORT int SCR5120_GrdDblClick(IUXControl* grid);

namespace scrinfo {


// Opens "NEWSDETAIL" for the record of `row` and hands it the item.
void OpenNewsDetail(IUXDataRecordset* records, LONG row);

}  // namespace scrinfo
