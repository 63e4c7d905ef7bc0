/*
 * Keeps one colour in two forms, RGB bytes and hue, luminance and saturation, and converts only
 * when the other form is needed. Two flags say which form is current: channel reads go through
 * ToRGB and luminance access through ToHLS, while SetLuminance marks the bytes stale so that the
 * next read rebuilds them.
 */
#include "QNColor.h"

#include <algorithm>

CQNColor::CQNColor(COLORREF color)
    : m_nRed(static_cast<BYTE>(color)), m_nGreen(static_cast<BYTE>(color >> 8)), m_nBlue(static_cast<BYTE>(color >> 16)) {}

BYTE CQNColor::GetRed() {
  ToRGB();
  return m_nRed;
}

BYTE CQNColor::GetGreen() {
  ToRGB();
  return m_nGreen;
}

BYTE CQNColor::GetBlue() {
  ToRGB();
  return m_nBlue;
}

COLORREF CQNColor::GetColor() {
  ToRGB();
  return COLORREF{m_nRed} | (COLORREF{m_nGreen} << 8) | (COLORREF{m_nBlue} << 16);
}

float CQNColor::GetLuminance() {
  ToHLS();
  return m_fLuminance;
}

void CQNColor::SetLuminance(float lightness) {
  // Hue and saturation must be taken from the bytes first, because the bytes count as stale once
  // the luminance is replaced.
  ToHLS();
  m_fLuminance = lightness < 0 ? 0 : lightness;
  m_bRGBValid = 0;
}

void CQNColor::ToHLS() {
  if (m_bHLSValid) return;
  const int r = m_nRed, g = m_nGreen, b = m_nBlue;
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  m_fLuminance = static_cast<float>(hi + lo) / 510.0f;
  if (hi == lo) {
    m_fSaturation = 0;
    m_fHue = 0;
  } else {
    const float d = static_cast<float>(hi - lo);
    m_fSaturation = m_fLuminance <= 0.5f ? d / static_cast<float>(hi + lo) : d / static_cast<float>(510 - (hi + lo));
    const float rr = static_cast<float>(hi - r) / d, gg = static_cast<float>(hi - g) / d, bb = static_cast<float>(hi - b) / d;
    // Ties fall to the later test, as the colour picker this follows does.
    if (hi == r) m_fHue = (bb + 6 - gg) * 60;
    if (hi == g) m_fHue = (rr + 2 - bb) * 60;
    if (hi == b) m_fHue = (gg + 4 - rr) * 60;
    // Pure red gives (1 + 6 - 1) * 60 = 360 and stays 360, which Channel accepts.
    if (m_fHue > 360) m_fHue -= 360;
  }
  m_bHLSValid = 1;
}

namespace {

BYTE Channel(float p, float q, float h) {
  // ToRGB passes the hue shifted by at most 120 degrees, so one wrap is enough: 480 becomes 120.
  if (h > 360) h -= 360;
  if (h < 0) h += 360;
  float v = p;
  if (h < 60)
    v = p + (q - p) * h / 60;
  else if (h < 180)
    v = q;
  else if (h < 240)
    v = p + (q - p) * (240 - h) / 60;
  // The cast truncates, so 0.5 gives 127.
  return static_cast<BYTE>(static_cast<int>(v * 255));
}

}  // namespace

void CQNColor::ToRGB() {
  if (m_bRGBValid) return;
  const float l = m_fLuminance, s = m_fSaturation;
  if (s != 0) {
    const float q = l > 0.5f ? l + s - l * s : l + l * s;
    const float p = 2 * l - q;
    m_nRed = Channel(p, q, m_fHue + 120);
    m_nGreen = Channel(p, q, m_fHue);
    m_nBlue = Channel(p, q, m_fHue - 120);
  } else {
    m_nRed = m_nGreen = m_nBlue = static_cast<BYTE>(static_cast<int>(l * 255));
  }
  m_bRGBValid = 1;
}
