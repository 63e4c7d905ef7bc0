#pragma once
// Proportional layout: each registered control has four locators, one per
// edge, that say which share of the dialog's growth in width (left, right)
// or height (top, bottom) the edge follows. The controls are measured once,
// at the first resize when every one of them exists, and moved from that
// base on every resize; a client area smaller than the base size leaves
// them where they were measured.
#include <utility>

#include "platform/mfc/coll.h"
#include "platform/mfc/types.h"

class CWnd;

class CQNLayoutCtrl {
 public:
  CQNLayoutCtrl(UINT controlId, const float& left, const float& top, const float& right, const float& bottom);
  // The control's rectangle in the dialog's client coordinates becomes its
  // base; FALSE when the dialog has no control of that id.
  BOOL Init(const CWnd* dialog, int baseWidth, int baseHeight);

  UINT GetControlID() const { return id_; }
  int GetBaseLeft() const { return left_; }
  int GetBaseTop() const { return top_; }
  int GetBaseRight() const { return right_; }
  int GetBaseBottom() const { return bottom_; }
  float GetLeftLocator() const { return leftLocator_; }
  float GetTopLocator() const { return topLocator_; }
  float GetRightLocator() const { return rightLocator_; }
  float GetBottomLocator() const { return bottomLocator_; }
  bool IsMeasured() const { return measured_; }
  // True the first time: a missing control is reported once.
  bool MarkReported() { return !std::exchange(reported_, true); }

 private:
  bool measured_ = false;
  bool reported_ = false;
  UINT id_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  float leftLocator_, topLocator_, rightLocator_, bottomLocator_;
};

class CQNLayoutCtrlList {
 public:
  explicit CQNLayoutCtrlList(CWnd* dialog);
  virtual ~CQNLayoutCtrlList();
  CQNLayoutCtrlList(const CQNLayoutCtrlList&) = delete;
  CQNLayoutCtrlList& operator=(const CQNLayoutCtrlList&) = delete;

  void AddControl(UINT controlId, const float& left, const float& top, const float& right, const float& bottom);
  void SetClientBaseSize(int width, int height);
  // Measures every control not measured yet.
  void InitControls();
  void RePositionControls(int width, int height);
  BOOL IsInitialized() const { return initialized_; }

 private:
  CWnd* dialog_;
  int baseWidth_ = 0;
  int baseHeight_ = 0;
  CPtrList controls_{10};
  BOOL initialized_ = FALSE;
};
