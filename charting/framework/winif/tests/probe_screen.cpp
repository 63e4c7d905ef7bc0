// A screen library for the framework tests. Its screen (dialog 100 of its
// own resources) answers CallFunction with code + value and keeps what it
// was asked; the init map "Fail" = "1" makes DlgDllLoad fail, "Throw" = "1"
// makes it throw, "NoTemplate" = "1" asks for a dialog it does not have.
// CallFunction with the text "notify CODE" tells the linked screens CODE.
// "OwnPage" = "1" makes it print its own page, as a chart does: its range
// set in the print information only, and a frame drawn on the page.
#include <stdexcept>

#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "QNScreenEntry.h"
#include "QNWinIF.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "probe.h"

extern "C" const unsigned char probe_rc[];
extern "C" const size_t probe_rc_size;
QN_REGISTER_RESOURCE("WinIFProbe", "RC", 1, probe_rc, probe_rc_size);

namespace {

ProbeRecord g_record;

struct Probe : CQNBaseDlg {
  explicit Probe(UINT id, CWnd* parent) : CQNBaseDlg(id, parent) {}
  void OnCancel() override { g_record.commands.push_back(IDCANCEL); }
  void OnOK() override { g_record.commands.push_back(IDOK); }
  BOOL CallFunction(int code, CString text, int value, UINT, LPARAM) override {
    g_record.calls.push_back(code);
    if (text == "close") CloseWindow();
    if (text.Left(7) == "notify ") NotifyChangeSymbol(text.Mid(7));
    return code + value;
  }
  CMultiDocTemplate* InitDocTemplate() override {
    ++g_record.templatesMade;
    return new CMyMultiDocTemplate(AfxModuleHandle("WinIFProbe"), 200, RUNTIME_CLASS(CQNDocument),
                                   RUNTIME_CLASS(CQNChildFrm), RUNTIME_CLASS(CQnView));
  }
  // The init map's "Strategy" = "1" makes it a chart that runs a strategy.
  BOOL IsChartWithStrategy() override { return GetParam("Strategy") == "1" ? 1 : 0; }
  void ListenChangeSymbol(CString code) override {
    g_record.listened.push_back(std::string(GetParam("Name").GetString()) + ":" + code.GetString());
  }
  BOOL DoPreparePrinting(CPrintInfo* info) override {
    if (GetParam("OwnPage") != "1") return CQNBaseDlg::DoPreparePrinting(info);
    info->SetMinPage(1);
    info->SetMaxPage(1);
    return TRUE;
  }
  void DoBeginPrinting(CDC* dc, CPrintInfo* info) override {
    if (GetParam("OwnPage") != "1") CQNBaseDlg::DoBeginPrinting(dc, info);
  }
  void DoPrint(CDC* dc, CPrintInfo* info) override {
    if (GetParam("OwnPage") != "1") return CQNBaseDlg::DoPrint(dc, info);
    ++g_record.ownPagesPrinted;
    dc->Rectangle(10, 10, 200, 100);
  }
  void DoEndPrinting(CDC* dc, CPrintInfo* info) override {
    if (GetParam("OwnPage") != "1") CQNBaseDlg::DoEndPrinting(dc, info);
  }
  void OnSaveWorkspaceData() override {
    if (!g_record.saveValue.IsEmpty()) SetParam("Saved", g_record.saveValue);
  }
};

}  // namespace

extern "C" CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode, CMapStringToString* values, UINT show) {
  g_record.parent = parent;
  g_record.mode = mode;
  g_record.show = show;
  g_record.values.RemoveAll();
  if (values) {
    for (POSITION pos = values->GetStartPosition(); pos;) {
      CString key, value;
      values->GetNextAssoc(pos, key, value);
      g_record.values.SetAt(key, value);
    }
    CString flag;
    if (values->Lookup("Throw", flag) && flag == "1") throw std::runtime_error("screen failed");
  }
  CString noTemplate;
  bool missing = values && values->Lookup("NoTemplate", noTemplate) && noTemplate == "1";
  CQNBaseDlg* screen = CreateScreen(new Probe(missing ? 999 : 100, parent), mode, values, show);
  CString fail;
  if (screen && values && values->Lookup("Fail", fail) && fail == "1") {
    delete screen;
    return nullptr;
  }
  return screen;
}

extern "C" ProbeRecord* WinIFProbeRecord() { return &g_record; }
