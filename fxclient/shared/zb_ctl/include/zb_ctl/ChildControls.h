#pragma once
// Controls that hold children made at run time (symbol button bars, a
// hosted browser): their first child, and removing them all.
#include "zb_eng/IUXControl.h"

struct IOleObject;

// The first child control of the container, borrowed (valid while the
// container holds it), or null.
IUXControl* GetChildCtrl(IUXControl* container);
// The first child object of the container, borrowed, or null.
IOleObject* GetChildOleObj(IUXControl* container);
// Every child is told (OnSysNotify 102) and removed; nothing for null.
void DeleteChildCtrl(IUXControl* container);
