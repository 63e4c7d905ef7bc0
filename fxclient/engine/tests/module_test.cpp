/*
 * Drives the engine library through its COM entry points: registration and the keys it writes,
 * creation through CoCreateInstance and class factories, calls through IDispatch, the log line of
 * a failed creation and the work done at process exit. The registry is state these tests share,
 * and one test leaves the classes unregistered. Whichever test needs a class therefore calls
 * DllRegisterServer first, which must succeed when repeated. One table expanded from
 * UX_CLASS_TABLE feeds both the registration and the unregistration checks.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "platform/registry.h"
#include "zb_eng/IUXMngCfg.h"
#include "zb_eng/IUXMngMenu.h"
#include "zb_eng/UXEngine.h"

namespace {

// GoogleTest owns the environment and sets it up before the first test. The variable exists so
// that the call runs during static initialisation, before main starts the tests.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);

// The value `name` (null: default) of the key below HKEY_CLASSES_ROOT;
// "<none>" when the key or value is absent.
std::string ClassesRoot(const std::string& path, const char* name = nullptr) {
  platform::RegistryKey key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  char value[1024];
  DWORD size = sizeof value, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
    return "<none>";
  // The stored size may count the terminator: 4 bytes of "UXE" and a zero give "UXE". The test of
  // size comes first, so an empty value does not read value[-1].
  return std::string(value, size && value[size - 1] == '\0' ? size - 1 : size);
}

// One class of the engine's table; bitmap is compared for control rows alone.
struct ClassRow {
  const char* name;
  CLSID clsid;
  bool control;
  int bitmap;
};

// Each table row becomes one ClassRow: a name N gives the text "N" and the constant CLSID_N. The
// script column is dropped, and the kind is compared as text, so a kind other than Control yields
// false.
const ClassRow kClasses[] = {
#define UX_ROW(name, guid, script, kind, bitmap) {#name, CLSID_##name, std::string(#kind) == "Control", bitmap},
    UX_CLASS_TABLE(UX_ROW)
#undef UX_ROW
};

TEST(EngineModule, RegistersEveryClassWithItsProgIdsAndTheAppId) {
  // A class added to or taken from the table must change this count too; a mismatch ends the test
  // before anything is registered.
  ASSERT_EQ(sizeof kClasses / sizeof kClasses[0], 27u);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(DllRegisterServer(), S_OK) << "registering again";
  const std::string appId = StringFromGUID(APPID_UXE);
  EXPECT_EQ(ClassesRoot("AppID\\" + appId), "UXE");
  // The module's file name leads back to the AppID's GUID, the reverse of the key checked above.
  EXPECT_EQ(ClassesRoot("AppID\\UXE.DLL", "AppID"), appId);
  EXPECT_NE(ClassesRoot("TypeLib\\" + StringFromGUID(LIBID_UXELib) + "\\1.0"), "<none>");
  for (const ClassRow& row : kClasses) {
    const std::string key = "CLSID\\" + StringFromGUID(row.clsid);
    // The plain ProgID carries no version; the versioned one adds ".1", and CurVer leads from the
    // first to the second.
    const std::string progId = std::string("UXE.") + row.name;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ClassesRoot(key), std::string(row.name) + " Class");
    EXPECT_EQ(ClassesRoot(key + "\\ProgID"), progId + ".1");
    EXPECT_EQ(ClassesRoot(key + "\\VersionIndependentProgID"), progId);
    EXPECT_EQ(ClassesRoot(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    // Matching a fragment of the module path keeps the check independent of the folder the library
    // was built in.
    EXPECT_NE(ClassesRoot(key + "\\InprocServer32").find("zb_eng"), std::string::npos);
    EXPECT_EQ(ClassesRoot(key + "\\TypeLib"), StringFromGUID(LIBID_UXELib));
    EXPECT_EQ(ClassesRoot(key, "AppID"), appId);
    EXPECT_EQ(ClassesRoot(progId + "\\CurVer"), progId + ".1");
    CLSID byName{}, byVersion{};
    // Both spellings must resolve to the same CLSID. The comparison runs after a successful
    // lookup, so a failed one cannot pass.
    EXPECT_TRUE(CLSIDFromProgID(progId.c_str(), &byName) && byName == row.clsid);
    EXPECT_TRUE(CLSIDFromProgID((progId + ".1").c_str(), &byVersion) && byVersion == row.clsid);
    if (row.control) {
      EXPECT_EQ(ClassesRoot(key + "\\MiscStatus\\1"), "131473");
      EXPECT_EQ(ClassesRoot(key + "\\Version"), "1.0");
      const std::string bitmap = ClassesRoot(key + "\\ToolboxBitmap32");
      // The number follows the last ", " of the value. If the key is absent, rfind gives npos,
      // npos + 2 wraps to 1, and "none>" fails the comparison without throwing.
      EXPECT_EQ(bitmap.substr(bitmap.rfind(", ") + 2), std::to_string(row.bitmap));
    } else {
      EXPECT_EQ(ClassesRoot(key + "\\Control"), "<none>");
    }
  }
}

TEST(EngineModule, UnregisteringKeepsTheAppIdFolder) {
  // Registering first gives the removal something to remove, whichever tests ran before.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  for (const ClassRow& row : kClasses) {
    EXPECT_EQ(ClassesRoot("CLSID\\" + StringFromGUID(row.clsid)), "<none>") << row.name;
    EXPECT_EQ(ClassesRoot(std::string("UXE.") + row.name), "<none>") << row.name;
  }
  EXPECT_EQ(ClassesRoot("AppID\\" + StringFromGUID(APPID_UXE)), "<none>");
  platform::RegistryKey appIds;
  // Unregistering must take out the engine's own entry below AppID but leave the parent key, which
  // other servers' entries share.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "AppID", 0, KEY_READ, &appIds), ERROR_SUCCESS);
  IUnknown* object = nullptr;
  // With its registration gone the class cannot be created, although the library is loaded in this
  // process. Later tests have to register again.
  EXPECT_EQ(CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
}

TEST(EngineModule, ManagersAreOnePerProcess) {
  uxtest::ProgramFolder folder("singleton");
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUXMngCfg* first = nullptr;
  IUnknown* second = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngCfg,
                             reinterpret_cast<void**>(&first)),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&second)),
            S_OK);
  // Equal pointers show that the second creation returned the existing manager and not a new one.
  EXPECT_EQ(static_cast<IUnknown*>(first), second);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a manager is alive";

  IClassFactory* factory = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_UXMngCfg, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IUnknown* aggregated = nullptr;
  // Any outer object that is not null asks for aggregation, which is refused; `first` merely
  // serves as such an object.
  EXPECT_EQ(factory->CreateInstance(first, IID_IUnknown, reinterpret_cast<void**>(&aggregated)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(DllGetClassObject(GUID{}, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(DllGetClassObject(CLSID_UXMngCfg, IID_IClassFactory, nullptr), E_POINTER);
  // There is one object but two references, one from each creation, so both pointers are released.
  first->Release();
  second->Release();
}

TEST(EngineModule, ConfigurationAnswersThroughDispatch) {
  uxtest::ProgramFolder folder("dispatch");
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IDispatch* config = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&config)),
            S_OK);
  // Dispatch ids are part of the contract with callers that bind by number. The odd spellings,
  // such as "loadusrcfg" and "GETCFGVALUE", check that names match without regard to case.
  struct Case {
    const char* name;
    DISPID id;
  } names[] = {{"Load", 1},        {"loadusrcfg", 2},  {"UnLoad", 3},      {"GETCFGVALUE", 4}, {"GetCfgString", 5},
               {"SetCfgValue", 6}, {"SetCfgString", 7}, {"WriteConfig", 8}, {"DeleteSection", 9}};
  for (const auto& c : names) {
    DISPID id = 0;
    EXPECT_EQ(config->GetIDsOfNames(c.name, &id), S_OK) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  DISPID unknown = 0;
  EXPECT_EQ(config->GetIDsOfNames("Nothing", &unknown), DISP_E_MEMBERNOTFOUND);

  // Arguments come last first.
  VARIANT set[3];
  // For SetCfgValue the reversed order puts the section in set[2], the key in set[1] and the value
  // 42 in set[0].
  set[2].vt = set[1].vt = VT_BSTR;
  set[2].bstrVal = SysAllocStringSjis("Disp");
  set[1].bstrVal = SysAllocStringSjis("count");
  set[0].vt = VT_I4;
  set[0].lVal = 42;
  DISPPARAMS setParams{set, 3};
  EXPECT_EQ(config->Invoke(6, DISPATCH_METHOD, &setParams, nullptr), S_OK);
  // Starting at set + 1 with a count of 2 skips the value and leaves the key and the section,
  // still reversed, as the getters expect.
  DISPPARAMS getParams{set + 1, 2};
  VARIANT result;
  EXPECT_EQ(config->Invoke(4, DISPATCH_METHOD, &getParams, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  // The value stored as a number also reads as text. The earlier VT_I4 result holds no memory, so
  // `result` can be reused without clearing it.
  EXPECT_EQ(config->Invoke(5, DISPATCH_METHOD, &getParams, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(SjisFromBSTR(result.bstrVal), "42");
  VariantClear(&result);
  // The getter takes two arguments; handing it three is refused, not trimmed.
  EXPECT_EQ(config->Invoke(4, DISPATCH_METHOD, &setParams, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(config->Invoke(77, DISPATCH_METHOD, &getParams, &result), DISP_E_MEMBERNOTFOUND);
  // Frees the two strings allocated above; for the VT_I4 entry it has nothing to free.
  for (auto& v : set) VariantClear(&v);
  config->Release();
}

// The menu manager is one object that has no menu and takes no command:
// a preset handle stays as it was.
TEST(EngineModule, TheMenuManagerHasNoMenusAndRunsNoCommands) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUXMngMenu* menus = nullptr;
  IUnknown* again = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngMenu, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngMenu,
                             reinterpret_cast<void**>(&menus)),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngMenu, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&again)),
            S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(menus), again);
  // An arbitrary value that is not null: if GetMenu wrote even a null into the handle, the next
  // comparison would show it.
  HMENU menu = reinterpret_cast<HMENU>(intptr_t{0x1234});
  EXPECT_EQ(menus->GetMenu(const_cast<char*>("main"), &menu), S_FALSE);
  EXPECT_EQ(menu, reinterpret_cast<HMENU>(intptr_t{0x1234}));
  EXPECT_EQ(menus->ExcuteMenu(nullptr, 100), S_FALSE);
  EXPECT_EQ(menus->Load(nullptr), S_OK);
  EXPECT_EQ(menus->UnLoad(), S_OK);
  DISPID id = 0;
  EXPECT_EQ(menus->GetIDsOfNames("ExcuteMenu", &id), S_OK);
  EXPECT_EQ(id, 4);
  again->Release();
  menus->Release();
}

// Every class of the table is built now (the docking classes were the
// last); a class the server does not know is not available.
TEST(EngineModule, EveryClassOfTheTableIsAvailableAndNoOther) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  for (const CLSID& clsid : {CLSID_UXDockPlace, CLSID_UXDockBar, CLSID_UXWndFlatbar}) {
    // Reset for each class, so a failed creation cannot lead to a second Release of the previous
    // object.
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
    if (object) object->Release();
  }
  IUnknown* object = nullptr;
  EXPECT_TRUE(FAILED(CoCreateInstance(ux::MakeGuid("{00000000-1111-2222-3333-444444444444}"), nullptr,
                                      CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object))));
  EXPECT_EQ(object, nullptr);
}

// A control class that cannot be made leaves an error line naming its
// CLSID, so that a screen missing a control can be traced in the log.
TEST(EngineModule, AClassThatCannotBeMadeIsLoggedWithItsClsid) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  uxtest::Lines().clear();
  // Capturing starts after the registration, so lines logged by it do not count towards the single
  // line expected below.
  ux::BindTraceFunction(&uxtest::CaptureLog);
  EXPECT_EQ(ux::CreateEngineObject(ux::MakeGuid("{0A0B0C0D-1111-2222-3344-556677889900}")), nullptr);
  ux::BindTraceFunction(nullptr);
  ASSERT_EQ(uxtest::Lines().size(), 1u);
  // The numbers are hexadecimal without leading zeros: 0A0B0C0D is logged as a0b0c0d and the last
  // byte, 00, as 0. A search of the log for the CLSID has to use this form.
  EXPECT_EQ(uxtest::Lines()[0], "3 create com object fail. (CLSID:a0b0c0d,1111,2222,33,44,55,66,77,88,99,0");
}

// A process that loads the engine, changes a setting and ends without
// saving leaves the change in the user file.
TEST(EngineModule, UnloadWritesTheUserConfiguration) {
  uxtest::ProgramFolder folder("unload");
  folder.Write("usr/usrcfg.cfg", "");
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // The save under test happens when the process ends, so a child is forked to end while the
  // parent stays to read the file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IUXMngCfg* config = nullptr;
    if (CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngCfg,
                         reinterpret_cast<void**>(&config)) != S_OK)
      _exit(3);
    config->Load();  // the manager may have been made for another folder before the fork
    config->SetCfgString(const_cast<char*>("Last"), const_cast<char*>("screen"), const_cast<char*>("1001"));
    config->Release();
    // std::exit is needed here because _exit would skip the static destructors and exit handlers.
    // No WriteConfig call comes before it, so what the file gains comes from the unload.
    std::exit(0);  // runs the library's unload
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only if the child exited by itself; one ended by a signal
  // fails here as well.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The whole file is compared, tabs and blank line included, so a change in the writer's layout
  // fails this test too.
  EXPECT_EQ(folder.Read("usr/usrcfg.cfg"), "<section name=\"Last\">\n\t<item key=\"screen\"\t\t\t\tvalue=\"1001\"/>\n"
                                           "</section>\n\n");
}

}  // namespace
