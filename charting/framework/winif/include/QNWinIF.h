#pragma once
// QNWinIF: the window framework every screen of the application builds on.
//
// Screens are CQNBaseDlg objects that live in screen libraries. A screen
// library exports DlgDllLoad; the registry below loads it by its Windows
// name through the platform loader, calls DlgDllLoad and keeps the list of
// live screens, in which screens find each other by library name. The
// window manager holds the installation's folder names, the program name
// and the framework-wide settings.
#include "QNBaseDlg.h"
#include "QNWinIFManager.h"
