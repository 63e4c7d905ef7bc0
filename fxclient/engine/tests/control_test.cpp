/*
 * Creates cells and buttons, loads them from short XML elements and checks the state, style, text,
 * command id and drawing state they end up with. Events are followed in two ways: a module of test
 * handlers keeps a record of its calls as one string, and a sink attached to a connection point
 * sees each event before those handlers run. The fixtures point the module folder at the place
 * their files come from, which is a setting shared by the process, so they save the old folder and
 * put it back. The tests of drawing states read their expected colours and states from the loaded
 * style sheet instead of fixing them here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "platform/com/connpoint.h"
#include "EngineFixture.h"
#include "platform/loader.h"
#include "zb_eng/UXEngine.h"

namespace {

// A control made by `create` and loaded from the element `xml`.
template <class T>
T* Load(HRESULT (*create)(IUnknown**), const std::string& xml) {
  IUnknown* made = nullptr;
  EXPECT_EQ(create(&made), S_OK);
  IUXControl* ctl = nullptr;
  made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&ctl));
  // The query added a reference of its own, so one remains after this release. It goes to the
  // caller, who must release the control.
  made->Release();
  CComXML doc;
  EXPECT_EQ(doc.parse(xml.c_str()), 1) << xml;
  ctl->LoadXml(doc.getRoot(), 1);
  // The cast is unchecked, so `create` must be the function that makes a `T`. A wrong pair would
  // compile and give a bad pointer.
  return static_cast<T*>(ctl);
}

// The getter is passed as a member pointer, so one helper serves the text, the value and the GDI
// name. A null string reads as "<null>", which keeps "never set" apart from "set to nothing".
std::string Text(IUXControl* c, HRESULT (IUXControl::*get)(BSTR*)) {
  BSTR text = nullptr;
  (c->*get)(&text);
  std::string out = text ? SjisFromBSTR(text) : "<null>";
  SysFreeString(text);
  return out;
}

TEST(Controls, DefaultsOfTheCellAndTheButton) {
  auto* cell = Load<CUXCtlCell>(&CUXCtlCell::Create, "<cell/>");
  auto* button = Load<CUXCtlButton>(&CUXCtlButton::Create, "<button/>");
  EXPECT_EQ(cell->IsState(NST_VISIBLE), S_OK);
  EXPECT_EQ(cell->StyleWord(), 0x11000);
  EXPECT_EQ(cell->StyleExWord(), 0);
  EXPECT_EQ(Text(cell, &IUXControl::get_GDI), "cell");
  EXPECT_EQ(button->StyleWord(), 0x30000);
  EXPECT_EQ(button->StyleExWord(), NCE_PUSHLIKE);
  EXPECT_EQ(Text(button, &IUXControl::get_GDI), "button");
  // A mask of zero counts as not set, although no bit of it is missing. Code that builds a mask
  // must not expect S_OK for an empty one.
  EXPECT_EQ(button->IsState(0x3), S_OK);
  EXPECT_EQ(button->IsState(0), S_FALSE);
  cell->Release();
  button->Release();
}

TEST(Controls, AttributesApplyInDocumentOrder) {
  // A horizontal style replaces the default horizontal one and leaves the vertical one alone: from
  // 0x30000, NCS_LEFT takes out 0x20000 and puts in 0x1000, giving 0x11000. Adding NCS_TOP also
  // replaces 0x10000, giving 0x3000. Names are trimmed and matched without regard to case. An
  // attribute given twice is applied twice: an empty state clears nothing, a second style-ext adds
  // to the first, and NST_SGNUP takes the place of NST_SGNDOWN. A sort-idx of blanks alone does
  // not mark the button as sortable.
  struct Case {
    const char* element;
    LONG state, style, styleEx;
    const char* text;
  } cases[] = {
      {R"(<button style="NCS_LEFT"/>)", NST_VISIBLE, 0x11000, NCE_PUSHLIKE, "<null>"},
      {R"(<button style=" ncs_left | NCS_TOP "/>)", NST_VISIBLE, 0x3000, NCE_PUSHLIKE, "<null>"},
      {R"(<button style="NCS_RIGHT" text="Buy"/>)", NST_VISIBLE, 0x14000, NCE_PUSHLIKE, "Buy"},
      {R"(<button state="NST_DISABLE|NST_TABSTOP" state=""/>)", NST_VISIBLE | NST_DISABLE | NST_TABSTOP, 0x30000,
       NCE_PUSHLIKE, "<null>"},
      {R"(<button style-ext="NCE_DEFBTN" style-ext="NCE_DLGALIVE"/>)", NST_VISIBLE, 0x30000,
       NCE_PUSHLIKE | NCE_DEFBTN | NCE_DLGALIVE, "<null>"},
      {R"(<button sort-idx="  "/>)", NST_VISIBLE, 0x30000, NCE_PUSHLIKE, "<null>"},
      {R"(<button sort-idx=" rs[2] "/>)", NST_VISIBLE, 0x30000, NCE_PUSHLIKE | NCE_SORT, "<null>"},
      {R"(<button text="$$" unknown="x"/>)", NST_VISIBLE, 0x30000, NCE_PUSHLIKE, "$$"},
      {R"(<button state="NST_SGNDOWN" state="NST_SGNUP"/>)", NST_VISIBLE | NST_SGNUP, 0x30000, NCE_PUSHLIKE, "<null>"},
  };
  for (const auto& c : cases) {
    auto* b = Load<CUXCtlButton>(&CUXCtlButton::Create, c.element);
    EXPECT_EQ(b->State(), c.state) << c.element;
    EXPECT_EQ(b->StyleWord(), c.style) << c.element;
    EXPECT_EQ(b->StyleExWord(), c.styleEx) << c.element;
    EXPECT_EQ(Text(b, &IUXControl::get_Text), c.text) << c.element;
    b->Release();
  }
}

TEST(Controls, ButtonCommandIds) {
  // Names are matched without regard to case and joined as bits, so IDOK | IDCANCEL is 1 | 2, or
  // 3. A number is not a name and gives 0, as does the unknown name OK. For input-ctl, "TRUE"
  // counts and "yes" does not.
  struct Case {
    const char* element;
    LONG id;
    bool input;
  } cases[] = {
      {R"(<button command-id="IDOK"/>)", 1, false},           {R"(<button command-id="idcancel"/>)", 2, false},
      {R"(<button command-id="IDOK | IDCANCEL"/>)", 3, false}, {R"(<button command-id="1"/>)", 0, false},
      {R"(<button command-id="OK" input-ctl="TRUE"/>)", 0, true}, {R"(<button input-ctl="yes"/>)", 0, false},
  };
  for (const auto& c : cases) {
    auto* b = Load<CUXCtlButton>(&CUXCtlButton::Create, c.element);
    EXPECT_EQ(b->CommandId(), c.id) << c.element;
    EXPECT_EQ(b->InputCtl(), c.input) << c.element;
    b->Release();
  }
}

TEST(Controls, BitWordsAndTheirGroups) {
  auto* b = Load<CUXCtlButton>(&CUXCtlButton::Create, "<button/>");
  // Nothing is named for removal, yet the old horizontal bit goes, because the horizontal styles
  // exclude each other: 0x30000 becomes 0x14000. put_Style below replaces the whole word and puts
  // no defaults back.
  b->Modify_Style(0, NCS_RIGHT);
  EXPECT_EQ(b->StyleWord(), 0x14000);
  b->put_Style(0);
  EXPECT_EQ(b->StyleWord(), 0);
  b->Modify_State(0, NST_SORTDESC);
  // The two sort directions exclude each other as well, so setting the second clears the first
  // without being asked to.
  b->Modify_State(0, NST_SORTASC);
  EXPECT_EQ(b->IsState(NST_SORTDESC), S_FALSE);
  EXPECT_EQ(b->IsState(NST_SORTASC), S_OK);
  LONG hash = 0;
  b->put_HashData(5, 1);
  // A second put under the same key replaces the value and adds no second entry. A key never put
  // is answered with S_FALSE.
  b->put_HashData(5, 2);
  EXPECT_EQ(b->get_HashData(5, &hash), S_OK);
  EXPECT_EQ(hash, 2);
  EXPECT_EQ(b->get_HashData(6, &hash), S_FALSE);
  b->Release();
}

TEST(Controls, CellTextAndValueAreOne) {
  // The cell keeps one string for both attributes, so the later one in the element wins and both
  // getters return "B".
  auto* cell = Load<CUXCtlCell>(&CUXCtlCell::Create, R"(<cell text="A" value="B"/>)");
  EXPECT_EQ(Text(cell, &IUXControl::get_Text), "B");
  EXPECT_EQ(Text(cell, &IUXControl::get_Value), "B");
  BSTR empty = SysAllocStringSjis("");
  cell->put_Text(empty);
  SysFreeString(empty);
  // The text was emptied through put_Text and is read here through the value. It comes back as an
  // empty string, not as a null one.
  EXPECT_EQ(Text(cell, &IUXControl::get_Value), "");
  cell->Release();
}

// Events reach the handlers their attributes bound, with the sender first.
class ControlEvents : public ::testing::Test {
 protected:
  // The old folder is saved before anything can fail, since googletest runs TearDown even after a
  // fatal failure in SetUp. The handlers' record lives in the loaded module and would carry over
  // from an earlier test, so it is reset here.
  void SetUp() override {
    previous_ = platform::ModuleFolder();
    platform::SetModuleFolder(QN_BIN_DIR);
    plugin_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(plugin_, nullptr);
    reinterpret_cast<void (*)()>(platform::FindExport(plugin_, "FxTestHandlerReset"))();
  }
  void TearDown() override { platform::SetModuleFolder(previous_); }
  // The module returns a pointer to its own text. It is copied into a string at once, so later
  // events do not change a result already taken.
  std::string Calls() const {
    return reinterpret_cast<const char* (*)()>(platform::FindExport(plugin_, "FxTestHandlerCalls"))();
  }
  std::string previous_;
  platform::ModuleHandle plugin_ = nullptr;
};

TEST_F(ControlEvents, ClickAndCreateCallTheirHandlersWithTheSender) {
  auto* b = Load<CUXCtlButton>(&CUXCtlButton::Create,
                               R"(<button OnClick="fxtesthandlers::OnFirst;fxtesthandlers::OnSecond")"
                               R"( oncreate="fxtesthandlers::OnSecond"/>)");
  // The handlers print the sender's address as a decimal number. The cast to IUXControl comes
  // first, because the address of another base of the same object may differ.
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(b)));
  EXPECT_EQ(b->OnCreate(), S_OK);
  // The second call must also fire nothing: the record below holds a single OnSecond from the
  // creation, followed by the two handlers of the click in the order the attribute lists them.
  EXPECT_EQ(b->OnCreate(), S_FALSE) << "a created control is not created again";
  EXPECT_EQ(b->IsState(NST_CREATED), S_OK);
  b->OnClicked();
  EXPECT_EQ(Calls(), "OnSecond(" + sender + ");OnFirst(" + sender + ");OnSecond(" + sender + ");");
  b->LockEvent(VARIANT_TRUE);
  b->OnClicked();
  EXPECT_EQ(Calls(), "OnSecond(" + sender + ");OnFirst(" + sender + ");OnSecond(" + sender + ");")
      << "locked events fire nothing";
  b->LockEvent(VARIANT_FALSE);
  // The event is fired by its id, without going through OnClicked. OnSecond is last in the list,
  // so its result is the one that comes back.
  EXPECT_EQ(b->Fire(-600, {}), 22) << "the last handler's result";
  b->Release();
}

TEST_F(ControlEvents, EnterReleasedOnADefaultButtonClicksIt) {
  auto* plain = Load<CUXCtlButton>(&CUXCtlButton::Create, R"(<button onclick="fxtesthandlers::OnFirst"/>)");
  auto* def = Load<CUXCtlButton>(&CUXCtlButton::Create,
                                 R"(<button style-ext="NCE_DEFBTN" onclick="fxtesthandlers::OnSecond"/>)");
  MSG down{}, up{};
  down.message = WM_KEYDOWN;
  up.message = WM_KEYUP;
  down.wParam = up.wParam = VK_RETURN;
  // Pressed in the screen, the key is offered to both buttons; its release
  // clicks the default one.
  EXPECT_EQ(plain->PreTranslateMsg(&down), S_FALSE);
  // The press is remembered but not consumed: S_FALSE lets it go on to other controls. The release
  // alone clicks, and S_OK from the default button then marks it as used up.
  EXPECT_EQ(def->PreTranslateMsg(&down), S_FALSE);
  EXPECT_EQ(plain->PreTranslateMsg(&up), S_FALSE);
  EXPECT_EQ(def->PreTranslateMsg(&up), S_OK);
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(def)));
  EXPECT_EQ(Calls(), "OnSecond(" + sender + ");");
  // A release whose press a dropped-down list took clicks nothing.
  EXPECT_EQ(def->PreTranslateMsg(&down), S_FALSE);
  // A static call that names no button: it makes the engine forget the press just offered. Without
  // it, the Enter that picks an item in an open list would also click the screen's default button
  // when the key comes up.
  CUXCtlButton::EnterTakenElsewhere();
  EXPECT_EQ(def->PreTranslateMsg(&up), S_FALSE);
  EXPECT_EQ(Calls(), "OnSecond(" + sender + ");");
  plain->Release();
  def->Release();
}

TEST(Controls, EngineClassesAreNewObjectsEachTime) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  // Both objects are kept alive until they have been compared. If the first were released earlier,
  // the second could be given the same address and the check would mean nothing.
  ASSERT_EQ(CoCreateInstance(CLSID_UXCtlButton, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&a)),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_UXCtlButton, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&b)),
            S_OK);
  EXPECT_NE(a, b);
  IUXCtlButton* button = nullptr;
  EXPECT_EQ(a->QueryInterface(IID_IUXCtlButton, reinterpret_cast<void**>(&button)), S_OK);
  IUXCtlCell* cell = nullptr;
  // A button does not pass for a cell: each class answers for its own control interface.
  EXPECT_EQ(a->QueryInterface(IID_IUXCtlCell, reinterpret_cast<void**>(&cell)), E_NOINTERFACE);
  button->Release();
  a->Release();
  b->Release();
}

}  // namespace

namespace {

// The client's own style sheet loaded from its installation, for the
// cases that read the drawing states it gives.
class InstalledStyles : public ::testing::Test {
 protected:
  // The module folder is set before the sheet's path is built, because that path starts from
  // ux::GetModulePath(). The classes are registered before the GDI manager is asked for.
  void SetUp() override {
    ASSERT_EQ(DllRegisterServer(), S_OK);
    previous_ = platform::ModuleFolder();
    platform::SetModuleFolder(QN_FX_HOME);
    gdi_ = ux::GdiManager();
    ASSERT_NE(gdi_, nullptr);
    BSTR sheet = SysAllocStringSjis(ux::GetModulePath() + "gdi\\standard.xml");
    gdi_->Load(sheet);
    SysFreeString(sheet);
  }
  void TearDown() override {
    // SetUp may stop before the manager is obtained, and then there is nothing to release.
    if (gdi_) gdi_->Release();
    platform::SetModuleFolder(previous_);
  }

 private:
  std::string previous_;
  IUXMngGDI* gdi_ = nullptr;
};

// Hover, press and disabling change the drawing state the control holds.
TEST_F(InstalledStyles, StateChangesPickTheirDrawingState) {
  auto* b = Load<CUXCtlButton>(&CUXCtlButton::Create, "<button/>");
  st_gdi_style* style = nullptr;
  ASSERT_EQ(b->GetCurGDIStyle(&style), S_OK);
  ASSERT_NE(style, nullptr);
  EXPECT_STREQ(style->name, "button");
  // The bits add up from row to row on one button. In the third row the pointer is both over and
  // down, and the pressed state wins. The fourth row clears both, so that the disabled state is
  // tested without them.
  struct Case {
    LONG remove, add;
    st_gdi_state* want;
  } cases[] = {
      {0, 0, style->normal},
      {0, NST_MUSOVER, style->mouseover},
      {0, NST_MUSDOWN, style->mousedown},
      {NST_MUSDOWN | NST_MUSOVER, 0, style->normal},
      {0, NST_DISABLE, style->disable},
  };
  // The button is created before its states are changed, as it would be in a screen.
  b->OnCreate();
  int i = 0;
  for (const auto& c : cases) {
    b->Modify_State(c.remove, c.add);
    st_gdi_state* state = nullptr;
    EXPECT_EQ(b->GetCurGDIState(&state), S_OK);
    EXPECT_EQ(state, c.want) << "case " << i++;
  }
  EXPECT_EQ(b->GetCurGDIState(nullptr), S_FALSE);
  // NST_DISABLE is still set from the last row. NST_NODRAW overrides it and the hover alike, and
  // the control drops the drawing state it held.
  b->Modify_State(0, NST_NODRAW | NST_MUSOVER);
  st_gdi_state* none = nullptr;
  b->GetCurGDIState(&none);
  EXPECT_EQ(none, nullptr) << "a control that does not draw keeps no state";
  b->Release();
}

// A tab not chosen is one the user may choose: the client's style sheet
// draws its text dark as an enabled control's, never in the grey of a
// disabled one, and the chosen tab's likewise.
TEST_F(InstalledStyles, ATabNotChosenIsNotDrawnAsDisabled) {
  auto* plain = Load<CUXCtlButton>(&CUXCtlButton::Create, "<button/>");
  auto* tab = Load<CUXCtlButton>(&CUXCtlButton::Create, R"(<button gdi="sys_tab_button"/>)");
  st_gdi_style *enabled = nullptr, *tabs = nullptr;
  ASSERT_EQ(plain->GetCurGDIStyle(&enabled), S_OK);
  ASSERT_EQ(tab->GetCurGDIStyle(&tabs), S_OK);
  // Each level is checked before the colours are read, so a sheet that lacks one of these parts
  // fails the test instead of crashing it.
  ASSERT_TRUE(enabled && enabled->normal && enabled->normal->content && enabled->disable && enabled->disable->content);
  ASSERT_NE(tabs, nullptr);
  EXPECT_STREQ(tabs->name, "sys_tab_button");
  // The grey is read from the ordinary button's disabled state, so the test keeps its meaning when
  // the sheet's colours change.
  const COLORREF grey = enabled->disable->content->color;
  for (st_gdi_state* state : {tabs->normal, tabs->mousedown}) {
    ASSERT_TRUE(state && state->content);
    EXPECT_NE(state->content->color, grey);
    EXPECT_EQ(state->content->color, enabled->normal->content->color);
  }
  plain->Release();
  tab->Release();
}

}  // namespace

namespace {

// A sink of the control events: it sees each event before the handlers.
struct EventSink : IDispatch {
  HRESULT QueryInterface(const IID& iid, void** object) override {
    // The events interface is answered with the plain IDispatch pointer, because a dispatch-only
    // interface is called through Invoke and has no methods of its own.
    if (iid != DIID__IUXControlEvents && iid != IID_IDispatch && iid != IID_IUnknown) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // The count is kept but nothing is deleted at zero, because the sink is a local variable of the
  // test.
  ULONG Release() override { return --refs; }
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, WORD, DISPPARAMS* params, VARIANT*) override {
    // Dispatch arguments are stored in reverse, so the sender, which is the first argument, is the
    // last element. This needs at least one argument. The handlers' record is copied at this
    // moment, which is what later proves the order.
    seen.push_back({id, params->cArgs, VariantToHandle(params->rgvarg[params->cArgs - 1]), handlerCalls()});
    return S_OK;
  }
  struct Seen {
    DISPID id;
    UINT args;
    intptr_t sender;
    std::string handlersSoFar;
  };
  std::vector<Seen> seen;
  // Must be set before the first event arrives, because calling an empty std::function throws.
  std::function<std::string()> handlerCalls;
  ULONG refs = 1;
};

TEST_F(ControlEvents, SinksHearEventsBeforeTheHandlers) {
  auto* b = Load<CUXCtlButton>(&CUXCtlButton::Create, R"(<button onclick="fxtesthandlers::OnFirst"/>)");
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IUXControlEvents, &point), S_OK);
  EventSink sink;
  // The sink reads the same record as the fixture, so it sees which handlers have already run when
  // an event reaches it.
  sink.handlerCalls = [&] { return Calls(); };
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  EXPECT_EQ(cookie, 1u);
  b->OnClicked();
  ASSERT_EQ(sink.seen.size(), 1u);
  EXPECT_EQ(sink.seen[0].id, -600);
  EXPECT_EQ(sink.seen[0].args, 1u) << "OnClick carries the sender alone";
  EXPECT_EQ(sink.seen[0].sender, reinterpret_cast<intptr_t>(static_cast<IUXControl*>(b)));
  // The record was still empty when the sink was called and is filled by the time OnClicked
  // returns, so the handlers ran after the sink.
  EXPECT_EQ(sink.seen[0].handlersSoFar, "") << "the sink runs first";
  EXPECT_NE(Calls(), "");
  b->LockEvent(VARIANT_TRUE);
  b->OnClicked();
  EXPECT_EQ(sink.seen.size(), 1u) << "locked events reach no sink";
  // The connection is ended while the sink still exists. The sink lives on this function's stack,
  // and a point that kept its address would later call into a dead object.
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  point->Release();
  container->Release();
  b->Release();
}

}  // namespace
