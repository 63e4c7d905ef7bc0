#pragma once
// The chart host window: a child window of the screen module that loads
// the chart library by the name its chart environment file gives, creates
// one chart control in itself through the library's SEF_* functions, owns
// the chart's data handler and record format table, and forwards the
// chart's notices (message 1124) to its sink, the chart's unit state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loader.h"
#include "platform/mfc/wnd.h"
#include "scrchart/ChartCondition.h"

class CChartSideWnd;
class CComNode;
class CCvtDataHandler;
class CCvtFormat;
class CIWnd;
class CString;
class CZBCrtDataLinker;
class ICodeCtrl;
struct IUXControl;
struct _ST_CRT_UNIT;

namespace scrchart {

// The chart's notice message and the host's child id.
constexpr UINT kChartNotice = WM_USER + 100;
constexpr int kHostChildId = 2010;
// wParam of a chart operation sent to the chart.
constexpr WPARAM kChartOperation = 257;

// The keyword table of the chart environment files, shared by every live
// host: true with the keyword's number, false (value untouched) for a word
// outside the table.
bool LookupKeyword(const std::string& word, int* value);
// The number of hosts holding the table (0: released).
int KeywordTableUsers();

}  // namespace scrchart

class CChartWrap : public CWnd {
 public:
  CChartWrap();
  ~CChartWrap() override;

  virtual int SetOptionFlags(int flags);
  virtual int GetOptionFlags();
  virtual int CreateDataHandler();
  virtual int RefreshShowFlags(int unused);
  virtual int OnLinkerResponse(int key, CZBCrtDataLinker* linker, int unused);
  virtual int SetCallBackPoint(HWND window, UINT message, int param);
  // The sink, and with a unit record the data handler's screen handlers
  // for its series.
  virtual int SetNotifySink(ICodeCtrl* sink, _ST_CRT_UNIT* unit);
  // The transaction code of a request of that data type and kind (0
  // history, 1 real time) for the condition, by the sink: 0 for none.
  virtual int TrCodeOf(int dataType, int request, _ST_CRT_CF* condition);
  // A screen handler for each condition of the list (null entries skipped).
  virtual int AddScreenHandlers(const std::vector<const _ST_CRT_CF*>* list);
  virtual int SActForce(const CString* a, int b, int c, void** result);
  virtual int DrawPreview(HDC dc, RECT* rect);
  virtual int AddSeries(const char* text);
  // Calls a chart export of the form (chart window, number, 0) named in
  // the text "function|number"; only the exports of a fixed list are
  // called, any other name answers 0 and is logged.
  virtual int CallChartFunction(const char* text, int* number);
  virtual int ProcDType(int a, int b);
  // The chart library's chart list (kind 0: a double click changes the
  // chart type) or tool-series tree (kind 1: a double click adds the
  // series) in a window of its own beside the screen; one that is open
  // comes to the front. 1 when shown.
  int ShowSideWindow(int kind);
  HWND SideWindow(int kind) const;
  // What a choice in a side window does (kind, the window's text): by
  // default the chart function is called or the series added; the screen's
  // manager takes the choices to keep its own record and controls in step.
  using SideChoice = std::function<void(int, const std::string&)>;
  void SetSideChoice(SideChoice choose) { m_sideChoice = std::move(choose); }
  void ChooseInSideWindow(int kind, const std::string& text);
  virtual int OnChartState(int kind, int unused);
  virtual int GetChartWnd(HWND* out);
  virtual int NotifyChart(LPARAM lParam);
  virtual int ExCallLSEx(int number, const CString* text);
  virtual int SendChartMessage(const MSG* message);
  // The series the unit's last edit switched off leave the chart, then
  // the data handler's series are reset and the chart cleared.
  virtual int ResetData(_ST_CRT_UNIT* unit);
  // The symbol list handed to the data handler (an automatic handler takes
  // its first entry).
  virtual int PassSymbolList(const std::vector<const _ST_CRT_CF*>* list);
  // Every automatic screen handler asks again from empty (automatic mode).
  virtual int RequestAll();
  // The unit's set-up requested anew (Reload) or after an edit (Update).
  virtual int ReloadCondition(_ST_CRT_UNIT* unit);
  virtual int UpdateCondition(_ST_CRT_UNIT* unit);
  // The chart restores its own part of a saved file (manual mode only).
  virtual int LoadData(int a, const char* file, const char* attribute, const char* value);
  virtual int SaveUserDataEx(CString* out, const char* folder, const char* file, const char* key, const char* head,
                             int indent, int flags);
  virtual int ChartFlag(int which, int set, int* value);
  virtual int ChartCommand(int command, void* data);
  virtual int LoadChartEnv(CComNode* root);
  virtual IUXControl* GetHostControl();
  virtual int OnCreateHost(void* unused);

  int CreateChart();
  int GetSaveLoadVersion();
  int LookupHostValue(int item);
  int AskSinkValue(const char* text);

