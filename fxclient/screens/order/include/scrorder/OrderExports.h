#pragma once
// The plain exports of the order screens' module that other screen modules
// link: the order vocabulary, the table-cell and named-control helpers, the
// number texts and the list-screen helpers. Texts are Shift-JIS.
#include <cstddef>
#include <cstdint>

#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_shm/ZBShm.h"

#ifndef SCRORDER_EXPORT
#define SCRORDER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Attribute kinds of GetOrdText and GetOrdCode.
enum OrdKind : int {
  ORD_FREE = 0, ORD_METHOD = 1, ORD_MARKET = 2, ORD_NUMBER = 3, ORD_TYPE = 4, ORD_SIDE = 5,
  ORD_OPENCLOSE = 6, ORD_PRICE = 7, ORD_EXPIRE = 8, ORD_STATUS = 14, ORD_NUMBER_ZERO_BLANK = 15
};

// The shown text of a code (the caller frees it); a null code gives an
// empty text, an empty status code a null text.
SCRORDER_EXPORT BSTR GetOrdText(int kind, const char* code);
// The code of a shown text into `out` (at least 3 bytes; kind 0 copies the
// text whole); 0 for a null text and for kinds without a reverse table.
SCRORDER_EXPORT int GetOrdCode(int kind, const char* text, char* out);
SCRORDER_EXPORT int VerifyOrdType(const char* market, const char* method, const char* type, const char* pattern);
SCRORDER_EXPORT int IsSameTR(int first, int second);
SCRORDER_EXPORT int GetPipp(char mode, int pips);
// The screen's own trade options (no copy): 1, or 0 with `out` untouched.
SCRORDER_EXPORT int get_TradeOpt(IUXControl* control, _TRADE_OPT** out);
SCRORDER_EXPORT int OnCreateCtlTRDOption(IUXControl* control);
SCRORDER_EXPORT int OnDestroyCtlTRDOption(IUXControl* control);
SCRORDER_EXPORT int OnCreateCtlPrice(IUXControl* control);
SCRORDER_EXPORT int OnDestroyCtlPrice(IUXControl* control);

// Table cells. The readers take the size of the caller's buffer and always
// end what they write with a terminator inside it.
SCRORDER_EXPORT int PutTblCellValue(int kind, IUXCtlTable* table, int row, int column, const char* text);
SCRORDER_EXPORT int PutTblCellValueData(IUXCtlTable* table, int row, int column, const char* text);
SCRORDER_EXPORT int PutTblCellExtraData(int kind, IUXCtlTable* table, int row, int column, const char* text);
SCRORDER_EXPORT int GetTblCellValue(IUXCtlTable* table, int row, int column, char* out, size_t size);
SCRORDER_EXPORT int GetTblCellExtraData(IUXCtlTable* table, int row, int column, char* out, size_t size);
SCRORDER_EXPORT int GetTblCellGDI(IUXCtlTable* table, int row, int column, BSTR* out);
SCRORDER_EXPORT int PutTblCellGDI(IUXCtlTable* table, int row, int column, BSTR style);
SCRORDER_EXPORT int SetTBLCELLEnable(IUXCtlTable* table, int row, int column, int enable);

// Named controls and data linkers of the screen that holds `control`.
SCRORDER_EXPORT int GetCtrlValue(IUXControl* control, const char* name, BSTR* out);
SCRORDER_EXPORT int PutCtrlValue(IUXControl* control, const char* name, BSTR text);
SCRORDER_EXPORT int PutMessage(IDispatch* control, const char* name, const char* text);
SCRORDER_EXPORT int PutMarketDivision(IUXControl* control, const char* name, char* record);
SCRORDER_EXPORT int SendTrFunc(IDispatch* control, const char* linker);

// Number texts.
SCRORDER_EXPORT void _gatherNumber(char* text);
SCRORDER_EXPORT int64_t CastingInteger(const char* text, size_t size);
SCRORDER_EXPORT void SetDotPointZEROISNULL(char* out, int64_t value, int decimals);
SCRORDER_EXPORT void Int642QtyZEROISNULL(int64_t value, char* out, int size);
SCRORDER_EXPORT void Int2QtyZEROISNULL(int value, char* out, int size);

// List-screen helpers.
SCRORDER_EXPORT int RequestTR(IUXDataLinker* linker);
SCRORDER_EXPORT int IsSameScreen(IUXControl* first, IUXControl* second);
}
