/*
 * Checks how a control holds other controls: each child is made in a site that keeps its name and
 * requested position, and is placed again when the container's rectangle changes. The tests reach
 * the control, container and site sides of an object through QueryInterface, so every pointer
 * obtained that way is a reference to release. The later tests register a small foreign OLE class,
 * load it from an embed element through the frame manager, and check which properties and colours
 * it was given. That object reports through global lists, because the engine makes it and the test
 * holds no pointer to it; a test must empty the list it reads before the step it checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls.h"
#include "EngineFixture.h"
#include "MngFrame.h"
#include "MngGDI.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/ComXML.h"

namespace {

// Returns an added reference that the caller releases, or null when `from` is null or lacks the
// interface. The cast from void* is right only if `I` is the very interface that `iid` names, and
// the compiler cannot check that pair.
template <class I>
I* Query(IUnknown* from, const IID& iid) {
  void* out = nullptr;
  return from && from->QueryInterface(iid, &out) == S_OK ? static_cast<I*>(out) : nullptr;
}

// A cell placed at `rect` with no container of its own.
IUXControl* TopCell(const RECT& rect) {
  IUnknown* made = nullptr;
  EXPECT_EQ(CUXCtlCell::Create(&made), S_OK);
  auto* cell = Query<IUXControl>(made, IID_IUXControl);
  // The query took its own reference, so the cell lives on with a single one, which passes to the
  // caller.
  made->Release();
  // Move() takes a width and a height, so the edges of the rectangle are turned into sizes here.
  cell->Move(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr);
  return cell;
}

// Makes a named cell through the container, with `left` and `top` counted from the container's
// inner corner. The result is a reference the caller releases. If creation fails, `object` stays
// null and so does the result.
IUXControl* AddCell(IUXContainer* container, const char* name, LONG left, LONG top, LONG width, LONG height) {
  CLSID cls = CLSID_UXCtlCell;
  BSTR wide = SysAllocStringSjis(name);
  IOleObject* object = nullptr;
  EXPECT_EQ(container->CreateObject(&cls, wide, left, top, width, height, &object), S_OK) << name;
  SysFreeString(wide);
  auto* control = Query<IUXControl>(object, IID_IUXControl);
  if (object) object->Release();
  return control;
}

RECT Rect(IUXControl* control) {
  RECT r{};
  control->GetCtrlRect(&r);
  return r;
}

// Goes from the control to its IOleObject side, from there to the client site, and asks that for
// the engine's site interface. The references taken on the way are released, and the one returned
// belongs to the caller. The control must offer IOleObject, as that query is used without a check.
IUXSiteObject* SiteOf(IUXControl* control) {
  auto* ole = Query<IOleObject>(control, IID_IOleObject);
  IOleClientSite* client = nullptr;
  ole->GetClientSite(&client);
  ole->Release();
  auto* site = Query<IUXSiteObject>(client, IID_IUXSiteObject);
  if (client) client->Release();
  return site;
}

TEST(Container, AnEmptyContainerHasNothingToOffer) {
  IUXControl* cell = TopCell(RECT{0, 0, 100, 100});
  auto* container = Query<IUXContainer>(cell, IID_IUXContainer);
  ASSERT_NE(container, nullptr);
  LONG count = -1;
  EXPECT_EQ(container->GetObjectCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(container->GetObjectCount(nullptr), E_POINTER);
  // An empty container still hands out an enumerator. The end of the list shows only when Next
  // returns S_FALSE.
  IEnumUnknown* list = nullptr;
  ASSERT_EQ(container->EnumObjects(0, &list), S_OK);
  IUnknown* got = nullptr;
  EXPECT_EQ(list->Next(1, &got, nullptr), S_FALSE);
  list->Release();
  container->Release();
  cell->Release();
}

// A child is placed in the drawing window's coordinates: its container's
// origin and margins plus its own position; the site keeps the position
// and the name.
TEST(Container, ChildrenLiveInSitesAtTheInnerRectangle) {
  IUnknown* made = nullptr;
  CUXCtlCell::Create(&made);
  auto* outer = Query<IUXControl>(made, IID_IUXControl);
  made->Release();
  // LoadParam takes pointers to writable characters, hence arrays instead of string literals.
  char key[] = "left-margin", value[] = "5";
  outer->LoadParam(key, value, nullptr);
  outer->Move(100, 50, 200, 100, nullptr);
  auto* container = Query<IUXContainer>(outer, IID_IUXContainer);
  // The margin moves just the left edge: 100 + 5 is 105, while the right edge stays at 100 + 200.
  RECT inner{};
  container->GetInnerRect(&inner);
  EXPECT_EQ(inner.left, 105);
  EXPECT_EQ(inner.top, 50);
  EXPECT_EQ(inner.right, 300);

  IUXControl* child = AddCell(container, "price", 10, 20, 40, 16);
  ASSERT_NE(child, nullptr);
  // The position counts from the inner corner at (105, 50), so 105 + 10 gives 115 and 50 + 20
  // gives 70. The size of 40 by 16 then puts the other corner at (155, 86).
  const RECT r = Rect(child);
  EXPECT_EQ(r.left, 115);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right, 155);
  EXPECT_EQ(r.bottom, 86);
  IUXSiteObject* site = SiteOf(child);
  ASSERT_NE(site, nullptr);
  // The site answers with the position as requested, not with the window coordinates the child
  // ended up at. That is what lets the child be placed again after the container moves.
  POINT pos{};
  site->GetPos(&pos);
  EXPECT_EQ(pos.x, 10);
  EXPECT_EQ(pos.y, 20);
  BSTR name = nullptr;
  site->get_Name(&name);
  EXPECT_EQ(SjisFromBSTR(name), "price");
  SysFreeString(name);
  IUXControl* parent = nullptr;
  EXPECT_EQ(child->GetParentCtrl(&parent), S_OK);
  EXPECT_EQ(parent, outer);
  if (parent) parent->Release();

  // The container moves: the child follows, keeping its position.
  outer->Move(0, 0, 200, 100, nullptr);
  // The left margin still counts after the move: 0 + 5 + 10 is 15. There is no top margin, so the
  // top is the requested 20.
  EXPECT_EQ(Rect(child).left, 15);
  EXPECT_EQ(Rect(child).top, 20);

  // Torn down, the child leaves its container and has none.
  site->DestroyChild();
  LONG count = -1;
  container->GetObjectCount(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(child->GetParentCtrl(&parent), E_NOINTERFACE);
  site->Release();
  child->Release();
  container->Release();
  outer->Release();
}

TEST(Container, AnchoringFollowsTheInnerRectangle) {
  // Each child is given by its edges inside a container of 100 by 100. With NCS_POSRIGHT a child
  // 30 wide ends at the new right edge, so in a width of 150 it starts at 120 and its requested
  // left of 10 has no effect. Centring a child 31 wide leaves 69 over, and the odd pixel goes to
  // the left, giving 35. The NCS_EXT styles keep the left and top edges and stretch the far ones,
  // here to 150 and 100.
  struct Case {
    const char* style;
    RECT child;       // position and size as requested
    LONG grow;        // the container's width grows by this much
    RECT expected;
  } cases[] = {
      {"NCS_POSRIGHT", {10, 10, 40, 30}, 50, {120, 10, 150, 30}},
      {"NCS_POSHCENTER", {0, 0, 31, 10}, 0, {35, 0, 66, 10}},
      {"NCS_POSLEFT|NCS_POSTOP", {7, 8, 17, 18}, 50, {7, 8, 17, 18}},
      {"NCS_EXTRIGHT|NCS_EXTBOTTOM", {10, 10, 20, 20}, 50, {10, 10, 150, 100}},
      {"NCS_POSBOTTOM", {0, 0, 10, 10}, 0, {0, 90, 10, 100}},
  };
  for (const Case& c : cases) {
    IUXControl* outer = TopCell(RECT{0, 0, 100, 100});
    auto* container = Query<IUXContainer>(outer, IID_IUXContainer);
    IUXControl* child =
        AddCell(container, "c", c.child.left, c.child.top, c.child.right - c.child.left, c.child.bottom - c.child.top);
    char key[] = "style";
    std::string style = c.style;
    // The style is set after the child was placed, so its effect appears only when the container
    // lays out its children again.
    child->LoadParam(key, style.data(), nullptr);
    outer->Move(0, 0, 100 + c.grow, 100, nullptr);
    // Without growth the Move above repeats the rectangle the container already has, so a new
    // layout is asked for directly.
    if (c.grow == 0) container->OnChangeRect(nullptr);
    const RECT r = Rect(child);
    EXPECT_EQ(r.left, c.expected.left) << c.style;
    EXPECT_EQ(r.top, c.expected.top) << c.style;
    EXPECT_EQ(r.right, c.expected.right) << c.style;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.style;
    child->Release();
    container->Release();
    outer->Release();
  }
}

TEST(Container, CreateObjectExFindsTheClassOfATag) {
  uxtest::ProgramFolder folder("container");
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUXControl* outer = TopCell(RECT{0, 0, 100, 100});
  auto* container = Query<IUXContainer>(outer, IID_IUXContainer);
  char tag[] = "button";
  BSTR name = SysAllocStringSjis("ok");
  IOleObject* object = nullptr;
  EXPECT_EQ(container->CreateObjectEx(tag, name, 1, 2, 30, 20, &object), S_OK);
  ASSERT_NE(object, nullptr);
  auto* button = Query<IUXCtlButton>(object, IID_IUXCtlButton);
  EXPECT_NE(button, nullptr) << "the tag's class";
  if (button) button->Release();
  object->Release();
  char unknown[] = "no-such-tag";
  // Cleared because it still holds the released button. The null check below would otherwise look
  // at that old pointer instead of the result of this call.
  object = nullptr;
  // An unknown tag gives S_FALSE, which the FAILED macro does not catch. A caller has to compare
  // with S_OK or look at the pointer.
  EXPECT_EQ(container->CreateObjectEx(unknown, name, 0, 0, 1, 1, &object), S_FALSE);
  EXPECT_EQ(object, nullptr);
  LONG count = 0;
  container->GetObjectCount(&count);
  EXPECT_EQ(count, 1) << "a failed creation adds nothing";
  SysFreeString(name);
  container->Release();
  outer->Release();
}

// A foreign control: hosted through IOleObject, its properties put through
// its dispatch interface.
const CLSID kForeignClass = ux::MakeGuid("{6C1C2E3A-8F0B-4C59-9E2A-3D5B1F7A4C11}");
// The texts put as Caption, in order, by every Foreign object made. It outlives the objects and
// the tests, so a test that reads it must clear it first.
std::vector<std::string> g_puts;
// The background and text colours each SetColorScheme gave, in order.
std::vector<std::pair<COLORREF, COLORREF>> g_schemes;

// The smallest object that can be hosted: it answers for IUnknown, IOleObject and IDispatch and
// for none of the engine's own interfaces, so the engine has to treat it as foreign. It is born
// with one reference, which belongs to whoever created it. Many of its OLE methods return
// E_NOTIMPL, and hosting it must work all the same.
class Foreign final : public IOleObject, public IDispatch {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    *object = nullptr;
    // Both bases derive from IUnknown, so the cast has to name one of them. Using the same base
    // each time keeps the IUnknown pointer equal for one object, as COM requires for comparing
    // identity.
    if (iid == IID_IUnknown || iid == IID_IOleObject) *object = static_cast<IOleObject*>(this);
    if (iid == IID_IDispatch) *object = static_cast<IDispatch*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied first, because the member is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT GetIDsOfNames(const char* name, DISPID* id) override {
    // The name must match exactly. Other names get no id, so a param such as "Unknown" cannot be
    // turned into a property put.
    if (std::string(name) != "Caption") return DISP_E_MEMBERNOTFOUND;
    *id = 7;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT*) override {
    // Accepts one form of call only: a plain property put of a single string under the id given
    // out above. Everything else is refused and leaves no trace in g_puts.
    if (id != 7 || flags != DISPATCH_PROPERTYPUT || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR)
      return DISP_E_MEMBERNOTFOUND;
    g_puts.push_back(SjisFromBSTR(params->rgvarg[0].bstrVal));
    return S_OK;
  }
  HRESULT SetClientSite(IOleClientSite* site) override {
    // The new site is referenced before the old one is released. If the same site is set twice,
    // the other order could drop its last reference while it is still wanted.
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** site) override {
    *site = site_;
    // The caller receives its own reference. With no site set, the answer is a null pointer with
    // S_OK.
    if (site_) site_->AddRef();
    return S_OK;
  }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT DoVerb(LONG, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override { return S_OK; }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetColorScheme(LOGPALETTE* palette) override {
    // Entry 0 is read as the background and entry 1 as the text, so a palette with fewer than two
    // is refused before either is touched.
    if (!palette || palette->palNumEntries < 2) return E_INVALIDARG;
    const PALETTEENTRY* entries = palette->palPalEntry;
    const auto colour = [](const PALETTEENTRY& e) { return static_cast<COLORREF>(RGB(e.peRed, e.peGreen, e.peBlue)); };
    g_schemes.emplace_back(colour(entries[0]), colour(entries[1]));
    return S_OK;
  }

 private:
  // Private, so that the object can end only through Release() and never on the stack or by a
  // direct delete.
  ~Foreign() {
    if (site_) site_->Release();
  }
  ULONG refs_ = 1;
  IOleClientSite* site_ = nullptr;
};

TEST(Container, AnEmbedOfAForeignClassIsHostedWithItsParams) {
  uxtest::ProgramFolder folder("embed");
  COleObjectFactory factory(kForeignClass, "FxTest.Embedded", "embedded", "container_test",
                            [] { return static_cast<IOleObject*>(new Foreign); });
  // This entry is taken out again by UpdateRegistry(FALSE) at the end, so that the class does not
  // stay registered for later tests.
  ASSERT_TRUE(factory.UpdateRegistry(TRUE));
  CLSID found{};
  // The name is looked up before anything is loaded, so a failed registration shows here and not
  // as an embed that was never made.
  ASSERT_TRUE(CLSIDFromProgID("FxTest.Embedded", &found));
  ASSERT_EQ(found, kForeignClass);
  g_puts.clear();
  IUXControl* outer = TopCell(RECT{0, 0, 100, 100});
  auto* container = Query<IUXContainer>(outer, IID_IUXContainer);
  CComXML doc;
  ASSERT_EQ(doc.parse(R"(<embed progid="FxTest.Embedded" name="ext" left="4" top="6" width="50" height="20">)"
                      R"(<param name="Caption" value="Buy"/><param name="Unknown" value="x"/></embed>)"),
            1);
  IUnknown* managerObject = nullptr;
  ASSERT_EQ(CUXMngFrame::Create(&managerObject), S_OK);
  auto* manager = Query<IUXMngFrame>(managerObject, IID_IUXMngFrame);
  managerObject->Release();
  EXPECT_EQ(manager->LoadLibEx(doc.getRoot(), container, nullptr, nullptr), S_OK);
  LONG count = 0;
  container->GetObjectCount(&count);
  EXPECT_EQ(count, 1) << "the foreign control has its site";
  // The whole list is compared, so this also proves that Caption was put just once.
  EXPECT_EQ(g_puts, std::vector<std::string>{"Buy"}) << "known params are put, unknown ones ignored";
  IEnumUnknown* list = nullptr;
  container->EnumObjects(0, &list);
  IUnknown* first = nullptr;
  ASSERT_EQ(list->Next(1, &first, nullptr), S_OK);
  // Foreign itself would refuse this interface, so a successful query shows that the enumerator
  // hands out the site and not the hosted object.
  auto* site = Query<IUXSiteObject>(first, IID_IUXSiteObject);
  ASSERT_NE(site, nullptr) << "the container lists the sites";
  RECT r{};
  // The outer cell lies at the origin without margins, so the site is where the element says, and
  // its right edge is 4 + 50.
  site->GetSiteRect(&r);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right, 54);
  site->Release();
  first->Release();
  list->Release();
  manager->Release();
  container->Release();
  outer->Release();
  factory.UpdateRegistry(FALSE);
}

// An object the engine hosts but does not draw is told the skin's window
// background and text colours when it is made, and again when another
// skin is loaded; a skin without those colours tells it nothing.
TEST(Container, AForeignObjectIsToldTheSkinsColoursWhenMadeAndAtEachSkinChange) {
  uxtest::ProgramFolder folder("scheme");
  // The light and dark sheets both define "window" and "text", with different colours. The plain
  // one defines neither, only "face".
  folder.Write("gdi/light.xml", R"x(<gdi><colortbl><color name="window" color="RGB(250,250,250)"/>)x"
                                R"x(<color name="text" color="RGB(10,20,30)"/></colortbl></gdi>)x");
  folder.Write("gdi/dark.xml", R"x(<gdi><colortbl><color name="window" color="RGB(30,32,36)"/>)x"
                               R"x(<color name="text" color="RGB(230,232,236)"/></colortbl></gdi>)x");
  folder.Write("gdi/plain.xml", R"x(<gdi><colortbl><color name="face" color="RGB(1,2,3)"/></colortbl></gdi>)x");
  COleObjectFactory factory(kForeignClass, "FxTest.Embedded", "embedded", "container_test",
                            [] { return static_cast<IOleObject*>(new Foreign); });
  ASSERT_TRUE(factory.UpdateRegistry(TRUE));
  IUnknown* made = nullptr;
  ASSERT_EQ(CUXMngGDI::Create(&made), S_OK);
  IUXMngGDI* gdi = Query<IUXMngGDI>(made, IID_IUXMngGDI);
  made->Release();
  ASSERT_NE(gdi, nullptr);
  // Returns the result of the load after freeing the path, so that each use can assert on it. A
  // sheet that failed to load would leave the former colours in place and confuse the checks.
  const auto load = [&](const char* sheet) {
    BSTR path = SysAllocStringSjis((folder.Root() / "gdi" / sheet).string());
    const HRESULT hr = gdi->Load(path);
    SysFreeString(path);
    return hr;
  };
  // The skin is loaded before the object is made, because the first colours it is told are those
  // in force at that time.
  ASSERT_EQ(load("light.xml"), S_OK);
  g_schemes.clear();
  IUXControl* outer = TopCell(RECT{0, 0, 100, 100});
  auto* container = Query<IUXContainer>(outer, IID_IUXContainer);
  CComXML doc;
  ASSERT_EQ(doc.parse(R"(<embed progid="FxTest.Embedded" name="ext" left="4" top="6" width="50" height="20"/>)"), 1);
  IUnknown* managerObject = nullptr;
  ASSERT_EQ(CUXMngFrame::Create(&managerObject), S_OK);
  auto* manager = Query<IUXMngFrame>(managerObject, IID_IUXMngFrame);
  managerObject->Release();
  ASSERT_EQ(manager->LoadLibEx(doc.getRoot(), container, nullptr, nullptr), S_OK);
  using Scheme = std::pair<COLORREF, COLORREF>;
  EXPECT_EQ(g_schemes, (std::vector<Scheme>{{RGB(250, 250, 250), RGB(10, 20, 30)}})) << "told when made";
  ASSERT_EQ(load("dark.xml"), S_OK);
  // The notice is given to the outer cell and must find its way down to the hosted object. The
  // list is compared whole, so the load and the notice together may add only one entry.
  outer->OnSysNotify(100, 0, 0);
  EXPECT_EQ(g_schemes, (std::vector<Scheme>{{RGB(250, 250, 250), RGB(10, 20, 30)}, {RGB(30, 32, 36), RGB(230, 232, 236)}}))
      << "told again at the skin change";
  ASSERT_EQ(load("plain.xml"), S_OK);
  outer->OnSysNotify(100, 0, 0);
  // The list keeps its two entries, so neither the dark skin's colours nor made-up defaults are
  // sent when the new skin lacks them.
  EXPECT_EQ(g_schemes.size(), 2u) << "a skin without the two colours tells nothing";
  manager->Release();
  container->Release();
  outer->Release();
  gdi->Release();
  factory.UpdateRegistry(FALSE);
}

}  // namespace
