// The screen base class.
#include "QNWinIF.h"
#include "platform/win.h"

IMPLEMENT_DYNAMIC(CQNBaseDlg, CObject)

class CQNBaseDlgImp {
 public:
  explicit CQNBaseDlgImp(CQNBaseDlg* owner) : screen(owner), current(10), baseline(10) {}
  virtual ~CQNBaseDlgImp() {
    current.RemoveAll();
    // Every entry goes: a screen entered twice must not stay behind in the
    // list once it is deleted.
    while (FUnRegWindow(screen)) {
    }
  }

  // OnSaveWorkspaceData, then the values that differ from the baseline
  // become the baseline; true when there was one.
  bool Refresh() {
    screen->OnSaveWorkspaceData();
    bool modified = false;
    for (POSITION pos = current.GetStartPosition(); pos;) {
      CString key, value, saved;
      current.GetNextAssoc(pos, key, value);
      if (!baseline.Lookup(key, saved)) baseline.SetAt(key, "");
      if (saved.Compare(value) == 0) continue;
      baseline.SetAt(key, value);
      modified = true;
    }
    return modified;
  }

  CQNBaseDlg* screen;
  BOOL closable = TRUE;
  CMapStringToString current;
  CMapStringToString baseline;
  UINT showCommand = 0;
  int baseWidth = 0;
  int baseHeight = 0;
  CString frameTitle;
  CString dllName;
  int createMode = 2;
  CString trCode;
  CString lastChangedSymbol;
  CWnd* messageTarget = nullptr;
  CWnd* host = nullptr;
  BOOL multiCreatable = TRUE;
};

CQNBaseDlg::CQNBaseDlg(UINT, CWnd*) : imp_(std::make_unique<CQNBaseDlgImp>(this)) {}
CQNBaseDlg::CQNBaseDlg(const char*, CWnd*) : imp_(std::make_unique<CQNBaseDlgImp>(this)) {}
CQNBaseDlg::~CQNBaseDlg() = default;

BOOL CQNBaseDlg::CreateWnd(UINT createMode, CMapStringToString* initMap, UINT showCommand, CString) {
  imp_->current.RemoveAll();
  imp_->baseline.RemoveAll();
  if (initMap) {
    for (POSITION pos = initMap->GetStartPosition(); pos;) {
      CString key, value;
      initMap->GetNextAssoc(pos, key, value);
      if (key == "DllNameKey") imp_->dllName = value;
      imp_->current.SetAt(key, value);
      imp_->baseline.SetAt(key, value);
    }
  }
  imp_->createMode = static_cast<int>(createMode);
  imp_->showCommand = showCommand;
  return createMode >= 1 && createMode <= 5;
}

BOOL CQNBaseDlg::CloseWindow() {
  switch (imp_->createMode) {
    case 3:
      delete this;
      return TRUE;
    case 2:
    case 4:
    case 5:
      return TRUE;
    default: {
      CString text = "BaseDlg() window is not callable BaseDlg() methods: ";
      text += imp_->dllName;
      MessageBoxA(nullptr, text, "", MB_OK);
      return FALSE;
    }
  }
}

void CQNBaseDlg::ActivateHost() {}
void CQNBaseDlg::SetDllName(const CString& name) { imp_->dllName = name; }

int CQNBaseDlg::CreateMode() const { return imp_->createMode; }
CString CQNBaseDlg::DllName() const { return imp_->dllName; }
void CQNBaseDlg::MultiCreatable(BOOL multi) { imp_->multiCreatable = multi; }
BOOL CQNBaseDlg::MultiCreatable() const { return imp_->multiCreatable; }
void CQNBaseDlg::Closable(BOOL closable) { imp_->closable = closable; }
BOOL CQNBaseDlg::Closable() const { return imp_->closable; }
CWnd* CQNBaseDlg::OwnerWindow() const { return imp_->host; }

void CQNBaseDlg::SetFrmTitle(const CString& title) { imp_->frameTitle = title; }
CString CQNBaseDlg::GetFrmTitle() const { return imp_->frameTitle; }

void CQNBaseDlg::SetParam(const CString& key, const CString& value) { imp_->current.SetAt(key, value); }

CString CQNBaseDlg::GetParam(const CString& key) const {
  CString value;
  imp_->current.Lookup(key, value);
  return value;
}

CMapStringToString& CQNBaseDlg::GetWorkspaceData() {
  imp_->Refresh();
  return imp_->current;
}

BOOL CQNBaseDlg::IsModified() const { return imp_->Refresh() ? TRUE : FALSE; }

void CQNBaseDlg::TrCode(const CString& code) { imp_->trCode = code; }
CString CQNBaseDlg::TrCode() const { return imp_->trCode; }
void CQNBaseDlg::LastChangedSymbol(const CString& symbol) { imp_->lastChangedSymbol = symbol; }
CString CQNBaseDlg::LastChangedSymbol() const { return imp_->lastChangedSymbol; }
void CQNBaseDlg::SetMsgTargetWnd(CWnd* target) { imp_->messageTarget = target; }

BOOL CQNBaseDlg::CallFunction(int, CString, int, UINT, LPARAM) { return FALSE; }
