// Class identifiers, BSTR, the factory table in the registry, dispatch
// calls with change notification, and property exchange.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/com.h"
#include "platform/com/olectl.h"
#include "platform/mfc/dc.h"
#include "platform/registry.h"

namespace {

const CLSID kClass{0x490A2CE9, 0x7CD6, 0x4367, {0xAF, 0xE8, 0x4A, 0xA0, 0x6A, 0xC6, 0x57, 0xE6}};

TEST(Com, GuidTextRoundTrip) {
  EXPECT_EQ(StringFromGUID(kClass), "{490A2CE9-7CD6-4367-AFE8-4AA06AC657E6}");
  GUID parsed;
  // Lower-case digits must parse to the same identifier, although the text is written in upper
  // case.
  ASSERT_TRUE(GUIDFromString("{490a2ce9-7cd6-4367-afe8-4aa06ac657e6}", &parsed));
  EXPECT_EQ(parsed, kClass);
  // In turn: empty, without braces, a hyphen left out, a digit that is not hexadecimal, and a
  // wrong separator.
  for (const char* bad : {"", "490A2CE9-7CD6-4367-AFE8-4AA06AC657E6", "{490A2CE9-7CD6-4367-AFE84AA06AC657E6}",
                          "{490A2CE9-7CD6-4367-AFE8-4AA06AC657EG}", "{490A2CE9+7CD6-4367-AFE8-4AA06AC657E6}"})
    EXPECT_FALSE(GUIDFromString(bad, &parsed)) << bad;
}

TEST(Com, BstrCarriesShiftJisText) {
  // The space also ends the last hexadecimal escape, which would otherwise take in the letters
  // abc. Three double-byte characters, the space and three letters make ten bytes but seven UTF-16
  // units.
  const std::string sjis = "\x83\x65\x83\x58\x83\x67 abc";  // katakana "tesuto"
  BSTR text = SysAllocStringSjis(sjis);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 7u);
  // The terminator lies just past the counted length and is not part of it.
  EXPECT_EQ(text[7], 0);
  EXPECT_EQ(SjisFromBSTR(text), sjis);
  VARIANT a, b;
  a.vt = VT_BSTR;
  a.bstrVal = text;
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  // Each variant must own its text, since both are cleared below.
  EXPECT_NE(b.bstrVal, a.bstrVal);
  EXPECT_EQ(SjisFromBSTR(b.bstrVal), sjis);
  VariantClear(&a);
  VariantClear(&b);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

// Starts with one reference for its creator and deletes itself when the last is released, so it
// must be made with new. It answers IUnknown alone, which lets the tests provoke E_NOINTERFACE.
class Thing : public IUnknown {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    *object = iid == IID_IUnknown ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    if (--refs) return refs;
    delete this;
    return 0;
  }
  ULONG refs = 1;
};

// Gives each test an empty registry of its own by pointing QN_REGISTRY_FILE at a scratch file. The
// variable has to be set before the test body makes its first registry call.
class Factory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test runs going on side by side from sharing a store.
    store = std::filesystem::path(testing::TempDir()) / ("com_registry_" + std::to_string(::getpid()));
    std::filesystem::remove(store);
    setenv("QN_REGISTRY_FILE", store.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QN_REGISTRY_FILE");
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + ".lock");  // the store's lock file beside it
  }
  std::filesystem::path store;
};

