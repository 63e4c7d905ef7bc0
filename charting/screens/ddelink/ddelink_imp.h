#pragma once
// The parts of the library that its load hook and its tests drive.

namespace QN2 {
class QnPort;
}

namespace ddelink {

// The hidden window with the library's agent port: false when the window
// cannot be made. A port that cannot attach is reported and left out.
bool CreateLinkWindow();
void DestroyLinkWindow();
// The hidden window's port while it is attached, else null.
QN2::QnPort* AttachedPort();
// Ends the DDE instance that FDdeStart made (FDdeEnd leaves it).
void EndInstance();

}  // namespace ddelink
