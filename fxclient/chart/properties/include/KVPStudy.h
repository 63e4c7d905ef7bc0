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

// The Trione line's method radios 271 and 272: the clicked one is chosen.
class KVP_EXPORT CPropTrioneLineWnd : public CPropWnd {
  DECLARE_DYNAMIC(CPropTrioneLineWnd)

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

KVP_EXPORT int RunLS1PHorz(void* chart, void* study);
KVP_EXPORT int RunLS1PVert(void* chart, void* study);
KVP_EXPORT int RunLS1PFTZ(void* chart, void* study);
KVP_EXPORT int RunLS1PSym(void* chart, void* study);
KVP_EXPORT int RunLS1PText(void* chart, void* study);

// The studies with two or three points, and the Gann studies: their points
// as dates, times and prices, their own settings, then colour and line.
KVP_EXPORT int RunLS2PTL(void* chart, void* study);
KVP_EXPORT int RunLS2PEllipse(void* chart, void* study);
KVP_EXPORT int RunLS2PSRF(void* chart, void* study);
KVP_EXPORT int RunLS2PSRA(void* chart, void* study);
KVP_EXPORT int RunLS2PFA(void* chart, void* study);
KVP_EXPORT int RunLS2PFF(void* chart, void* study);
KVP_EXPORT int RunLS2PRect(void* chart, void* study);
KVP_EXPORT int RunLS2POTA(void* chart, void* study);
KVP_EXPORT int RunLS2POAP(void* chart, void* study);
KVP_EXPORT int RunLS2PFR(void* chart, void* study);
KVP_EXPORT int RunLS2PQL(void* chart, void* study);
KVP_EXPORT int RunLS2PTrL(void* chart, void* study);
KVP_EXPORT int RunLS2PLRL(void* chart, void* study);
KVP_EXPORT int RunLS2PRRC(void* chart, void* study);
KVP_EXPORT int RunLS2PSDC(void* chart, void* study);
KVP_EXPORT int RunLS2PSEC(void* chart, void* study);
KVP_EXPORT int RunLS2PDayCalc(void* chart, void* study);
KVP_EXPORT int RunLS2PRetRCalc(void* chart, void* study);
KVP_EXPORT int RunLS2PTLBA(void* chart, void* study);
KVP_EXPORT int RunLS1PGL(void* chart, void* study);
KVP_EXPORT int RunLS1PGF(void* chart, void* study);
KVP_EXPORT int RunLS1PGG(void* chart, void* study);

namespace kvp {
// A point's date and time as the pickers take them, and back.
double PickerTime(double date, double time);
void FromPickerTime(double value, double& date, double& time);
}  // namespace kvp
