#pragma once
// Objects with a window (IOleWindow) and the active object of a frame that
// is offered every message of the message loop first
// (IOleInPlaceActiveObject::TranslateAccelerator: S_OK when it took it).
#include "platform/com/com.h"
#include "platform/win.h"

extern const IID IID_IOleWindow;
extern const IID IID_IOleInPlaceActiveObject;

struct IOleWindow : IUnknown {
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};

struct IOleInPlaceActiveObject : IOleWindow {
  virtual HRESULT TranslateAccelerator(MSG* message) = 0;
  virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
  virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;
};
