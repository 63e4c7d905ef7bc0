#pragma once
// Level meters: a needle image turned over a background image by a
// percentage sampled every 300 ms (processor user time, network load,
// memory load). The meter lies on an engine control whose Param names the
// background below "res\<skin>\"; the needle is "res\lvlMtr.bmp".
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi.h"
#include "platform/mfc/wnd.h"
#include "platform/perf.h"
#include "zb_eng/IUXControl.h"

#ifndef ZB_CTL_EXPORT
#define ZB_CTL_EXPORT __attribute__((visibility("default")))
#endif

class ZB_CTL_EXPORT CLvlMeter : public CWnd {
 public:
  static constexpr UINT_PTR kSampleTimer = 3001;
  static constexpr UINT kSamplePeriod = 300;
  static constexpr COLORREF kTransparent = 0xFFFFFF;

  CLvlMeter();
  ~CLvlMeter() override;

  // The current percentage (not yet clamped).
  virtual int GetLevel() { return 0; }

  void SetHostControl(IUXControl* control) { m_pHost = control; }
  // Deletes the background, loads the bitmap file at `path` (a path of the
  // installation, '\\' separated) and takes a new sample.
  void ChangeBackground(const std::string& path);

  HBITMAP Needle() const { return m_hNeedle; }
  HBITMAP TurnedNeedle() const { return m_hTurned; }
  HBITMAP Background() const { return m_hBack; }
  int LastLevel() const { return m_nLast; }

  // The needle turned clockwise on screen by percent x 3.6 / 100 radians,
  // on white; null for a null needle.
  static HBITMAP TurnNeedle(HBITMAP needle, int percent);
  // The place the turned needle is drawn at.
  static POINT NeedlePlace(HBITMAP needle, HBITMAP turned);
  // Where the load figures come from (null: the machine's own files).
  static void SetLoadSource(platform::perf::Source* source);
  static platform::perf::Source& LoadSource();

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  // Takes a sample and redraws.
  void Sample();

  IUXControl* m_pHost = nullptr;
  HBITMAP m_hNeedle = nullptr;
  HBITMAP m_hTurned = nullptr;
  HBITMAP m_hBack = nullptr;
  int m_nNeedleWidth = 0, m_nNeedleHeight = 0;
  int m_nLast = 0;

  DECLARE_MESSAGE_MAP()
};

class ZB_CTL_EXPORT CCPUMeter : public CLvlMeter {
 public:
  int GetLevel() override;

 protected:
  int OnCreate(LPCREATESTRUCT create);
  std::unique_ptr<platform::perf::CpuUserTime> m_pQuery;
  DECLARE_MESSAGE_MAP()
};

class ZB_CTL_EXPORT CNETMeter : public CLvlMeter {
 public:
  int GetLevel() override;
  long long Bandwidth() const { return m_nBandwidth; }

 protected:
  int OnCreate(LPCREATESTRUCT create);
  std::unique_ptr<platform::perf::NetworkTraffic> m_pQuery;
  long long m_nBandwidth = 0;  // bytes per second
  DECLARE_MESSAGE_MAP()
};

class ZB_CTL_EXPORT CMEMMeter : public CLvlMeter {
 public:
  int GetLevel() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

extern "C" {
ZB_CTL_EXPORT int MeterCPU_Create(IUXControl* control);
ZB_CTL_EXPORT int MeterNET_Create(IUXControl* control);
ZB_CTL_EXPORT int MeterMEM_Create(IUXControl* control);
ZB_CTL_EXPORT int Meter_Destroy(IUXControl* control);
ZB_CTL_EXPORT int Meter_ChgBGImg(IUXControl* control, intptr_t code, intptr_t first, intptr_t second);
}
