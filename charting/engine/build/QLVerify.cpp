// Verification: compile a stored formula and write back what the compile
// reports (verified flag, prototype, parameters, template, attribute bits,
// default line properties), with progress messages to the main window and
// records for the external formula editor.
#include <cstdio>

#include "BuildHelpers.h"
#include "FileManager.h"
#include "QLTransManager.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "QNLog.h"
#include "QNUtility.h"

using QN2::FileManager;
using QN2::QN2Error;
using QN2::UpdateFormulaField;

namespace {

thread_local HWND t_mainWindow = nullptr;

// Set while VerifyList runs: its own messages may start another one.
// VerifyList runs on the UI thread only, so a plain flag serves.
bool g_verifyBusy = false;

class BusyScope {
 public:
  BusyScope() { g_verifyBusy = true; }
  ~BusyScope() { g_verifyBusy = false; }
};

LRESULT SendToMain(UINT msg, WPARAM wParam, const void* lParam) {
  HWND main = GetThreadMainWindow();
  if (!main) return 0;
  return SendMessage(main, msg, wParam, reinterpret_cast<LPARAM>(lParam));
}

// Tabs become eight blanks and CR LF becomes LF, as the editor's positions
// count them.
std::string NormalizeSource(const std::string& source) {
  std::string text;
  for (char c : source) {
    if (c == '\t')
      text += "        ";
    else
      text += c;
  }
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string Record(const std::string& code, const std::string& name, const char* operation) {
  return code + "|" + name + "|" + operation + "||";
}

// One line of each text; with a line end missing in either, both give
// their whole rest.
void NextLines(std::string& restA, std::string& restB, std::string& lineA, std::string& lineB) {
  size_t endA = restA.find('\n');
  size_t endB = restB.find('\n');
  if (endA != std::string::npos && endB != std::string::npos) {
    lineA = restA.substr(0, endA);
    lineB = restB.substr(0, endB);
    restA.erase(0, endA + 1);
    restB.erase(0, endB + 1);
    return;
  }
  lineA = restA;
  lineB = restB;
  restA.clear();
  restB.clear();
}

std::string BarGroupText(const std::map<int, _PlotData>& plots, const std::string& group) {
  int slots[4] = {-1, -1, -1, -1};
  for (const auto& [number, plot] : plots)
    if (plot.sGroupName == group && plot.nBarPos >= 1 && plot.nBarPos <= 4) slots[plot.nBarPos - 1] = number;
  if (slots[2] == -1) return FormatString("%d,%d", slots[0], slots[1]);
  return FormatString("%d,%d,%d,%d", slots[0], slots[1], slots[2], slots[3]);
}

}  // namespace

void SetThreadMainWindow(HWND hwnd) { t_mainWindow = hwnd; }

HWND GetThreadMainWindow() { return t_mainWindow; }

int CQLTransManager::Verify(const std::string& code, const std::string& name, const std::string& source,
                            int returnType, int) {
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  compiler->SetFunctionReturnType(returnType ? returnType : 1);
  const std::string c = QN2::NormalizeModuleCode(code);
  const int type = QN2::CompilerModuleType(c);
  const std::string text = NormalizeSource(source);
  // A formula that no longer compiles must not keep the verified flag of an
  // earlier verification: builds would take it.
  try {
    if (source.empty()) throw Q2PrecompileException(QN2::IdMessage("MEDU_ERR_EMPTYCODE", {name}));
    std::string out;
    compiler->Compile(text, out, name, type);
  } catch (const Q2CompileException&) {
    UpdateFormulaField(name, c, QN2::FD_VERIFIED, "0");
    throw;
  }

  if (type == 1) {
    UpdateFormulaField(name, c, QN2::FD_PROTOTYPE, compiler->GetPrototype());
    UpdateFormulaField(name, c, QN2::FD_PARAMETER, compiler->GetParamNameTypeStr());
  }
  UpdateFormulaField(name, c, QN2::FD_VERIFIED, "1");
  UpdateFormulaField(name, c, QN2::FD_PROTOTYPE, type == 1 ? compiler->GetPrototype() : "");
  if (type == 2) SaveDefaultProperty(name, c, &compiler->GetPlotMap());
  if (type == 2 || type == 3) {
    const std::string params = compiler->GetParamStr();
    UpdateFormulaField(name, c, QN2::FD_PARAMETER, params);
    UpdateFormulaField(name, c, QN2::FD_EXPR, MakeParameterTemplate(text, params, compiler->GetParamPositionStr()));
    UpdateFormulaField(name, c, QN2::FD_PROTOTYPE, compiler->GetParamNameTypeStr());
  }
  const int stored = QN2::GetFormulaIntField(name, c, QN2::FD_ATTRSET);
  UpdateFormulaField(name, c, QN2::FD_ATTRSET, FormatString("%d", compiler->GetAttrSet() | (stored & 0x600)));
  return 1;
}

int CQLTransManager::CheckCompile(const std::string& code, const std::string& name, const std::string& source,
                                  int writeBack) {
  if (source.empty()) throw Q2PrecompileException(QN2::IdMessage("MEDU_ERR_EMPTYCODE", {name}));
  const std::string c = QN2::NormalizeModuleCode(code);
  const int type = QN2::CompilerModuleType(c);
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  std::string out;
  compiler->Compile(source, out, name, type);
  if ((writeBack & 0xFF) == 0) return 1;
  UpdateFormulaField(name, c, QN2::FD_VERIFIED, "1");
  if (type == 2 || type == 3) {
    const std::string params = compiler->GetParamStr();
    UpdateFormulaField(name, c, QN2::FD_PARAMETER, params);
    UpdateFormulaField(name, c, QN2::FD_EXPR, MakeParameterTemplate(source, params, compiler->GetParamPositionStr()));
  }
  return 1;
}

void CQLTransManager::ClearParameterRecords() { m_arrParam.clear(); }

void CQLTransManager::LoadParameterPositions(const std::string& params, const std::string& positions) {
  ClearParameterRecords();
  std::string restA = params, restB = positions;
  while (!restA.empty()) {
    std::string lineA, lineB;
    NextLines(restA, restB, lineA, lineB);
    size_t eqA = lineA.find('='), eqB = lineB.find('=');
    if (eqA == std::string::npos || eqB == std::string::npos) continue;
    const std::string nameA = lineA.substr(0, eqA), nameB = lineB.substr(0, eqB);
    if (nameA != nameB) {
      FShowIdMsg("", 0, "MEDE_PARAM_MISMATCH");
      continue;
    }
    auto record = std::make_unique<QN2::CParamPosition>();
    record->SetPosition(nameA, TrimString(lineA.substr(eqA + 1)), TrimString(lineB.substr(eqB + 1)));
    m_arrParam.push_back(std::move(record));
  }
}

std::string CQLTransManager::MakeParameterTemplate(const std::string& source, const std::string& params,
                                                   const std::string& positions) {
  LoadParameterPositions(params, positions);
  std::string text = source;
  for (auto record = m_arrParam.rbegin(); record != m_arrParam.rend(); ++record) text = (*record)->ApplyTo(text);
  return text;
}

int CQLTransManager::SaveDefaultProperty(const std::string& name, const std::string& code,
                                         std::map<int, _PlotData>* plots) {
  FileManager* store = FileManager::GetInstance();
  StringList lineTexts;
  std::string point, bar, trend;
  try {
    lineTexts = store->GetDefaultLineProperties();
    point = store->GetDefaultPlotPointProperty();
    bar = store->GetDefaultPlotBarProperty();
    trend = store->GetDefaultPlotTrendProperty();
  } catch (const QN2Error&) {
    FShowIdMsg("", 0, "MEDE_DEFAULT_PROPERTY", "in CQLTransManager::SaveDefaultProperty()");
    return -1;
  }
  StringList lines;
  std::string groups;
  const int n = static_cast<int>(lineTexts.size());
  for (const auto& [number, plot] : *plots) {
    // Without any default line text a line plot gets an empty one.
    std::string lineText;
    if (n > 0) lineText = number < 1 ? lineTexts[0] : lineTexts[(number - 1) % n];
    const std::string* property = nullptr;
    if (plot.nKind == 1) property = &lineText;
    if (plot.nKind == 2) property = &point;
    if (plot.nKind == 4) property = &bar;
    if (plot.nKind == 8) property = &trend;
    if (property) lines.push_back(FormatString("LINE_%02d=", number) + plot.sName + "," + *property + "\r\n");
    if (plot.nKind == 4 && plot.nBarPos == 1) {
      if (!groups.empty()) groups += "|";
      groups += BarGroupText(*plots, plot.sGroupName);
    }
  }
  try {
    store->UpdateIndiProperty(name, code, lines, {"PLOTBAR=" + groups});
  } catch (const QN2Error&) {
    FShowIdMsg("", 0, "MEDE_SAVE_IND_PROPERTY");
    return -1;
  }
  return 1;
}

void CQLTransManager::VerifyEntry(const std::string& name, const std::string& code, const std::string& format,
                                  bool& stop) {
  const std::string progress = QN2::FormatMessageText(format, {name, QN2::ModuleDisplayName(code)});
  const std::string c = QN2::NormalizeModuleCode(code);
  StringList result{name, code, " "};
  auto failed = [&](const std::exception& e) {
    SendToMain(QLMSG_VERIFY_PROGRESS, 0, &e);
    SendToMain(QLMSG_VERIFY_RESULT, 20, &result);
    m_strRecords += Record(c, name, "0");
  };
  try {
    QN2::FormulaRow row = QN2::ReadFormulaRow(name, c);
    if (row.size() < QN2::kFormulaRowSize) return;
    std::string source = row[QN2::FD_EXPR];
    const int returnType = GetReturnType(row[QN2::FD_PROTOTYPE]);
    if (c == "lid" || c == "lsi") source = ApplyParameters(source, row[QN2::FD_PARAMETER]);
    if (SendToMain(QLMSG_VERIFY_PROGRESS, 1, &progress) < 0) {
      stop = true;
      return;
    }
    Verify(c, name, source, returnType, 1);
    // The catalogue holds verified functions only: a function verified here
    // is known to the formulas after it in the list (functions come first).
    if (c == "lfn") LoadCatalogues();
    const std::string success = FGetIdMsg("MEDU_MBOX_VERIFYSUCCESS");
    m_strResult = name + " - " + success;
    m_strRecords += Record(c, name, "1");
    result.push_back(success);
    SendToMain(QLMSG_VERIFY_PROGRESS, 3, &result);
    SendToMain(QLMSG_VERIFY_RESULT, 10, &result);
  } catch (const Q2CompileException& e) {
    failed(e);
  } catch (const QN2Error& e) {
    FShowStrMsg("", MB_ICONWARNING, e.what(), "");
    failed(e);
  }
}

int CQLTransManager::VerifyList(StringListList list) {
  const int n = static_cast<int>(list.size());
  if (n <= 0) return -1;
  if (g_verifyBusy) {
    FShowIdMsg("", MB_ICONWARNING, "MEDD_VERIFY_PROCESSING");
    return -1;
  }
  BusyScope busy;
  SendToMain(QLMSG_VERIFY_START, static_cast<WPARAM>(n), nullptr);
  LoadCatalogues();
  m_strRecords.clear();
  const std::string format = FGetIdMsg("MEDU_MBOX_NOWVERIFYING");
  bool stop = false;
  for (const StringList& entry : list) {
    if (entry.size() != 2 || entry[0].empty() || entry[1].empty()) continue;
    VerifyEntry(entry[0], entry[1], format, stop);
    if (stop) break;
  }
  SendToMain(QLMSG_VERIFY_PROGRESS, 2, nullptr);
  CQLCompiler::GetInstance()->Destroy();
  PublishRecords(m_strRecords);
  return n;
}

int CQLTransManager::VerifyAll() {
  StringListList list = FileManager::GetInstance()->GetNotVerifiedList();
  if (!list.empty()) return VerifyList(list);
  m_strResult = FGetIdMsg("MEDU_MBOX_VERIFYSUCCESS");
  return 0;
}

std::string CQLTransManager::GetDefaultSignalPropertyText() {
  std::string text;
  int p = 0;
  for (const std::string& property : FileManager::GetInstance()->GetDefaultSignalProperties())
    text += FormatString("SIGNAL_%02d=", ++p) + property + "\n";
  return text;
}
