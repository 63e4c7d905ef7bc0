#pragma once
// What a host frame knows of the screen it shows: the screen (owned: the
// host destroys and deletes it when it goes), the window rectangle that
// shows the screen at its design size, and the resize limits measured
// against that rectangle.
#include "platform/mfc/wnd.h"

class CQNBaseDlg;

template <class T>
class CQNContainerWindow {
 public:
  virtual ~CQNContainerWindow() = default;

  void SetScreen(CQNBaseDlg* screen, BOOL owns = TRUE) {
    m_pScreen = screen;
    m_bOwnsScreen = owns;
  }
  CQNBaseDlg* GetScreen() const { return m_pScreen; }
  void SetBaseWindowRect(const RECT& rect) { m_rcBase = rect; }
  const RECT& GetBaseWindowRect() const { return m_rcBase; }
  void HResizeLimit(int mode) { m_nHResizeLimit = mode; }
  int HResizeLimit() const { return m_nHResizeLimit; }
  void VResizeLimit(int mode) { m_nVResizeLimit = mode; }
  int VResizeLimit() const { return m_nVResizeLimit; }

  // Per axis: 1 fixes the tracking size at the base size, 2 makes it the
  // minimum, 3 the maximum, 0 leaves it.
  void ApplyResizeLimits(MINMAXINFO* info) const {
    Limit(m_nHResizeLimit, m_rcBase.right - m_rcBase.left, info->ptMinTrackSize.x, info->ptMaxTrackSize.x);
    Limit(m_nVResizeLimit, m_rcBase.bottom - m_rcBase.top, info->ptMinTrackSize.y, info->ptMaxTrackSize.y);
  }

 protected:
  BOOL m_bOwnsScreen = TRUE;
  RECT m_rcBase{0, 0, 0, 0};
  int m_nHResizeLimit = 0;
  int m_nVResizeLimit = 0;
  CQNBaseDlg* m_pScreen = nullptr;

 private:
  static void Limit(int mode, LONG base, LONG& minimum, LONG& maximum) {
    if (mode == 1 || mode == 2) minimum = base;
    if (mode == 1 || mode == 3) maximum = base;
  }
};
