// A library without DlgDllLoad.
extern "C" int WinIFNoEntryValue() { return 1; }
