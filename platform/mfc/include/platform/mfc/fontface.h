#pragma once
// A font face box (a combo box of installed face names) showing a stored
// face that this machine may lack. Text of a face that is not installed is
// drawn with another face in its place, the one Qt's font matching gives
// every font made from that name; the box shows that face rather than
// nothing or a name it does not list, and while that face stays chosen it
// hands the stored face back, so that OK rewrites no file with a face of
// this machine's own.
#include "platform/mfc/controls.h"

// The installed face that text of `face` is drawn with: `face` itself where
// it is installed, else the face put in its place.
CString DrawnFontFace(const CString& face);

class CStoredFontFace {
 public:
  // Shows the stored `face` in `box`: the entry `found` that the box's own
  // search gave for it; where that is CB_ERR, nothing for an empty face,
  // else the face drawn in its place, added when the box lacks it. The
  // index shown, CB_ERR for none.
  int Show(CComboBox& box, const CString& face, int found);
  // The face to store when the box's choice is `chosen`: the stored face
  // while the face shown in its place is chosen, else `chosen`.
  CString ToStore(const CString& chosen) const;
  // The face the box shows for `face`: the face drawn in place of the
  // stored face the box lacks, else `face` itself.
  CString Shown(const CString& face) const;

 private:
  CString stored_, drawn_;
};
