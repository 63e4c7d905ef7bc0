/*
 * Keeps the single compiler object and the data handed to it before a compile: plots, reserved
 * words and function catalogues. The catalogues live outside the object, but its constructor and
 * destructor both empty them, so they have to be loaded after the instance is made. Catalogue text
 * is parsed first and replaces the old table only on success. The two C entry points set the
 * message folder at start and release the messages and the instance at the end.
 */
#include "QLCompiler.h"

#include <cstdio>
#include <cstring>

#include <antlr/ANTLRException.hpp>
#include <antlr/RecognitionException.hpp>

#include "CompilerMsgDB.h"
#include "FuncCatalog.h"
#include "MessageFormat.h"
#include "QLSjis.h"

CQLCompiler* CQLCompiler::m_instance = nullptr;

CQLCompiler::CQLCompiler() {
  QLC::UserFunctionCatalog().clear();
  QLC::BuiltinFunctionCatalog().clear();
}

CQLCompiler::~CQLCompiler() {
  QLC::UserFunctionCatalog().clear();
  QLC::BuiltinFunctionCatalog().clear();
  m_vecELReservedWord.clear();
  m_mapFuncInstance.clear();
  DeleteErrorVec();
}

// Creates the object on the first call. After Destroy the next call makes a new one, and pointers
// obtained earlier are no longer valid.
CQLCompiler* CQLCompiler::GetInstance() {
  if (!m_instance) m_instance = new CQLCompiler;
  return m_instance;
}

void CQLCompiler::Destroy() {
  delete m_instance;
  m_instance = nullptr;
}

// The vector owns its records, so they are deleted before it is cleared; a second call then finds
// nothing to delete.
void CQLCompiler::DeleteErrorVec() {
  for (auto* record : m_vecErrorData) delete record;
  m_vecErrorData.clear();
}

void CQLCompiler::SetPlotMap(std::map<int, _PlotData> plots) {
  m_mapPlot.clear();
  for (auto& [number, plot] : plots) m_mapPlot[number] = plot;
}

// Rows are appended, so a second call adds to the first table instead of replacing it.
void CQLCompiler::SetELReservedWord(std::vector<std::vector<std::string>>& table) {
  m_vecELReservedWord.insert(m_vecELReservedWord.end(), table.begin(), table.end());
}

// Builds a name from ASCII and double-byte text: "a/b (x)" becomes "aSb_LxR", and the bytes 82 A0
// become the four characters "82A0". Different names can meet in one result, since "<" and "("
// both turn into "L".
std::string CQLCompiler::GetCName(const std::string& name) {
  static const char kFrom[] = " %$<>=&()/";
  static const char kTo[] = "_PDLGEALRS";
  std::string out;
  char hex[3];
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    bool pairTrail = i > 0 && IsSjisLeadByte(static_cast<unsigned char>(name[i - 1])) && IsSjisTrailByte(c);
    if (IsSjisLeadByte(c) || pairTrail) {
      snprintf(hex, sizeof hex, "%02X", c);
      out += hex;
      continue;
    }
    // strchr would match the string's terminator for a zero byte, so that byte skips the search
    // and is copied as it is.
    const char* hit = c ? strchr(kFrom, c) : nullptr;
    out += hit ? kTo[hit - kFrom] : static_cast<char>(c);
  }
  return out;
}

namespace {

// Replaces a catalogue by the table parsed from the text; on any failure the
// catalogue keeps its old contents. A syntax error of the text goes to the
// caller as a compile exception (a standard exception carrying the parser's
// description in its one record), so a caller that catches standard
// exceptions sees it.
void loadCatalogue(QLC::FuncCatalog& catalogue, const std::string& text) {
  try {
    catalogue = QLC::ParseFunctionInfo(text);
  } catch (const antlr::RecognitionException& e) {
    throw Q2CompileException("", "", "", e.getLine(), e.getColumn(), -300, e.toString(), nullptr);
  } catch (const antlr::ANTLRException& e) {
    throw Q2CompileException("", "", "", -1, -1, -300, e.toString(), nullptr);
  } catch (const std::exception& e) {
    // Other failures are shown and not passed on, so the caller carries on with the old catalogue.
    // The exceptions thrown by the handlers above do not come here, as handlers of one try do not
    // catch each other's.
    QLC::ShowMessage(e.what());
  }
}

}  // namespace

void CQLCompiler::SetFunctionInfo(const std::string& catalogue) { loadCatalogue(QLC::UserFunctionCatalog(), catalogue); }

void CQLCompiler::SetBFunctionInfo(const std::string& catalogue) {
  loadCatalogue(QLC::BuiltinFunctionCatalog(), catalogue);
}

extern "C" void init_qn2_compiler(const char* dataFolder) { QLC::SetCompilerMsgFolder(dataFolder); }

extern "C" void shutdown_qn2_compiler() {
  QLC::ReleaseCompilerMsgDB();
  // GetInstance makes an object if none exists, so Destroy always has one to delete.
  CQLCompiler::GetInstance()->Destroy();
}
