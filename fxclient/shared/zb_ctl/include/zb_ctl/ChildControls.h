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
// Each child control of the container in creation order, borrowed for the
// call; nothing for null.
void ForEachChildCtrl(IUXControl* container, void (*visit)(IUXControl* child, void* context), void* context);