  // What the handlers and tests read of the host.
  HWND ChartWindow() const { return m_hChart; }
  HWND ControlWindow() const { return m_hControl; }
  platform::ModuleHandle ChartLibrary() const { return m_hLibrary; }
  CCvtDataHandler* DataHandler() const { return m_pDataHandler.get(); }
  CCvtFormat* FormatHandler() const { return m_pFormat.get(); }
  ICodeCtrl* NotifySink() const { return m_pSink; }
  int ReceiveMask() const { return m_nReceiveMask; }
  const std::string& LibraryName() const { return m_strLibrary; }
  const std::string& EntryName() const { return m_strEntry; }
  const std::string& SymbolFolder() const { return m_strSymbolDir; }
  const std::string& StylePath() const { return m_strStylePath; }
  const std::string& ModuleFolder() const { return m_strModuleDir; }
  // The configuration file and user folder the chart was created with.
  const std::string& ConfigFile() const { return m_strConfigFile; }
  const std::string& UserFolder() const { return m_strUserDir; }
  RECT* SizeRect() { return m_pSizeRect.get(); }
  void SetSizeRect(int x, int y, int width, int height);
  RECT ClientRect() const { return m_rcClient; }
  int ShowOrderFlag() const { return m_bShowOrder; }
  int ShowPositionFlag() const { return m_bShowPosition; }
  void SetAutoDelete(int on) { m_bAutoDelete = on; }

  // The chart export of that name, or null without library or export.
  template <class F>
  F ChartExport(const char* name) const {
    return m_hLibrary ? reinterpret_cast<F>(platform::FindExport(m_hLibrary, name)) : nullptr;
  }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  int OnCreate(LPCREATESTRUCT create);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnChartNoticeMessage(WPARAM wParam, LPARAM lParam);
  virtual void PaintHost(CDC* dc);
  virtual LRESULT OnChartNotice(WPARAM wParam, LPARAM lParam);
  // The chart's inner interface, or null when the chart window is not a
  // live chart of this process.
  CIWnd* ChartInterface() const;
  void LoadDataHandlerEnv(CComNode* element);
  void LoadScreenHandlerEnv(CComNode* element);
  // Closes the chart window, then releases the library.
  void CloseChart();

  RECT m_rcClient{0, 0, 0, 0};
  int m_nReceiveMask = 0;
  HWND m_hControl = nullptr;
  HWND m_hChart = nullptr;
  platform::ModuleHandle m_hLibrary = nullptr;
  ICodeCtrl* m_pSink = nullptr;
  std::unique_ptr<CCvtFormat> m_pFormat;
  std::unique_ptr<CCvtDataHandler> m_pDataHandler;
  std::string m_strLibrary;
  std::string m_strEntry;
  std::string m_strSymbolDir;
  std::string m_strStylePath;
  std::string m_strModuleDir;
  std::string m_strConfigFile;
  std::string m_strUserDir;
  std::unique_ptr<RECT> m_pSizeRect;
  // The side windows by kind; each goes with the chart.
  std::unique_ptr<CChartSideWnd> m_pSide[2];
  SideChoice m_sideChoice;
  int m_bAutoDelete = 1;
  int m_bShowOrder = 0;
  int m_bShowPosition = 0;
  int m_nOptionFlags = 0;

  DECLARE_MESSAGE_MAP()
};

// A host bound to one engine control: child 2010 of the control's window,
// placed by the control's ExtraData, reading its chart environment file
// when its window is created.
class CChartWrapWnd : public CChartWrap {
 public:
  CChartWrapWnd();
  ~CChartWrapWnd() override;

  IUXControl* GetHostControl() override { return m_pControl; }
  int OnCreateHost(void* unused) override;
  // Reads the environment file at module folder + path.
  int LoadEnvFile();

  const std::string& EnvironmentPath() const { return m_strEnvPath; }
  const std::string& ExtraData() const { return m_strExtraData; }
  const std::string& Parameter() const { return m_strParam; }
  CZBCrtDataLinker* Linker() const { return m_pLinker; }
  // The rectangle the ExtraData asks for.
  RECT PlacedRect() const { return m_rcPlaced; }

 protected:
  friend int CreateChartHostWnd(CChartWrapWnd* host, IUXControl* control, const char* environment);
  void PaintHost(CDC* dc) override;
  LRESULT OnChartNotice(WPARAM wParam, LPARAM lParam) override;

  IUXControl* m_pControl = nullptr;
  std::string m_strEnvPath;
  std::string m_strExtraData;
  std::string m_strParam;
  CZBCrtDataLinker* m_pLinker = nullptr;
  RECT m_rcPlaced{0, 0, 0, 0};
};

// Creates the host's window for the control: non-zero on success.
int CreateChartHostWnd(CChartWrapWnd* host, IUXControl* control, const char* environment);
