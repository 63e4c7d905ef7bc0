/*
 * Checks the engine's COM surface in four independent tests: dispatch names to ids, screen tags to
 * class ids, the interfaces each class answers or refuses, and what a button's plain interfaces
 * return. The first two call plain lookup functions and need no object. The other two register the
 * server, create objects through CoCreateInstance, reach them through QueryInterface and release
 * the references they take. Most expectations stand in tables that a loop walks, with the row's
 * name added to a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Persist.h"
#include "TagTable.h"
#include "platform/com/connpoint.h"
#include "platform/com/controlifaces.h"
#include "platform/com/viewobject.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXCtlGate.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXDock.h"
#include "zb_eng/IUXEventHandler.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace {

// Names of derived interfaces resolve through their bases, and the dispatch
// ids are the interfaces' own.
TEST(Interfaces, DispatchNamesFollowTheInterfaceChain) {
  // Each row pairs an interface's static lookup with a name and the id it must give. Asking
  // IUXWndDialog for ids from 100 to 703 covers its own members and inherited ones, and "domodal"
  // in lower case shows that the lookup ignores case.
  struct Case {
    bool (*lookup)(const char*, DISPID*);
    const char* name;
    DISPID id;
  } cases[] = {
      {&IUXWndDialog::DispatchIdOfName, "EndDialogEx", 703},
      {&IUXWndDialog::DispatchIdOfName, "domodal", 701},
      {&IUXWndDialog::DispatchIdOfName, "QueryGroupSave", 553},
      {&IUXWndDialog::DispatchIdOfName, "GetChildCtrl", 335},
      {&IUXWndDialog::DispatchIdOfName, "RegistUICtrl", 356},
      {&IUXWndDialog::DispatchIdOfName, "DropShadow", 202},
      {&IUXWndDialog::DispatchIdOfName, "Text", 100},
      {&IUXWndDialog::DispatchIdOfName, "RunAnimate", 152},
      {&IUXControl::DispatchIdOfName, "GetCtrlEx", 141},
      {&IUXMngFrame::DispatchIdOfName, "TranslateAccelerator", 10},
      {&IUXMngFrame::DispatchIdOfName, "ClearScreen", 22},
      {&IUXMngGDI::DispatchIdOfName, "GetFontRate", 12},
  };
  for (const auto& c : cases) {
    // Starts at 0, which no row expects, so a lookup that returns true without writing the id
    // still fails the comparison.
    DISPID id = 0;
    EXPECT_TRUE(c.lookup(c.name, &id)) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  DISPID id = 0;
  EXPECT_FALSE(IUXControl::DispatchIdOfName("EndDialogEx", &id)) << "a base does not know its derived members";
}

TEST(Interfaces, ScreenTagsNameTheirClasses) {
  // A tag matches whole and in any case: "Button" and "BUTTON" give the button's class, while
  // "buttons" gives none. An unknown, empty or null tag is answered with the all-zero CLSID, not
  // with an error, so a caller has to compare against CLSID{}.
  struct Case {
    const char* tag;
    CLSID clsid;
  } cases[] = {
      {"dialog", CLSID_UXWndDialog}, {"Button", CLSID_UXCtlButton},   {"BUTTON", CLSID_UXCtlButton},
      {"cell", CLSID_UXCtlCell},     {"export", CLSID_UXCtlGate},     {"datarecordset", CLSID_UXDataRecordset},
      {"datalink", CLSID_UXDataLinker}, {"import", CLSID{}},          {"embed", CLSID{}},
      {"buttons", CLSID{}},          {"", CLSID{}},                   {nullptr, CLSID{}},
  };
  for (const auto& c : cases) EXPECT_EQ(ux::ClassOfTag(c.tag), c.clsid) << (c.tag ? c.tag : "null");
  // The temporary string lives until the end of the full expression, so the pointer from c_str()
  // is valid during the call.
  EXPECT_EQ(ux::ClassOfTag(std::string(300, 'x').c_str()), CLSID{});
}

// Every engine class answers the common list of a control, with its own
// additions and without what it leaves out; each answer is the object
// itself (the same identity), and what is in no list is refused.
TEST(Interfaces, EveryClassAnswersItsList) {
  // CoCreateInstance finds a class by its registration, so this has to come before the loop.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // The name is more than a label: the adds and missing lists of a case are matched against it by
  // text, so an entry spelled differently there has no effect on the expectation.
  struct Named {
    const char* name;
    IID iid;
  };
  const std::vector<Named> common = {
      {"IDispatch", IID_IDispatch},
      {"IViewObjectEx", IID_IViewObjectEx},
      {"IViewObject2", IID_IViewObject2},
      {"IViewObject", IID_IViewObject},
      {"IOleInPlaceObjectWindowless", IID_IOleInPlaceObjectWindowless},
      {"IOleInPlaceObject", IID_IOleInPlaceObject},
      {"IOleWindow", IID_IOleWindow},
      {"IOleInPlaceActiveObject", IID_IOleInPlaceActiveObject},
      {"IOleControl", IID_IOleControl},
      {"IOleObject", IID_IOleObject},
      {"IPersistStreamInit", IID_IPersistStreamInit},
      {"IPersist", IID_IPersist},
      {"ISupportErrorInfo", IID_ISupportErrorInfo},
      {"IConnectionPointContainer", IID_IConnectionPointContainer},
      {"ISpecifyPropertyPages", IID_ISpecifyPropertyPages},
      {"IQuickActivate", IID_IQuickActivate},
      {"IPersistStorage", IID_IPersistStorage},
      {"IUXPersistStorage", IID_IUXPersistStorage},
      {"IDataObject", IID_IDataObject},
      {"IProvideClassInfo", IID_IProvideClassInfo},
      {"IProvideClassInfo2", IID_IProvideClassInfo2},
      {"IUXEventHandler", IID_IUXEventHandler},
      {"IObjectSafety", IID_IObjectSafety},
      {"IUXControl", IID_IUXControl},
      {"IOleContainer", IID_IOleContainer},
      {"IUXContainer", IID_IUXContainer},
      {"IUXDataConsumer", IID_IUXDataConsumer},
      {"IMarshal", IID_IMarshal},
  };
  // Interfaces only some classes answer.
  const std::vector<Named> extra = {
      {"IUXWindow", IID_IUXWindow},         {"IUXGateWay", IID_IUXGateWay},
      {"IUXFrameBase", IID_IUXFrameBase},   {"IDropSource", IID_IDropSource},
      {"IDropTarget", IID_IDropTarget},     {"IUXDataProvider", IID_IUXDataProvider},
      {"IUXDataBasis", IID_IUXDataBasis},   {"IUXDataRecord", IID_IUXDataRecord},
      {"IUXDataRecordset", IID_IUXDataRecordset}, {"IUXDataLinker", IID_IUXDataLinker},
      {"IUXWndMClient", IID_IUXWndMClient},
  };
  using Names = std::vector<std::string>;
  const Names frame = {"IUXGateWay", "IUXWindow", "IUXFrameBase", "IDropSource", "IDropTarget"};
  const Names noData = {"IUXDataConsumer"};
  // `adds` names entries of `extra` that the class answers, `missing` names entries of `common`
  // that it refuses. A name put in the wrong one of the two is ignored, since the check looks in
  // only one list per interface.
  struct Case {
    const char* what;
    CLSID clsid;
    IID own;
    Names adds, missing;
  };
  // The data classes and the MDI client repeat their own interface in `adds`. It is also an entry
  // of `extra`, so it is asked for by name as well as under "own interface", and without the
  // repetition the query by name would be expected to fail.
  const Case cases[] = {
      {"cell", CLSID_UXCtlCell, IID_IUXCtlCell, {}, {}},
      {"button", CLSID_UXCtlButton, IID_IUXCtlButton, {}, {}},
      {"check", CLSID_UXCtlCheck, IID_IUXCtlCheck, {}, {}},
      {"radio", CLSID_UXCtlRadio, IID_IUXCtlRadio, {}, {}},
      {"combo", CLSID_UXCtlCombo, IID_IUXCtlCombo, {}, {}},
      {"table", CLSID_UXCtlTable, IID_IUXCtlTable, {}, {}},
      {"tab", CLSID_UXCtlTab, IID_IUXCtlTab, {}, {}},
      {"grid", CLSID_UXCtlGrid, IID_IUXCtlGrid, {}, {}},
      {"edit", CLSID_UXCtlEdit, IID_IUXCtlEdit, {"IUXWindow"}, {}},
      {"scroll bar", CLSID_UXCtlScrollBar, IID_IUXCtlScrollBar, {"IUXWindow"}, {}},
      {"pop-up", CLSID_UXCtlPopup, IID_IUXCtlPopup, {"IUXWindow"}, {}},
      {"gate", CLSID_UXCtlGate, IID_IUXCtlGate, {"IUXGateWay", "IUXWindow", "IDropSource", "IDropTarget"}, {}},
      {"dialog", CLSID_UXWndDialog, IID_IUXWndDialog, frame, noData},
      {"MDI child frame", CLSID_UXWndFrm, IID_IUXWndFrm, frame, noData},
      {"main frame", CLSID_UXWndMFrm, IID_IUXWndMFrm, {"IUXGateWay", "IUXWindow", "IUXFrameBase"}, noData},
      {"flat bar", CLSID_UXWndFlatbar, IID_IUXWndFlatbar, {"IUXGateWay", "IUXWindow", "IUXFrameBase"}, noData},
      {"MDI client", CLSID_UXWndMClient, IID_IUXWndMClient, {"IUXWndMClient", "IUXWindow"}, noData},
      {"dock bar", CLSID_UXDockBar, IID_IUXDockBar, {"IUXWindow"}, {"IUXEventHandler", "IUXDataConsumer"}},
      {"dock place", CLSID_UXDockPlace, IID_IUXDockPlace, {"IUXWindow"}, {"IUXEventHandler", "IUXDataConsumer"}},
      {"data linker", CLSID_UXDataLinker, IID_IUXDataLinker, {"IUXDataBasis", "IUXDataLinker"}, {"IUXEventHandler"}},
      {"data record", CLSID_UXDataRecord, IID_IUXDataRecord, {"IUXDataBasis", "IUXDataRecord"}, {"IUXEventHandler"}},
      {"record set", CLSID_UXDataRecordset, IID_IUXDataRecordset,
       {"IUXDataBasis", "IUXDataRecord", "IUXDataRecordset", "IUXDataProvider"}, {"IUXEventHandler"}},
  };
  auto listed = [](const Names& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (const Case& c : cases) {
    IUnknown* object = nullptr;
    ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK)
        << c.what;
    std::vector<Named> asked = common;
    asked.insert(asked.end(), extra.begin(), extra.end());
    asked.push_back({"own interface", c.own});
    for (const Named& n : asked) {
      const bool isCommon = std::any_of(common.begin(), common.end(), [&](const Named& m) { return m.iid == n.iid; });
      // The own interface has to answer; a common one answers unless listed in `missing`; an extra
      // one is refused unless listed in `adds`. For the dialog, IUXWindow is in `adds` and gives
      // S_OK, while IUXDataConsumer is in `missing` and gives E_NOINTERFACE. For the cell,
      // IUXWindow is in neither list and is refused.
      const bool expected =
          std::string(n.name) == "own interface" || (isCommon ? !listed(c.missing, n.name) : listed(c.adds, n.name));
      IUnknown* answer = nullptr;
      const HRESULT hr = object->QueryInterface(n.iid, reinterpret_cast<void**>(&answer));
      EXPECT_EQ(hr, expected ? S_OK : E_NOINTERFACE) << c.what << ": " << n.name;
      if (hr != S_OK || !answer) {
        EXPECT_EQ(answer, nullptr) << c.what << ": " << n.name;
        continue;
      }
      // `answer` may differ from `object`, since an object can have a separate pointer per
      // interface. COM promises a constant pointer only for IID_IUnknown, which is also how
      // `object` was obtained, so these two may be compared.
      IUnknown* identity = nullptr;
      answer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
      EXPECT_EQ(identity, object) << c.what << ": " << n.name << " is the object itself";
      if (identity) identity->Release();
      answer->Release();
    }
    object->Release();
  }
}

// What the plain interfaces answer: errors for the own interface, no
// property pages, the events interface as the default source, safety for
// untrusted callers only, the stream form of "Contents".
TEST(Interfaces, TheControlsPlainInterfacesAnswerAsAControlShould) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXCtlButton, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  // True only for S_OK with a non-null pointer. The caller then owns a reference and has to
  // release it; `auto**` lets one lambda serve each interface type.
  auto query = [&](const IID& iid, auto** out) {
    *out = nullptr;
    return object->QueryInterface(iid, reinterpret_cast<void**>(out)) == S_OK && *out;
  };
  ISupportErrorInfo* errors = nullptr;
  ASSERT_TRUE(query(IID_ISupportErrorInfo, &errors));
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IUXCtlButton), S_OK);
  // S_FALSE is a success code that means "no" here: the button vouches for rich errors on its own
  // interface but not on the cell's.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IUXCtlCell), S_FALSE);
  errors->Release();
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_TRUE(query(IID_ISpecifyPropertyPages, &pages));
  // The count starts at 7 so that the 0 expected below must have been written by GetPages.
  CAUUID list{7, nullptr};
  EXPECT_EQ(pages->GetPages(&list), S_OK);
  EXPECT_EQ(list.cElems, 0u);
  pages->Release();
  IProvideClassInfo2* info = nullptr;
  ASSERT_TRUE(query(IID_IProvideClassInfo2, &info));
  GUID source{};
  EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, DIID__IUXControlEvents);
  EXPECT_EQ(info->GetGUID(7, &source), E_INVALIDARG);
  info->Release();
  IObjectSafety* safety = nullptr;
  ASSERT_TRUE(query(IID_IObjectSafety, &safety));
  DWORD supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
  EXPECT_EQ(enabled, 0u);
  // After the IID comes the mask of options to change, then their new values. Setting the bit in
  // both turns the option on, and the next read shows that the object keeps it.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                              INTERFACESAFE_FOR_UNTRUSTED_CALLER),
            S_OK);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                              INTERFACESAFE_FOR_UNTRUSTED_DATA),
            E_FAIL)
      << "only untrusted callers are offered";
  // The button has no IDropTarget, in line with the table of the test above, so there are no
  // options to report for it.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDropTarget, &supported, &enabled), E_NOINTERFACE);
  safety->Release();
  IPersistStreamInit* persist = nullptr;
  ASSERT_TRUE(query(IID_IPersistStreamInit, &persist));
  ULARGE_INTEGER size{};
  EXPECT_EQ(persist->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size.QuadPart, 4u + 4u) << "the version and a null \"_value\"";
  EXPECT_EQ(persist->Load(nullptr), E_INVALIDARG);
  persist->Release();
  object->Release();
}

}  // namespace
