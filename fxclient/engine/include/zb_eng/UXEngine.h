#pragma once
// The UI engine library zb_eng: an in-process component server of 27
// classes. The five managers (configuration, data, frames, GDI styles,
// menus) are one object each per process, kept until the library unloads;
// every other class gives a new object per request. The client loads the
// library by name, calls DllRegisterServer on every start and then asks
// CoCreateInstance for the managers. When the library unloads, the user
// configuration is written back.
#include "zb_eng/UXDispatch.h"

// The class table: name, CLSID, registration script number, manager or
// control, tool-box bitmap number (0 for managers).
#define UX_CLASS_TABLE(M)                                                          \
  M(UXMngCfg, "{2DDDE08F-846C-4EC2-ACB6-6B6C5A59C2C4}", 121, Manager, 0)        \
  M(UXMngData, "{5C146AF9-BA3B-4444-8C2F-677972BB53A9}", 139, Manager, 0)       \
  M(UXMngFrame, "{57CC0338-CB5B-4E44-8A89-71BC0A8A3CC5}", 105, Manager, 0)      \
  M(UXMngGDI, "{CBB00BE6-44C5-42A8-97E5-498B07039F14}", 110, Manager, 0)        \
  M(UXMngMenu, "{5A0563B1-14BA-4387-9342-496DF05E7C88}", 122, Manager, 0)       \
  M(UXCtlCell, "{9CDC1135-3C0F-4B69-9808-B485744BDBC2}", 103, Control, 102)     \
  M(UXCtlButton, "{E5EC378C-071E-41D2-B139-A458DBBE6E7E}", 107, Control, 106)   \
  M(UXCtlEdit, "{5C78D93D-524D-4A1A-B283-63954C4CA98D}", 109, Control, 108)     \
  M(UXCtlCheck, "{1543CD31-3DD1-4C1E-B7E5-948596E3C0CE}", 112, Control, 111)    \
  M(UXCtlRadio, "{497BC1D0-665F-4FFF-B4BA-BC810450DE1B}", 114, Control, 113)    \
  M(UXWndFrm, "{55D8468E-C073-482C-8D28-91E5727DB0B3}", 118, Control, 115)      \
  M(UXWndMFrm, "{C959897D-D595-47A5-BF65-223BC57F0EB6}", 120, Control, 119)     \
  M(UXCtlCombo, "{63529891-347C-45A7-AD6D-116DD099E66E}", 124, Control, 123)    \
  M(UXCtlTable, "{42865B77-5BA8-4542-A428-0BAB4097473E}", 126, Control, 125)    \
  M(UXCtlTab, "{4EB6CE36-9DB7-4983-9013-5AB70F9172E2}", 128, Control, 127)      \
  M(UXCtlGate, "{794AA303-DC2B-4FA8-B8AC-F38CF583E4C9}", 132, Control, 131)     \
  M(UXCtlScrollBar, "{BDE820D8-37DC-4101-B3FC-7C0855C2F319}", 134, Control, 133) \
  M(UXCtlGrid, "{EBCAEDEF-EB7A-4E25-8A28-940A304E9956}", 151, Control, 150)     \
  M(UXWndDialog, "{781F66CA-9E13-4FD6-8CCE-3B6A17A74CD6}", 154, Control, 153)   \
  M(UXDataRecord, "{DD707AAD-29B6-46F6-B654-32800EE9243D}", 155, Control, 158)  \
  M(UXDataRecordset, "{F72BEDD5-4D4A-4F7E-9EBA-AD4F7DE88C54}", 156, Control, 160) \
  M(UXDataLinker, "{39831A8C-F541-4D16-BC39-D8664BE30AE8}", 157, Control, 162)  \
  M(UXDockPlace, "{82A7DCF5-F87D-486B-9867-565A461B009E}", 165, Control, 164)   \
  M(UXDockBar, "{431DE806-9FF0-4D8E-8CD8-727CE577C569}", 167, Control, 166)     \
  M(UXWndMClient, "{8860739D-F424-40A3-9F92-5591152DBC78}", 169, Control, 168)  \
  M(UXWndFlatbar, "{51213B95-DE04-4F32-AB46-B933F12B8214}", 171, Control, 170)  \
  M(UXCtlPopup, "{2DBC3D62-DCE2-4598-9F14-C937B7A08F9B}", 175, Control, 174)

#define UX_DECLARE_CLSID(name, guid, script, kind, bitmap) \
  inline constexpr CLSID CLSID_##name = ux::MakeGuid(guid);
UX_CLASS_TABLE(UX_DECLARE_CLSID)
#undef UX_DECLARE_CLSID

// The type library UXELib 1.0 and the server's AppID.
inline constexpr GUID LIBID_UXELib = ux::MakeGuid("{77B6E9D8-D195-4960-B54C-BF7F43DF756F}");
inline constexpr GUID APPID_UXE = ux::MakeGuid("{E2E93639-AA0E-40FC-9B1D-B54E7215D14C}");

// The server's entry points, found by name in the loaded library.
extern "C" {
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
HRESULT DllCanUnloadNow();
}
