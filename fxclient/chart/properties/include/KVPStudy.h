#pragma once
// The property dialogs of the line studies anchored with one click:
// horizontal and vertical line, Fibonacci time zone, symbol and text.
// Each answers -1 unless closed with OK, else the "Default save" state.
#include "KVPDlg.h"

// Keeps the symbol picture (276) in step with its size (275) and colour
// (274) choices.
class KVP_EXPORT CPropSymbolWnd : public CPropWnd {
  DECLARE_DYNAMIC(CPropSymbolWnd)

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

KVP_EXPORT int RunLS1PHorz(void* chart, void* study);
KVP_EXPORT int RunLS1PVert(void* chart, void* study);
KVP_EXPORT int RunLS1PFTZ(void* chart, void* study);
KVP_EXPORT int RunLS1PSym(void* chart, void* study);
KVP_EXPORT int RunLS1PText(void* chart, void* study);

namespace kvp {
// A point's date and time as the pickers take them, and back.
double PickerTime(double date, double time);
void FromPickerTime(double value, double& date, double& time);
}  // namespace kvp
