/*
 * Checks how words and handler lists written in screen attributes become flag values and calls
 * into handler libraries. The keyword tests call the parsers directly. The handler tests bind a
 * list into an EventBindings store, dispatch the click event through it, and compare the result
 * with the log the plug-in keeps of its calls. The library tests follow loads and unloads through
 * two environment variables, and the last test uses fake controls to see which names show a
 * pop-up. The module folder, trace function, built-in actions and held libraries belong to the
 * process, so the fixtures set them up and put them back around the tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "EventBinding.h"
#include "MngFrame.h"
#include "WindowImpl.h"
#include "zb_eng/IUXCtls.h"
#include "platform/loader.h"
#include "zb_eng/UXKeywords.h"

namespace {

// Words match in either case, blanks around the bars are dropped and unknown words add nothing.
// NCS_LEFT is 0x1000, so with NCS_VCENTER giving 0x10000 the first row makes 0x11000.
TEST(Keywords, FlagExpressionsAndSingleWords) {
  struct Case {
    const char* text;
    const ux::Keyword* table;
    int32_t want;
  } flags[] = {
      {"ncs_left | NCS_VCENTER", ux::kStyleKeywords, 0x11000},
      {"NCS_LEFT|NoSuchWord", ux::kStyleKeywords, 0x1000},
      {"BD_LEFT  |  BD_TOP", ux::kBorderKeywords, 3},
      {" BD_ALL|BD_RNDALL ", ux::kBorderKeywords, 255},
      {"NST_VISIBLE|NST_TABSTOP|nst_export", ux::kStateKeywords, 0x822},
      {"NCE_IMGLEFT|NCE_OWNERDRAW", ux::kStyleExKeywords, 0x200200},
      {"EXP_INPUT|EXP_DRAGOUT", ux::kExportKeywords, 9},
      {"", ux::kStyleKeywords, 0},
      {"|||", ux::kStyleKeywords, 0},
  };
  for (const auto& c : flags) {
    // Starts at zero for each row because the parser adds bits to what is there and clears none.
    int32_t value = 0;
    ux::ParseFlagNames(c.text, &value, c.table);
    EXPECT_EQ(value, c.want) << c.text;
  }
  int32_t kept = 0x4;
  ux::ParseFlagNames("BD_LEFT", &kept, ux::kBorderKeywords);
  EXPECT_EQ(kept, 0x5) << "bits already set stay";
  // Nothing is expected afterwards: coming back from a null target is the whole check.
  ux::ParseFlagNames("BD_LEFT", nullptr, ux::kBorderKeywords);

  // A single word that is not found gives 0, and so do a null name and the end marker "END_",
  // although the marker's own entry in the table holds a negative value.
  struct Word {
    const char* name;
    const ux::Keyword* table;
    int32_t want;
  } words[] = {
      {"String", ux::kDataTypeKeywords, 107}, {"user10", ux::kDataTypeKeywords, 117},
      {"TRUE", ux::kTruthKeywords, 1},        {"yes", ux::kTruthKeywords, 0},
      {"idcancel", ux::kDialogResultKeywords, 2}, {"IDNO", ux::kDialogResultKeywords, 7},
      {"END_", ux::kStyleKeywords, 0},        {nullptr, ux::kStyleKeywords, 0},
  };
  for (const auto& w : words) EXPECT_EQ(ux::LookupKeyword(w.name, w.table), w.want) << (w.name ? w.name : "null");
}

// The tables carry no length. A reader stops at the first negative value, so no real word may have
// one and the marker must stay last.
TEST(Keywords, TablesKeepTheirOrderAndEndMarker) {
  const ux::Keyword* tables[] = {ux::kBorderKeywords, ux::kStyleKeywords,  ux::kStyleExKeywords,
                                 ux::kStateKeywords,  ux::kExportKeywords, ux::kDialogResultKeywords,
                                 ux::kDataTypeKeywords, ux::kTruthKeywords};
  // The sizes leave the marker out, so after the loop index n is the marker itself. A word added
  // to a table changes its number here.
  const int sizes[] = {10, 25, 23, 19, 4, 7, 17, 2};
  for (int t = 0; t < 8; ++t) {
    int n = 0;
    while (tables[t][n].value >= 0) ++n;
    EXPECT_EQ(n, sizes[t]) << "table " << t;
    EXPECT_STREQ(tables[t][n].name, "END_");
  }
  // These pin positions as well as names: a word inserted earlier in the style table shifts both.
  EXPECT_STREQ(ux::kStyleKeywords[8].name, "NCS_LEFT");
  EXPECT_STREQ(ux::kStyleKeywords[14].name, "NCS_VSCROLL");
  EXPECT_EQ(NST_LOCKEVENT, 0x1000);
}

// Handler lists against the test plug-in in the program folder.
class Handlers : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::ModuleFolder();
    // The folder is set before the load so that the test's handle and the handler lists bound
    // later mean the same copy of the plug-in. Otherwise calls_ would read the log of another
    // copy.
    platform::SetModuleFolder(QN_BIN_DIR);
    plugin_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(plugin_, nullptr) << platform::LastLoadError();
    calls_ = reinterpret_cast<const char* (*)()>(platform::FindExport(plugin_, "FxTestHandlerCalls"));
    // The fixture does not free the plug-in, so its log can still hold the calls of an earlier
    // test.
    reinterpret_cast<void (*)()>(platform::FindExport(plugin_, "FxTestHandlerReset"))();
    Lines().clear();
    ux::BindTraceFunction(&uxtest::CaptureLog);
  }
  void TearDown() override {
    ux::BindTraceFunction(nullptr);
    // The actions bound by a test would otherwise stay in place for the tests after it.
    ux::BindBuiltInActions(nullptr, nullptr);
    platform::SetModuleFolder(previous_);
  }
  // Fires `dispid` with the sender and the extra arguments.
  int Fire(const ux::EventBindings& store, intptr_t sender, std::vector<intptr_t> extra = {}) {
    // The sender is the first argument a handler declares, so it goes in front of the others.
    extra.insert(extra.begin(), sender);
    std::vector<VARIANT> args(extra.size());
    for (size_t i = 0; i < extra.size(); ++i) {
      // DISPPARAMS holds its arguments last to first. With sender 9 and extras 1, 4, 120, 35,
      // args[4] is 9 and args[0] is 35.
      args[extra.size() - 1 - i].vt = VT_I8;
      args[extra.size() - 1 - i].llVal = extra[i];
    }
    DISPPARAMS params{args.data(), static_cast<UINT>(args.size())};
    // The sender is a plain number cast to a pointer. 77 is no object, so nothing on the way to
    // the handler may dereference it.
    return store.DispatchHandlers(reinterpret_cast<IUnknown*>(sender), -600, &params);
  }
  static std::vector<std::string>& Lines() { return uxtest::Lines(); }

  std::string previous_;
  platform::ModuleHandle plugin_ = nullptr;
  const char* (*calls_)() = nullptr;
};

// Entries are split at semicolons, empty ones are skipped, and a single colon serves as well as
// two. The last handler's result is returned: OnFirst gives 11 and OnSecond 22, so reversing the
// list turns 22 into 11. A script entry counts as a binding but leaves the result of the entry
// before it.
TEST_F(Handlers, ListsRunInOrderAndGiveTheLastResult) {
  struct Case {
    const char* list;
    bool bound;
    int result;
    const char* calls;
  } cases[] = {
      {"fxtesthandlers::OnFirst;fxtesthandlers::OnSecond", true, 22, "OnFirst(77);OnSecond(77);"},
      {" FxTestHandlers :: OnSecond ; ; fxtesthandlers::OnFirst ", true, 11, "OnSecond(77);OnFirst(77);"},
      {"fxtesthandlers:OnFirst", true, 11, "OnFirst(77);"},
      {"fxtesthandlers::OnFirst;script::anything", true, 11, "OnFirst(77);"},
      {"script::anything", true, 0, ""},
      {"fxtesthandlers::Missing", false, 0, ""},
      {"nosuchmodule::OnFirst", false, 0, ""},
      {"fxtesthandlers::", false, 0, ""},
      {"::OnFirst", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const auto& c : cases) {
    reinterpret_cast<void (*)()>(platform::FindExport(plugin_, "FxTestHandlerReset"))();
    ux::EventBindings store;
    // The return value speaks of the event's name, not of the list: S_OK comes back even when no
    // entry could be bound, and then Find gives null and dispatching gives 0.
    EXPECT_EQ(store.BindEventAttribute("OnClick", c.list), S_OK) << c.list;
    EXPECT_EQ(store.Find(-600) != nullptr, c.bound) << c.list;
    EXPECT_EQ(Fire(store, 77), c.result) << c.list;
    EXPECT_STREQ(calls_(), c.calls) << c.list;
  }
}

// Each entry fails by itself and logs one line of level 2, so the missing module does not keep the
// second entry from being looked up.
TEST_F(Handlers, MissingModulesAndExportsAreLoggedAsWarnings) {
  ux::EventBindings store;
  store.BindEventAttribute("onclick", "nosuchmodule::OnFirst;fxtesthandlers::Missing");
  ASSERT_EQ(Lines().size(), 2u);
  // Only the start is compared, as more text may follow the module's name.
  EXPECT_EQ(Lines()[0].rfind("2 handler module not found. (nosuchmodule.dll)", 0), 0u) << Lines()[0];
  EXPECT_EQ(Lines()[1], "2 handler function not found. (fxtesthandlers::Missing)");
}

TEST_F(Handlers, ArgumentsArriveInDeclaredOrder) {
  ux::EventBindings store;
  store.BindEventAttribute("onclick", "fxtesthandlers::OnMouse");
  // The extras follow the sender in the order the handler declares them, though Fire stores them
  // reversed.
  EXPECT_EQ(Fire(store, 9, {1, 4, 120, 35}), 5);
  EXPECT_STREQ(calls_(), "OnMouse(9,1,4,120,35);");
}

TEST_F(Handlers, BindingsOfOneEventAppend) {
  ux::EventBindings store;
  store.BindEventAttribute("onclick", "fxtesthandlers::OnFirst");
  // The event is named by its number here and by its attribute above. Both reach the same list,
  // and the second binding neither replaces nor precedes the first.
  store.BindEvent(-600, "fxtesthandlers::OnSecond");
  EXPECT_EQ(Fire(store, 3), 22);
  EXPECT_STREQ(calls_(), "OnFirst(3);OnSecond(3);");
}

// The whole name has to match, in either case: "onclicks" is refused. S_FALSE marks an attribute
// that is no event, such as "width".
TEST_F(Handlers, EventAttributeNames) {
  struct Case {
    const char* name;
    HRESULT hr;
    DISPID dispid;
  } cases[] = {
      {"onclick", S_OK, -600},      {"ONCLICK", S_OK, -600},       {"onKeyUp", S_OK, -604},
      {"onmouseleave", S_OK, 1121}, {"onsavecontent", S_OK, 1143}, {"onclicks", S_FALSE, 0},
      {"width", S_FALSE, 0},        {nullptr, S_FALSE, 0},
  };
  for (const auto& c : cases) {
    ux::EventBindings store;
    // A script entry needs no library, so the outcome depends on the event name alone.
    EXPECT_EQ(store.BindEventAttribute(c.name, "script::x"), c.hr) << (c.name ? c.name : "null");
    if (c.hr == S_OK) {
      EXPECT_NE(store.Find(c.dispid), nullptr) << c.name;
    }
  }
}

TEST_F(Handlers, BuiltInKindsReachTheirActions) {
  // Static so that the lambdas below can write to it without capturing. It outlives the test and
  // is therefore cleared first.
  static std::string done;
  done.clear();
  ux::BindBuiltInActions([](IUnknown*, const std::string& path) { done += "open " + path + ";"; },
                         [](IUnknown*, const std::string& name) { done += "popup " + name + ";"; });
  ux::EventBindings store;
  store.BindEventAttribute("onclick", "FILE::scr\\order.zsx;Popup::menu1;fxtesthandlers::OnFirst");
  // The file and pop-up entries run their actions, and the 11 comes from OnFirst at the end of the
  // list. The file action receives the path with the module folder in front, the pop-up action the
  // bare name.
  EXPECT_EQ(Fire(store, 1), 11);
  EXPECT_EQ(done, "open " + ux::GetModulePath() + "scr\\order.zsx;popup menu1;");
  struct Kind {
    const char* module;
    int kind;
  } kinds[] = {{"file", 200}, {"FILE", 200}, {"script", 300}, {"popup", 400}, {"files", 100}, {"", 100}};
  // The kind is decided by the whole word in either case; anything else, like "files", is taken as
  // a library's name and gives 100.
  for (const auto& k : kinds) EXPECT_EQ(ux::HandlerKindOf(k.module), k.kind) << k.module;
}

}  // namespace

// The interface ids of the classes below: the cell's is the library's.
template <>
const IID& CUXControlImpl<IUXCtlCell>::InterfaceId();
// The specialisations have to be declared before the classes below use the template, or the
// compiler would instantiate the general one.
template <>
const IID& CUXControlImpl<IUXCtlPopup>::InterfaceId() {
  return IID_IUXCtlPopup;
}

namespace {

// A pop-up that records where it was asked to show.
class FakePopup : public CUXWindowImpl<IUXCtlPopup> {
 public:
  FakePopup() = default;
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }
  HRESULT get_AlignPos(LONG* pVal) override { return *pVal = 0, S_OK; }
  HRESULT put_AlignPos(LONG) override { return S_OK; }
  // The pointers are stored without a reference, since the test only compares them.
  HRESULT ShowPopup(IUXControl* ppar, RECT* prc) override {
    shown.push_back({ppar, prc});
    return S_OK;
  }
  HRESULT HidePopup() override { return S_OK; }
  HRESULT HideChildPopup() override { return S_OK; }
  std::vector<std::pair<IUXControl*, RECT*>> shown;
};

// A control whose scope holds the pop-up "menu" and the plain control "cell".
class PopupScope : public CUXControlImpl<IUXCtlCell> {
 public:
  // Both objects are kept as raw pointers, so they must outlive every lookup in this scope.
  PopupScope(IUnknown* popup, IUnknown* cell) : popup_(popup), cell_(cell) {}
  // The output is nulled before the search, so a miss leaves null along with S_FALSE. A hit adds
  // the reference that the caller has to release.
  HRESULT GetCtrl(BSTR bsName, IUnknown** ppctl) override {
    *ppctl = nullptr;
    const std::string name = SjisFromBSTR(bsName);
    IUnknown* found = name == "menu" ? popup_ : name == "cell" ? cell_ : nullptr;
    if (!found) return S_FALSE;
    found->AddRef();
    *ppctl = found;
    return S_OK;
  }

 private:
  IUnknown* popup_;
  IUnknown* cell_;
};

// The libraries handler lists name, loaded by the engine alone.
class HandlerLibraries : public Handlers {
 protected:
  void SetUp() override {
    Handlers::SetUp();
    // Libraries kept from earlier tests go first and the variables are cleared after that, so
    // nothing an unload does to them reaches the new test.
    ux::ReleaseHandlerModules();
    ::unsetenv("FXTESTUNLOAD_LOADS");
    ::unsetenv("FXTESTUNLOAD_LOADED");
  }
  // The program is done with the engine: its last load is freed.
  static void ReleaseEngine() {
    platform::ModuleHandle engine = platform::LoadModule("zb_eng.dll");
    ASSERT_NE(engine, nullptr) << platform::LastLoadError();
    platform::FreeModule(engine);
  }
  // An unset variable counts as not loaded, which is the state right after SetUp.
  static bool Loaded() {
    const char* loaded = std::getenv("FXTESTUNLOAD_LOADED");
    return loaded && std::string(loaded) == "1";
  }
  static int Loads() {
    const char* loads = std::getenv("FXTESTUNLOAD_LOADS");
    return loads ? std::atoi(loads) : 0;
  }
  // OnProbe answers with its argument plus one: 4 gives 5. That shows the library's code really
  // ran.
  static int FireProbe(const ux::EventBindings& store, intptr_t sender) {
    VARIANT arg{};
    arg.vt = VT_I8;
    arg.llVal = sender;
    DISPPARAMS params{&arg, 1};
    return store.DispatchHandlers(nullptr, -600, &params);
  }
};

TEST_F(HandlerLibraries, LoadedOnceAndKeptWhileTheEngineIsInUse) {
  {
    // The inner block destroys both stores before the next check, so what is still loaded there is
    // held by the engine and not by a binding.
    ux::EventBindings first, second;
    first.BindEventAttribute("onclick", "fxtestunload::OnProbe");
    second.BindEventAttribute("onclick", "FxTestUnload::OnProbe;fxtestunload::OnProbe");
    EXPECT_EQ(FireProbe(second, 4), 5);
    EXPECT_EQ(Loads(), 1) << "one load for every binding that names it";
  }
  EXPECT_TRUE(Loaded()) << "the screens that named it are gone, the engine keeps it";
  EXPECT_EQ(ux::HeldHandlerModules(), 1u);
  ReleaseEngine();
  EXPECT_FALSE(Loaded()) << "released with the engine";
  EXPECT_EQ(ux::HeldHandlerModules(), 0u);
}

TEST_F(HandlerLibraries, AScreenStillOpenKeepsItsLibraryUntilItGoes) {
  // Held by pointer so that the binding can be dropped at a chosen moment, after the engine's
  // release.
  auto open = std::make_unique<ux::EventBindings>();
  open->BindEventAttribute("onclick", "fxtestunload::OnProbe");
  ReleaseEngine();
  ASSERT_TRUE(Loaded()) << "a binding still names it";
  EXPECT_EQ(FireProbe(*open, 8), 9) << "its handlers still run";
  open.reset();
  EXPECT_FALSE(Loaded()) << "freed with the last binding after the release";
}

// The failed lookup leaves no binding, yet the library has been loaded and the engine holds it.
// The store is still alive at the release but names no handler in it, so the library goes at once.
TEST_F(HandlerLibraries, ALibraryWithoutTheExportIsReleasedToo) {
  ux::EventBindings store;
  store.BindEventAttribute("onclick", "fxtestunload::Missing");
  EXPECT_EQ(store.Find(-600), nullptr);
  EXPECT_TRUE(Loaded());
  ReleaseEngine();
  EXPECT_FALSE(Loaded());
}

TEST_F(HandlerLibraries, AfterTheReleaseTheEngineLoadsThemAgain) {
  {
    ux::EventBindings store;
    // This store has to be gone before the release. A binding left alive would keep the library
    // loaded, and the second load counted below would not happen.
    store.BindEventAttribute("onclick", "fxtestunload::OnProbe");
  }
  ReleaseEngine();
  ux::EventBindings again;
  again.BindEventAttribute("onclick", "fxtestunload::OnProbe");
  EXPECT_TRUE(Loaded());
  EXPECT_EQ(Loads(), 2);
  EXPECT_EQ(FireProbe(again, 1), 2);
  ReleaseEngine();
  EXPECT_TRUE(Loaded()) << "the binding left holds it";
}

// Two program folders in turn, each with its own copy of the handler
// library (as two engines of one process, each with its own installation):
// a handler bound while the second is the program folder runs the second's
// copy, whether or not the engine was released between them, and the copy
// of the first folder sees no call.
TEST_F(HandlerLibraries, AHandlerRunsFromTheLibraryOfTheProgramFolderInUse) {
  // Each turn has its own handle to its copy, so its log can be read after its folder is gone.
  struct Turn {
    platform::ModuleHandle library = nullptr;
    const char* (*calls)() = nullptr;
    void (*reset)() = nullptr;
    std::unique_ptr<ux::EventBindings> store;
  };
  // Opens the library of the folder in use as the test sees it, and a
  // screen's binding of a handler in it.
  auto open = [](const uxtest::ProgramFolder& folder, Turn* turn) {
    // The file must lie in the folder before the load, which asks for it by its .dll name.
    std::filesystem::copy_file(std::filesystem::path(QN_BIN_DIR) / "libfxtesthandlers.so",
                               folder.Root() / "libfxtesthandlers.so");
    turn->library = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(turn->library, nullptr) << platform::LastLoadError();
    turn->calls = reinterpret_cast<const char* (*)()>(platform::FindExport(turn->library, "FxTestHandlerCalls"));
    turn->reset = reinterpret_cast<void (*)()>(platform::FindExport(turn->library, "FxTestHandlerReset"));
    turn->reset();
    turn->store = std::make_unique<ux::EventBindings>();
    turn->store->BindEventAttribute("onclick", "fxtesthandlers::OnFirst");
  };
  for (const bool releaseBetween : {false, true}) {
    SCOPED_TRACE(releaseBetween ? "engine released between the folders" : "one engine for both folders");
    Turn first, second;
    {
      uxtest::ProgramFolder folder("handlers_first");
      // An assertion inside the lambda leaves only the lambda; this wrapper makes its failure end
      // the test.
      ASSERT_NO_FATAL_FAILURE(open(folder, &first));
      EXPECT_EQ(Fire(*first.store, 5), 11);
      EXPECT_STREQ(first.calls(), "OnFirst(5);");
    }
    if (releaseBetween) ReleaseEngine();
    {
      uxtest::ProgramFolder folder("handlers_second");
      ASSERT_NO_FATAL_FAILURE(open(folder, &second));
      // Emptied here so that an empty log after the second firing proves the first copy was not
      // called.
      first.reset();
      EXPECT_EQ(Fire(*second.store, 6), 11);
      EXPECT_STREQ(second.calls(), "OnFirst(6);") << "the second folder's library runs the handler";
      EXPECT_STREQ(first.calls(), "") << "the first folder's library is not the one bound";
      EXPECT_EQ(Fire(*first.store, 7), 11) << "the first screen's binding still runs its own library";
      EXPECT_STREQ(first.calls(), "OnFirst(7);");
    }
    // The bindings go first, then the engine's hold, then the test's own handles, so the second
    // round does not start with copies left from the first.
    first.store.reset();
    second.store.reset();
    ux::ReleaseHandlerModules();
    platform::FreeModule(second.library);
    platform::FreeModule(first.library);
  }
}

// A "popup" handler shows the named pop-up beside its sender, without a
// rectangle; a name that is no pop-up, or none, shows nothing.
TEST(PopupHandlers, ShowTheNamedPopupBesideTheSender) {
  auto* popup = new FakePopup;
  auto* plain = new PopupScope(nullptr, nullptr);
  auto* sender = new PopupScope(static_cast<IUXCtlPopup*>(popup), static_cast<IUXControl*>(plain));
  // "cell" is found but is no pop-up, and the last two names are not found. With the null sender
  // below that makes five calls and one pop-up shown.
  for (const char* name : {"menu", "cell", "missing", ""}) ux::ShowNamedPopup(static_cast<IUXControl*>(sender), name);
  ux::ShowNamedPopup(nullptr, "menu");
  ASSERT_EQ(popup->shown.size(), 1u) << "only the pop-up's own name shows it";
  EXPECT_EQ(popup->shown[0].first, static_cast<IUXControl*>(sender));
  EXPECT_EQ(popup->shown[0].second, nullptr);
  // The sender goes first because it holds the other two without references.
  for (IUnknown* object : {static_cast<IUnknown*>(static_cast<IUXControl*>(sender)),
                           static_cast<IUnknown*>(static_cast<IUXControl*>(plain)),
                           static_cast<IUnknown*>(static_cast<IUXCtlPopup*>(popup))})
    object->Release();
}

}  // namespace