// Named values and whole subtrees of the table, as servers with entries
// of their own write them; a value already in place is left untouched.
TEST_F(Factory, ServersWriteAndRemoveTheirOwnEntries) {
  // Returns marker texts on failure, so that a missing key and a missing value can be told apart
  // in one comparison.
  auto read = [](const char* path, const char* name) -> std::string {
    platform::RegistryKey key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char value[64];
    DWORD size = sizeof value, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
      return "<no value>";
    // The stored size counts the terminating zero: "Apartment" takes 10 bytes and gives 9
    // characters. A size of 0 gives an empty string.
    return std::string(value, size ? size - 1 : 0);
  };
  // The deeper key is written first, so its parents have to be created on the way.
  ASSERT_TRUE(SetClassesRootValue("Srv\\A\\B", "ThreadingModel", "Apartment"));
  ASSERT_TRUE(SetClassesRootValue("Srv\\A", nullptr, "first"));
  EXPECT_EQ(read("Srv\\A\\B", "ThreadingModel"), "Apartment");
  EXPECT_EQ(read("Srv\\A", nullptr), "first");
  // The store's modification time shows whether the next call wrote to the file at all.
  const auto written = std::filesystem::last_write_time(store);
  ASSERT_TRUE(SetClassesRootValue("Srv\\A", nullptr, "first"));
  EXPECT_EQ(std::filesystem::last_write_time(store), written) << "an equal value is not written again";
  ASSERT_TRUE(SetClassesRootValue("Srv\\A", nullptr, "firs"));
  EXPECT_EQ(read("Srv\\A", nullptr), "firs") << "a prefix of the old value is a new value";
  // A sibling outside the subtree, there to show that the deletion stops at Srv\A.
  ASSERT_TRUE(SetClassesRootValue("Srv\\Keep", nullptr, "kept"));
  EXPECT_TRUE(DeleteClassesRootTree("Srv\\A"));
  EXPECT_EQ(read("Srv\\A\\B", "ThreadingModel"), "<no key>");
  EXPECT_EQ(read("Srv\\A", nullptr), "<no key>");
  EXPECT_EQ(read("Srv\\Keep", nullptr), "kept");
  EXPECT_TRUE(DeleteClassesRootTree("Srv\\Never")) << "a key that never was is gone";
}

TEST_F(Factory, ClassesAreMadeOnlyWhenInTheTable) {
  // The factory exists in the process from here on, but the registry has no entry for it yet, so
  // the first creation must fail as not registered.
  COleObjectFactory factory(kClass, "Test.Thing.1", "Test Thing", "Test.OCX", [] { return new Thing; });
  void* made = nullptr;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &made), REGDB_E_CLASSNOTREG);
  ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll("Test.OCX", TRUE));
  CLSID found;
  ASSERT_TRUE(CLSIDFromProgID("Test.Thing.1", &found));
  EXPECT_EQ(found, kClass);
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &made), S_OK);
  ASSERT_NE(made, nullptr);
  // The caller holds the sole reference, so the one Release below frees the object.
  EXPECT_EQ(static_cast<Thing*>(made)->refs, 1u);
  static_cast<Thing*>(made)->Release();
  // The class is registered but Thing does not answer IDispatch; the out pointer, still set from
  // the creation above, must come back null.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, 1, IID_IDispatch, &made), E_NOINTERFACE);
  EXPECT_EQ(made, nullptr);
  // The outer pointer is no real IUnknown. The test relies on aggregation being refused before any
  // call goes through it.
  EXPECT_EQ(factory.CreateInstance(reinterpret_cast<IUnknown*>(&factory), IID_IUnknown, &made), CLASS_E_NOAGGREGATION);

  ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll("Test.OCX", FALSE));
  EXPECT_FALSE(CLSIDFromProgID("Test.Thing.1", &found));
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, 1, IID_IUnknown, &made), REGDB_E_CLASSNOTREG);
  HKEY key;
  EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{490A2CE9-7CD6-4367-AFE8-4AA06AC657E6}", 0, KEY_READ, &key),
            ERROR_SUCCESS);

  ASSERT_TRUE(factory.UpdateRegistry(TRUE));
  {
    COleObjectFactory* gone = COleObjectFactory::Find(kClass);
    EXPECT_EQ(gone, &factory);
  }
  // The type library is registered under the same GUID as the class. Removing it once succeeds,
  // and a second removal has to report failure.
  EXPECT_EQ(RegisterTypeLib(kClass, 1, 0, "help", "Test.OCX"), S_OK);
  EXPECT_EQ(UnRegisterTypeLib(kClass, 1, 0), S_OK);
  EXPECT_EQ(UnRegisterTypeLib(kClass, 1, 0), E_FAIL) << "not there any more";
}

TEST_F(Factory, NoFactoryInTheProcess) {
  {
    // The factory lives only in the inner block, while its registry entry outlasts it. Creation
    // then finds the class in the table but nothing to make it, which is a different error from an
    // unregistered class.
    COleObjectFactory factory(kClass, "", "Test Thing", "Gone.OCX", [] { return new Thing; });
    ASSERT_TRUE(factory.UpdateRegistry(TRUE));
  }
  void* made = nullptr;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, 1, IID_IUnknown, &made), CLASS_E_CLASSNOTAVAILABLE);
}

