/*
 * Checks how controls keep their contents in structured storage, and how the path of a screen's
 * state file is formed. Values travel from a control through its persistence interface into a
 * compound file in a temporary folder, where the raw bytes are compared, and back into the same
 * control or a second tree. The byte tests pin the stream layout, which saved files depend on; the
 * tree tests pin how sub-storages follow control names. The path tests change settings shared by
 * the whole process, the user folder and an entry of the data manager's table, and put them back
 * at their end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Check.h"
#include "Combo.h"
#include "ControlConsumer.h"
#include "Controls.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "Persist.h"
#include "platform/storage.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

// The caller owns the reference that QueryInterface added. A null object and an unsupported
// interface both give null.
template <class I>
I* Query(IUnknown* from, const IID& iid) {
  void* out = nullptr;
  return from && from->QueryInterface(iid, &out) == S_OK ? static_cast<I*>(out) : nullptr;
}

// A control made by its class's Create, as the interface `iid`; null when
// either fails.
template <class I>
I* Made(HRESULT (*create)(IUnknown**), const IID& iid) {
  IUnknown* made = nullptr;
  if (create(&made) != S_OK || !made) return nullptr;
  I* control = Query<I>(made, iid);
  // Query added a reference of its own, so the creation's one is dropped here; if the interface
  // was missing, this lets go of the object.
  made->Release();
  return control;
}

// Takes over a reference the caller already holds: it adds none and releases one at the end of the
// scope. Copying is off because two holders would release the same reference twice.
template <class T>
struct Held {
  T* p = nullptr;
  Held() = default;
  explicit Held(T* t) : p(t) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p) p->Release();
  }
  // Lets a holder stand as the out parameter of a COM call. Use it on an empty holder, since the
  // call overwrites the pointer without releasing what was held.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

std::string Value(IUXControl* control) {
  BSTR value = nullptr;
  control->get_Value(&value);
  // An unset value reads as "<null>" and an empty one as "", so tests can tell the two apart.
  std::string text = value ? SjisFromBSTR(value) : "<null>";
  SysFreeString(value);
  return text;
}

void SetValue(IUXControl* control, const char* text) {
  // A null text passes a null BSTR, which is how a test unsets the value; SysFreeString accepts
  // null.
  BSTR value = text ? SysAllocStringSjis(text) : nullptr;
  control->put_Value(value);
  SysFreeString(value);
}

// Turns each byte into one UTF-16 unit, which is right for ASCII text only.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A stream that cannot be opened gives an empty vector, the same as a stream without bytes.
std::vector<uint8_t> StreamBytes(IStorage* storage, const char16_t* name) {
  Held<IStream> stream;
  std::vector<uint8_t> bytes;
  if (storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream) != S_OK) return bytes;
  uint8_t chunk[256];
  // A read at the end can still return S_OK with a count of 0, so the loop below also stops on the
  // count.
  ULONG read = 0;
  while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read) bytes.insert(bytes.end(), chunk, chunk + read);
  return bytes;
}

void WriteStreamBytes(IStorage* storage, const char16_t* name, const std::vector<uint8_t>& bytes) {
  Held<IStream> stream;
  // STGM_CREATE replaces a stream of the same name, which lets a test overwrite a saved
  // "Contents". A failed ASSERT leaves this helper, not the calling test.
  ASSERT_EQ(S_OK, storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream));
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
}

// A name may belong to a sub-storage or a stream, so both are tried. The holders close whatever
// was opened on return; elements opened with exclusive sharing would otherwise block a later open.
bool HasElement(IStorage* storage, const char16_t* name) {
  Held<IStorage> sub;
  if (storage->OpenStorage(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &sub) == S_OK) return true;
  Held<IStream> stream;
  return storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream) == S_OK;
}

// A screen-like tree: a root cell holding named cells, one of them with a
// child of its own, and two siblings of one name.
class ContentTree {
 public:
  // Builds root > price, plain > nested, and the two twins. "plain" alone among the children lacks
  // NCS_RESTORE, and the twins' names differ only in case, so they also show that names are
  // matched without regard to it.
  ContentTree() {
    IUnknown* made = nullptr;
    EXPECT_EQ(CUXCtlCell::Create(&made), S_OK);
    root = Query<IUXControl>(made, IID_IUXControl);
    made->Release();
    root->Move(0, 0, 300, 200, nullptr);
    auto* container = Query<IUXContainer>(root, IID_IUXContainer);
    price = Add(container, "price", NCS_RESTORE);
    plain = Add(container, "plain", 0);
    auto* inner = Query<IUXContainer>(plain, IID_IUXContainer);
    nested = Add(inner, "nested", NCS_RESTORE);
    inner->Release();
    first = Add(container, "twin", NCS_RESTORE);
    second = Add(container, "TWIN", NCS_RESTORE);
    container->Release();
  }
  ~ContentTree() {
    // Each pointer holds its own reference from Query, apart from those the containers keep.
    for (IUXControl* c : {price, plain, nested, first, second}) c->Release();
    root->Release();
  }
  // Values are made from the member names, not the control names: with "saved " the twins get
  // "saved first" and "saved second", so a test sees which of them was stored.
  void SetAll(const char* prefix) {
    for (auto [c, name] : {std::pair{price, "price"}, {plain, "plain"}, {nested, "nested"}, {first, "first"},
                           {second, "second"}})
      SetValue(c, (std::string(prefix) + name).c_str());
  }

  IUXControl* root;
  IUXControl *price, *plain, *nested, *first, *second;

 private:
  static IUXControl* Add(IUXContainer* container, const char* name, LONG style) {
    CLSID cls = CLSID_UXCtlCell;
    BSTR wide = SysAllocStringSjis(name);
    IOleObject* object = nullptr;
    EXPECT_EQ(container->CreateObject(&cls, wide, 0, 0, 10, 10, &object), S_OK) << name;
    SysFreeString(wide);
    auto* control = Query<IUXControl>(object, IID_IUXControl);
    if (object) object->Release();
    // Adds the given style bits and removes none.
    control->Modify_Style(0, style);
    return control;
  }
};

// Gives each test an empty compound file in a folder named after the process id, so test processes
// running side by side do not share it.
class Persist : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zb_eng_persist_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = Wide((dir_ / "state.ssv").string());
    ASSERT_EQ(S_OK, StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage_));
  }
  void TearDown() override {
    // The storage is released before its folder is deleted. It is null when SetUp could not create
    // the file.
    if (storage_) storage_->Release();
    // Unbinds the capture here so that it also ends when a test stops at a failed ASSERT.
    ux::BindTraceFunction(nullptr);
    fs::remove_all(dir_);
  }
  static HRESULT Save(IUXControl* control, IStorage* storage) {
    Held<IUXPersistStorage> persist(Query<IUXPersistStorage>(control, IID_IUXPersistStorage));
    // A missing interface shows up as E_NOINTERFACE in the caller's comparison instead of a null
    // call.
    return persist.p ? persist->SaveContent(storage, nullptr, nullptr, nullptr) : E_NOINTERFACE;
  }
  static HRESULT Load(IUXControl* control, IStorage* storage) {
    Held<IUXPersistStorage> persist(Query<IUXPersistStorage>(control, IID_IUXPersistStorage));
    return persist.p ? persist->LoadContent(storage, nullptr, nullptr, nullptr) : E_NOINTERFACE;
  }

  fs::path dir_;
  std::u16string path_;
  IStorage* storage_ = nullptr;
};

// The "Contents" stream: the version, then the value as a byte count of
// its UTF-16 text with the terminator, 0 for none.
TEST_F(Persist, ContentsHoldsTheVersionAndTheValue) {
  struct Case {
    const char* value;
    std::vector<uint8_t> bytes;
  };
  // The version 0x0800 takes four bytes, low byte first, and so does the count. "ab" is three
  // units with its terminator, so the count is 6; an empty text still has its terminator and
  // counts 2; no value counts 0. That difference keeps empty and unset apart after loading.
  const Case cases[] = {
      {"ab", {0x00, 0x08, 0, 0, 6, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}},
      {"", {0x00, 0x08, 0, 0, 2, 0, 0, 0, 0, 0}},
      {nullptr, {0x00, 0x08, 0, 0, 0, 0, 0, 0}},
  };
  ContentTree tree;
  for (const Case& c : cases) {
    SetValue(tree.price, c.value);
    Held<IPersistStorage> persist(Query<IPersistStorage>(tree.price, IID_IPersistStorage));
    ASSERT_NE(nullptr, persist.p);
    ASSERT_EQ(S_OK, persist->Save(storage_, FALSE));
    EXPECT_EQ(c.bytes, StreamBytes(storage_, u"Contents")) << (c.value ? c.value : "<null>");
    EXPECT_EQ(S_FALSE, persist->IsDirty());
    // Without this change, a Load that did nothing would pass the comparison below.
    SetValue(tree.price, "changed");
    ASSERT_EQ(S_OK, persist->Load(storage_));
    EXPECT_EQ(c.value ? c.value : "<null>", Value(tree.price));
  }
  Held<IPersistStorage> persist(Query<IPersistStorage>(tree.price, IID_IPersistStorage));
  EXPECT_EQ(E_INVALIDARG, persist->Save(nullptr, FALSE));
  EXPECT_EQ(E_INVALIDARG, persist->Load(nullptr));
}

// A check box writes its checked value before its value: with 1 and an
// empty value, 12 bytes after the version.
TEST_F(Persist, ACheckBoxWritesItsCheckedValueFirst) {
  Held<IUXCtlCheck> check(Made<IUXCtlCheck>(&CUXCtlCheck::Create, IID_IUXCtlCheck));
  ASSERT_NE(nullptr, check.p);
  check->put_Checked(1);  // TRUE, as a screen module sets it
  SetValue(check.p, "");
  Held<IPersistStorage> persist(Query<IPersistStorage>(check.p, IID_IPersistStorage));
  ASSERT_EQ(S_OK, persist->Save(storage_, FALSE));
  // After the version come the checked value 1, the count 2 and the lone terminator of the empty
  // value. The 1 is stored as it was given, not turned into VARIANT_TRUE, which is -1.
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x08, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0}), StreamBytes(storage_, u"Contents"));
  check->put_Checked(VARIANT_FALSE);
  SetValue(check.p, "other");
  ASSERT_EQ(S_OK, persist->Load(storage_));
  EXPECT_EQ("", Value(check.p));
  // The cast holds because CUXCtlCheck::Create made this object.
  EXPECT_EQ(1, static_cast<CUXCtlCheck*>(check.p)->CheckedWish());
  // A button's stream (no checked value) is no check box's.
  WriteStreamBytes(storage_, u"Contents", {0x00, 0x08, 0, 0, 4, 0, 0, 0, 'x', 0, 0, 0});
  // In the check box's layout the 4 would be the checked value and 'x' (0x78) a count of 120 with
  // nothing behind it, so the load fails. The next line shows that the 4 was not taken over.
  EXPECT_EQ(E_FAIL, persist->Load(storage_));
  EXPECT_EQ(1, static_cast<CUXCtlCheck*>(check.p)->CheckedWish());
}

// A combo box writes its selected index before its value, and a restored
// index is the item its creation selects: a combo kept with its screen
// shows the item chosen last.
TEST_F(Persist, AComboBoxWritesItsSelectionFirstAndSelectsItWhenCreated) {
  Held<IUXCtlCombo> combo(Made<IUXCtlCombo>(&CUXCtlCombo::Create, IID_IUXCtlCombo));
  ASSERT_NE(nullptr, combo.p);
  for (const char* item : {"1 x 1", "2 x 3", "5 x 5"}) {
    BSTR text = SysAllocStringSjis(item);
    combo->AddItem(text, text);
    SysFreeString(text);
  }
  // Indexes start at 0, so 1 selects "2 x 3". That text has five characters, and with the
  // terminator its count is 12.
  combo->put_Selected(1);
  Held<IPersistStorage> persist(Query<IPersistStorage>(combo.p, IID_IPersistStorage));
  ASSERT_EQ(S_OK, persist->Save(storage_, FALSE));
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x08, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, '2', 0, ' ', 0, 'x', 0, ' ', 0, '3', 0, 0, 0}),
            StreamBytes(storage_, u"Contents"));
  // Moves the selection away, so that finding 1 again proves the load restored it.
  combo->put_Selected(2);
  ASSERT_EQ(S_OK, persist->Load(storage_));
  LONG selected = -1;
  combo->get_Selected(&selected);
  EXPECT_EQ(1, selected);
  EXPECT_EQ("2 x 3", Value(combo.p));
  // Created so, it selects that item and shows its text.
  Held<IUXControl> control(Query<IUXControl>(combo.p, IID_IUXControl));
  // Clears the selection before loading, so the text read after OnCreate must come from the
  // restored index.
  combo->put_Selected(-1);
  ASSERT_EQ(S_OK, persist->Load(storage_));
  control->OnCreate();
  BSTR text = nullptr;
  control->get_Text(&text);
  EXPECT_EQ("2 x 3", SjisFromBSTR(text));
  SysFreeString(text);
  // A stream of a control without a selection (a value alone) is no combo's.
  WriteStreamBytes(storage_, u"Contents", {0x00, 0x08, 0, 0, 4, 0, 0, 0, 'x', 0, 0, 0});
  EXPECT_EQ(E_FAIL, persist->Load(storage_));
}

// Streams that do not hold exactly this map leave the control's value.
TEST_F(Persist, ForeignOrDamagedContentsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each stream breaks one rule: a version other than 0x0800, a count of 8 with 2 bytes present, 4
  // bytes of text that do not end in a zero unit, a count that is no multiple of 2, 4 bytes after
  // the value, and a version of 2 bytes instead of 4.
  const Case cases[] = {
      {"newer version", {0x01, 0x08, 0, 0, 4, 0, 0, 0, 'x', 0, 0, 0}},
      {"cut short", {0x00, 0x08, 0, 0, 8, 0, 0, 0, 'x', 0}},
      {"no terminator", {0x00, 0x08, 0, 0, 4, 0, 0, 0, 'x', 0, 'y', 0}},
      {"odd count", {0x00, 0x08, 0, 0, 3, 0, 0, 0, 'x', 0, 0}},
      {"bytes left over", {0x00, 0x08, 0, 0, 4, 0, 0, 0, 'x', 0, 0, 0, 1, 0, 0, 0}},
      {"version only half", {0x00, 0x08}},
  };
  ContentTree tree;
  for (const Case& c : cases) {
    // Set anew for each case, so a value changed by one stream cannot hide or cause a failure in
    // the next.
    SetValue(tree.price, "kept");
    WriteStreamBytes(storage_, u"Contents", c.bytes);
    Held<IPersistStorage> persist(Query<IPersistStorage>(tree.price, IID_IPersistStorage));
    EXPECT_EQ(E_FAIL, persist->Load(storage_)) << c.what;
    EXPECT_EQ("kept", Value(tree.price)) << c.what;
  }
}

TEST_F(Persist, TheStorageMirrorsTheNamedControls) {
  ContentTree saved;
  saved.SetAll("saved ");
  ASSERT_EQ(S_OK, Save(saved.root, storage_));
  EXPECT_FALSE(HasElement(storage_, u"Contents")) << "the root has no NCS_RESTORE";
  Held<IStorage> plain;
  // The sub-storage of "plain" exists although the control stores nothing itself, because its
  // child needs a place below it.
  ASSERT_EQ(S_OK, storage_->OpenStorage(u"plain", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &plain));
  EXPECT_FALSE(HasElement(plain.p, u"Contents")) << "a named control without NCS_RESTORE writes nothing of its own";
  EXPECT_TRUE(HasElement(plain.p, u"nested")) << "but its children are visited";

  // A second tree with the same names but other values: "saved" marks what came from storage and
  // "xml" what the control kept.
  ContentTree loaded;
  loaded.SetAll("xml ");
  ASSERT_EQ(S_OK, Load(loaded.root, storage_));
  EXPECT_EQ("saved price", Value(loaded.price));
  EXPECT_EQ("xml plain", Value(loaded.plain));
  EXPECT_EQ("saved nested", Value(loaded.nested));
  // Siblings sharing a name would share one sub-storage: only the first
  // is saved and restored under it.
  EXPECT_EQ("saved first", Value(loaded.first));
  // The second twin keeps its value; it does not receive the first one's.
  EXPECT_EQ("xml second", Value(loaded.second));
}

TEST_F(Persist, AControlWithoutItsOwnSubStorageKeepsItsValues) {
  ContentTree saved;
  saved.SetAll("saved ");
  ASSERT_EQ(S_OK, Save(saved.root, storage_));
  // Removes the child's sub-storage after a full save, as if the control had not been there when
  // the file was written.
  ASSERT_EQ(S_OK, storage_->DestroyElement(u"price"));
  // The parent's storage has a "Contents" of its own kind: it must not be
  // read as the child's.
  WriteStreamBytes(storage_, u"Contents", {0x00, 0x08, 0, 0, 4, 0, 0, 0, 'r', 0, 0, 0});
  ContentTree loaded;
  loaded.SetAll("xml ");
  ASSERT_EQ(S_OK, Load(loaded.root, storage_));
  EXPECT_EQ("xml price", Value(loaded.price));
  EXPECT_EQ("saved nested", Value(loaded.nested));
}

TEST_F(Persist, ARestoredControlWithoutANameSavesNothingOfItsOwn) {
  uxtest::Lines().clear();
  ux::BindTraceFunction(&uxtest::CaptureLog);
  ContentTree tree;
  // The style asks for the root's own contents to be saved, but the root has no name to file them
  // under.
  tree.root->Modify_Style(0, NCS_RESTORE);
  tree.SetAll("v ");
  ASSERT_EQ(S_OK, Save(tree.root, storage_));
  EXPECT_FALSE(HasElement(storage_, u"Contents"));
  EXPECT_TRUE(HasElement(storage_, u"price")) << "the children are still saved";
  const auto& lines = uxtest::Lines();
  // The whole line has to match and appear once, so the named children must not log it.
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "3 IPersistStorage::Save error. not found control's name"));
}

TEST(StateFile, ScreenNamesAndPaths) {
  struct Case {
    const char16_t* path;
    const char* name;
  };
  // The title runs from after the last slash or backslash to the last dot: "rate.list.zsx" gives
  // "rate.list". Without an extension it is empty, and a dot in a folder name, as in
  // "C:\\fx.d\\order", does not count as one.
  const Case cases[] = {
      {u"C:\\fx\\scr\\order.zsx", "order"}, {u"/home/fx/scr/rate.list.zsx", "rate.list"},
      {u"order.zsx", "order"},                {u"C:\\fx.d\\order", ""},
      {u"C:\\fx\\.zsx", ""},                 {u"C:/fx\\scr/mixed.zsx", "mixed"},
  };
  for (const Case& c : cases) {
    const std::u16string p(c.path);
    EXPECT_EQ(c.name, ux::GetFileTitleText(c.path)) << std::string(p.begin(), p.end());
  }
  EXPECT_EQ("", ux::GetFileTitleText(nullptr));
  ux::SetUserDirectory("");
  EXPECT_EQ("", ux::GetScreenStatePath("order")) << "no user folder";
  EXPECT_EQ("", ux::StateFileOf("C:\\fx\\scr\\order.zsx"));
  ux::SetUserDirectory("C:\\fx\\user\\taro");
  // The folder of the screen file is dropped; its title goes below "scr" in the user folder with
  // the extension "ssv".
  EXPECT_EQ("C:\\fx\\user\\taro\\scr\\order.ssv", ux::StateFileOf("C:\\fx\\scr\\order.zsx"));
  EXPECT_EQ("", ux::StateFileOf("C:\\fx\\order"));
  // The folder is a setting of the whole process, and the next test relies on starting without
  // one.
  ux::SetUserDirectory("");
}

// Without a folder set, the state files go to the session's user folder,
// as the data manager gives it; before the log-in there is none and no
// state file is named. The manager's entry is swapped for a stand-in.
TEST(StateFiles, TheDataManagersUserFolderNamesTheStateFile) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUXMngData* data = ux::DataManager();
  ASSERT_NE(data, nullptr);
  LONG* table = nullptr;
  ASSERT_EQ(data->ImportFuncTbl(&table), S_OK);
  ASSERT_NE(table, nullptr);
  // A reference into the live table: assigning to it changes what the engine calls. The ASSERTs
  // come before this point, so none of them can leave the test with the entry replaced.
  PFN_GetUserDir& entry = reinterpret_cast<UXDataSvrTable*>(table)->GetUserDir;
  const PFN_GetUserDir previous = entry;
  // A folder that was set wins over the one the manager gives. With none set, an entry returning 0
  // and a null entry both leave the state file unnamed.
  struct Case {
    const char* set;
    PFN_GetUserDir given;
    const char* state;
  } cases[] = {
      {"", [](char* out, LONG size) { return std::snprintf(out, size, "C:\\fx\\user\\hanako") > 0 ? 1 : 0; },
       "C:\\fx\\user\\hanako\\scr\\order.ssv"},
      {"C:\\fx\\user\\taro", [](char* out, LONG size) { return std::snprintf(out, size, "C:\\other") > 0 ? 1 : 0; },
       "C:\\fx\\user\\taro\\scr\\order.ssv"},
      {"", [](char*, LONG) { return 0; }, ""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    ux::SetUserDirectory(c.set);
    entry = c.given;
    EXPECT_EQ(c.state, ux::StateFileOf("C:\\fx\\scr\\order.zsx")) << "set: " << c.set;
  }
  // Put back while the manager is still held, so that later callers reach its own function again.
  entry = previous;
  ux::SetUserDirectory("");
  data->Release();
}

}  // namespace
