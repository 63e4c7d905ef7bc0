#pragma once
// QNDDELink: the DDE server "KTDDE" of the strategy-charting application.
//
// Screens push every quote value they show with FPokeDdeData; the server
// keeps the latest text per topic (a symbol code) and item (the English
// name of a quote field without blanks) and forwards each change to the
// DDE clients that hold an advise link on it. The library also owns the
// lists of quote-field names: the default list, the full list and the
// table from a displayed name to its English item name.
//
// Loading the library starts the service (and its hidden window with an
// agent port); unloading it ends the service. Everything runs on the
// thread that loaded the library, while it pumps its messages.
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

void FDdeStart();
void FDdeEnd();
void FPokeDdeData(const CString& topic, const CString& item, const CString& text);
// -3.4e+38 (no value) and -2147483648.0 store the empty text.
void FPokeDdeData(const CString& topic, const CString& item, double value, int decimals);
// The stored text of a topic that a client has opened; "" otherwise.
CString FGetDdeData(const CString& topic, const CString& item);
CString FGetTopic(int symbolKey);
void FSetHandle(const CString& topic, int symbolKey);
// Registers agent interest in every opened topic the agent knows.
void FRefresh();
void FGetDefaultItems(CStringArray& items);
void FGetFullItems(CStringArray& items);
CString FGetEnglishItem(const CString& displayName);
int FGetColumnDecimal(const CString& code, const CString& displayName);
