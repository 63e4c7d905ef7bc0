#pragma once
// Loading libraries and plug-ins by their Windows file names.
//
// The name rule: a ".dll" or ".ocx" ending is dropped, then "lib<name>.so"
// and "<name>.so" are looked for in the program's library folder, matching
// case-insensitively. Only that folder is searched, never the working
// directory or a path taken from a file, so a name read from a
// configuration file cannot make the process load code from elsewhere.
#include <string>
#include <string_view>

namespace platform {

using ModuleHandle = void*;

// The folder searched: the folder of the running executable unless
// SetModuleFolder chose another (tests and tools).
std::string ModuleFolder();
void SetModuleFolder(std::string folder);

// The file that `name` resolves to, or an empty text. A name holding a
// path separator resolves to nothing.
std::string ResolveModule(std::string_view name);

// dlopen of ResolveModule(name); null when not found or not loadable.
// A module that exports a start-up entry "DllMain" (BOOL (HINSTANCE, DWORD,
// LPVOID)) has it called with the name it was loaded by and
// DLL_PROCESS_ATTACH on its first load, and with DLL_PROCESS_DETACH when
// its last load is freed; a start-up that returns FALSE fails the load.
ModuleHandle LoadModule(std::string_view name);
void* FindExport(ModuleHandle module, const char* symbol);
void FreeModule(ModuleHandle module);
// Keeps a loaded module's code and data in the process after its last
// free, which still takes it down (DLL_PROCESS_DETACH); a later load starts
// it again. For a module whose objects (widgets, callbacks) may outlive the
// last user that frees it. False when `module` is not loaded.
bool KeepModuleMapped(ModuleHandle module);

// The dynamic loader's last message, for "Fail!" log lines.
std::string LastLoadError();

}  // namespace platform
