#pragma once
// The rate list 4120 of the rates boards (its handlers are exports of the
// module scrboard, bound by name in its screen file).
#include <cstdint>
#include <functional>

#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXData.h"

#define SCRBOARD_EXPORT extern "C" __attribute__((visibility("default")))

namespace scrboard {

// One column of a grid record: its bytes and length; false when missing.
using FieldOf = std::function<bool(LONG column, unsigned char** data, LONG* length)>;

// The derived number and text columns of one rate-list record, from its
// decimals (column 2) and its scaled integers and counters.
void RecalcRateRow(const FieldOf& field);
void RecalcRateRow(IUXDataRecordset* records, LONG row);

}  // namespace scrboard

SCRBOARD_EXPORT int SendRealCodes(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRBOARD_EXPORT int SCR4120_SendRealClose(IUXControl* control);
SCRBOARD_EXPORT int SCR4120_RecalcPrice(IUXDataRecord* record);
SCRBOARD_EXPORT int SCR4120_ActiveBtn(IUXControl* control, BSTR* text);
SCRBOARD_EXPORT int SCR4120_SendCodeToFrm(IUXControl* control);
SCRBOARD_EXPORT int OnGridDblClickIn4120(IUXControl* grid);
SCRBOARD_EXPORT int OnQueryDragMsgIn4120(IUXControl* control, intptr_t drag);
SCRBOARD_EXPORT int OnRcv7452In4120(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRBOARD_EXPORT int OnRcv7451In4120(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