TEST(PropExchange, LoadsDefaultsAndSavesValues) {
  // "Wrong" holds a text and is asked for as a number below, so its default of 5 must be used;
  // "Missing" has no entry and falls back to 37.
  CPropertyBag bag{{"Flat", LONG(1)}, {"Name", std::string("x")}, {"Wrong", std::string("text")}};
  CPropExchange load(TRUE, &bag);
  BOOL flat = FALSE;
  LONG missing = 0, wrong = 0;
  CString name;
  EXPECT_TRUE(PX_Bool(&load, "Flat", flat, FALSE));
  EXPECT_TRUE(PX_Long(&load, "Missing", missing, 37));
  EXPECT_TRUE(PX_Long(&load, "Wrong", wrong, 5));
  EXPECT_TRUE(PX_String(&load, "Name", name, ""));
  EXPECT_EQ(flat, TRUE);
  EXPECT_EQ(missing, 37);
  EXPECT_EQ(wrong, 5) << "another kind of value counts as missing";
  EXPECT_EQ(name, "x");
  CPropertyBag out;
  // FALSE turns the direction round: the same PX calls now write the variables into the bag.
  CPropExchange save(FALSE, &out);
  OLE_COLOR colour = 0x123456;
  PX_Color(&save, "Colour", colour, 0);
  EXPECT_EQ(std::get<LONG>(out["Colour"]), 0x123456);
  // With the high bit set the low part is an index into the system colours; without it the value
  // is already a plain colour.
  EXPECT_EQ(TranslateOleColor(0x80000000u | 15), GetSysColor(15));
  EXPECT_EQ(TranslateOleColor(0x00ABCDEF), 0x00ABCDEFu);
}

TEST(OleControl, DispatchStockPropertiesNotifyTheContainer) {
  auto* control = new COleControl;
  std::vector<DISPID> changed;
  // The callback records each identifier in order, so the list compared later shows both which
  // properties notified and how often.
  control->AdvisePropertyNotify([&changed](DISPID id) { changed.push_back(id); });
  DISPID id = 0;
  // The name is given in lower case on purpose: the lookup must ignore case.
  ASSERT_EQ(control->GetIDsOfNames("backcolor", &id), S_OK);
  EXPECT_EQ(id, DISPID_BACKCOLOR);
  EXPECT_EQ(control->GetIDsOfNames("Nothing", &id), DISP_E_MEMBERNOTFOUND);
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = 0x00FF00;
  DISPPARAMS params{&value, 1};
  ASSERT_EQ(control->Invoke(DISPID_BACKCOLOR, DISPATCH_PROPERTYPUT, &params, nullptr), S_OK);
  EXPECT_EQ(control->GetBackColor(), 0x00FF00u);
  EXPECT_TRUE(control->IsModified());
  VARIANT caption;
  caption.vt = VT_BSTR;
  caption.bstrVal = SysAllocStringSjis("OK");
  DISPPARAMS captionParams{&caption, 1};
  ASSERT_EQ(control->Invoke(DISPID_CAPTION, DISPATCH_PROPERTYPUT, &captionParams, nullptr), S_OK);
  // Cleared before the caption is read back, which proves that the control keeps its own copy of
  // the text.
  VariantClear(&caption);
  VARIANT got;
  ASSERT_EQ(control->Invoke(DISPID_CAPTION, DISPATCH_PROPERTYGET, nullptr, &got), S_OK);
  EXPECT_EQ(SjisFromBSTR(got.bstrVal), "OK");
  VariantClear(&got);
  // Two puts and one get have run by now, and only the puts may notify.
  EXPECT_EQ(changed, (std::vector<DISPID>{DISPID_BACKCOLOR, DISPID_CAPTION}));
  EXPECT_EQ(control->Invoke(DISPID_BACKCOLOR, DISPATCH_PROPERTYPUT, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(control->Invoke(12345, DISPATCH_PROPERTYGET, nullptr, &got), DISP_E_MEMBERNOTFOUND);

  CPropertyBag bag;
  ASSERT_TRUE(control->SaveProperties(&bag));
  // Saving resets the modified flag that the put had set.
  EXPECT_FALSE(control->IsModified());
  EXPECT_EQ(std::get<std::string>(bag["Caption"]), "OK");
  // The control was made with new and is never deleted here; the count reaching zero shows that no
  // reference was left behind.
  EXPECT_EQ(control->Release(), 0u);
}

}  // namespace
