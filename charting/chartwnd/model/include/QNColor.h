#pragma once
// One colour held as red, green and blue bytes and as hue, lightness and
// saturation; each side is brought up to date lazily when it is read.
#include "platform/wintypes.h"

class CQNColor {
 public:
  explicit CQNColor(COLORREF color);

  BYTE GetRed();
  BYTE GetGreen();
  BYTE GetBlue();
  COLORREF GetColor();
  float GetLuminance();
  // A negative lightness is stored as 0; values above 1 are not limited.
  void SetLuminance(float lightness);

 private:
  void ToRGB();
  void ToHLS();

  BYTE m_nRed, m_nGreen, m_nBlue;
  float m_fHue = 0, m_fSaturation = 0, m_fLuminance = 0;
  BYTE m_bRGBValid = 1;
  BYTE m_bHLSValid = 0;
};
