#pragma once
// The dialog frame ("dialog" screens): a top-level window that paints its
// windowless controls double-buffered, routes the mouse to them, and runs
// modally until a handler or a command button ends it with a result (2
// for Esc). It is the gateway of its screen: names resolve in its scope.
// Its non-client area is a frame's: the "frame-size" border, its style and
// the controls of its "caption" element; the sizing styles choose the
// edges that size it.
#include <vector>

#include "FrameBase.h"

class CUXWndDialog : public CUXFrameBaseImpl<IUXWndDialog> {
  using Base = CUXFrameBaseImpl<IUXWndDialog>;

 public:
  static HRESULT Create(IUnknown** object);

  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override;

  // IUXWindow
  HRESULT CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) override;

  // IUXWndDialog
  HRESULT DoModal(LONG* nRtn) override;
  HRESULT IsModal(LONG* bRtn) override;
  HRESULT EndDialogEx(LONG nId) override;

  // A dialog's content: the screen file's time, the value, the controls
  // (no placement: a dialog opens centred on its owner).
  HRESULT SaveContent(IStorage* storage, const ux::ContentTexts& texts) override {
    return ux::SaveFrameContent(*this, storage, texts, nullptr);
  }
  HRESULT LoadContent(IStorage* storage, const ux::ContentTexts& texts) override {
    return ux::LoadFrameContent(*this, storage, texts, nullptr);
  }
  void ExchangeProperties(ux::PropertyExchange& x) override { CUXGateWayImpl<IUXWndDialog>::ExchangeProperties(x); }

  LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;
  bool FramePreTranslate(MSG* msg) override;

  using CUXGateWayImpl<IUXWndDialog>::WindowMessage;

 private:
  CUXWndDialog() = default;
  ~CUXWndDialog() override;
  // The dialog keeps its own size limits when a bar floats in it, and
  // starts no drags.
  bool FitsDockBar() const override { return false; }
  bool GivesDrags() const override { return false; }
  bool AnswersDragDrop() const override { return true; }
  // What the modal loop does with a message before its window sees it:
  // true when it was taken. A WM_CLOSE to the owner's frame or to the main
  // frame ends the loop; it and what follows it are kept for the loop
  // outside.
  bool ModalMessage(MSG* msg);
  // The WM_CLOSE that ends a modal loop: to the frame that owns the dialog
  // or to the main frame.
  bool EndsModalLoop(const MSG& msg) const;
  // The window with the focus (the dialog's child that holds it, when it
  // lies inside the dialog) is offered key and mouse input as
  // WM_FORWARDMSG; an answer of 1 takes it.
  bool ForwardToFocus(MSG* msg);
  // The first tab stop takes the focus as the modal loop starts.
  void FocusFirstTabStop();
  // The dialog's own entries of its window's map: true when taken.
  bool DialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  int modalLoop_ = 1;
  bool modalRunning_ = false;  // inside DoModal
  int modal_ = 1;
  LONG result_ = -1;
  // The modal loop runs and offers every message first (the window's own
  // pre-translation stands aside meanwhile).
  bool inLoop_ = false;
  HWND closeOwner_ = nullptr;
  HWND mainFrame_ = nullptr;
  // The WM_CLOSE that ended the loop and what was queued behind it, posted
  // again in their order once the loop is left.
  std::vector<MSG> held_;
};
