// Print, file and alert callbacks: the side effects of a formula run,
// suppressed while generated code only keeps a function's series current
// and while the indicator runs in preview mode.
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "CapiShared.h"
#include "EditorLink.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "Q2MsgBoxError.h"
#include "Q2_IndEnv.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "platform/path.h"

namespace {

// The print buffer's size: longer output is cut to it.
constexpr std::size_t kPrintBufferSize = 10240;

bool Suppressed(Q2_IndEnv* e) {
  if (QN2::InShouldCallMode(e)) return true;
  QN2::Indicator* indicator = e->GetIndicator();
  return indicator && indicator->GetPreviewMode();
}

// The print list from typ on: (type, value) pairs up to Q2_PRINT_END,
// joined by blanks.
std::string PrintText(Q2_IndEnv* e, int type, va_list args) {
  std::string text;
  for (bool first = true; type != Q2_PRINT_END; type = va_arg(args, int), first = false) {
    if (!first) text += ' ';
    switch (type) {
      case Q2_NUM_TYPE: text += FormatString("%10.3f", va_arg(args, double)); break;
      case Q2_STR_TYPE: text += e->str_get(va_arg(args, int)).text; break;
      case Q2_BOOL_TYPE: text += va_arg(args, int) ? "TRUE" : "FALSE"; break;
      default: throw QN2::QN2Error("q2_print error: unknown argtype=[%d]", type);
    }
  }
  return text;
}

// The text becomes the print buffer (cut to its size) and goes to the
// editor, when one runs.
void SendToEditor(Q2_IndEnv* e, std::string text) {
  if (text.size() >= kPrintBufferSize) text.resize(kPrintBufferSize - 1);
  e->PrintBuffer() = std::move(text);
  QN2::EditorLink link;
  link.Send(e->PrintBuffer());
}

enum class FileMode { Print, Append };

// The stream of the path, opened on its first use in the environment and
// kept also when it could not be opened.
std::ofstream& FileOf(Q2_IndEnv* e, const std::string& path, FileMode mode) {
  auto& files = e->OpenFiles();
  auto found = files.find(path);
  if (found != files.end()) return *found->second;
  auto openMode = std::ios::out | std::ios::binary |
                  (mode == FileMode::Print ? std::ios::trunc : std::ios::app);
  auto stream = std::make_unique<std::ofstream>(platform::NativePath(path), openMode);
  return *files.emplace(path, std::move(stream)).first->second;
}

void WriteFile(Q2_IndEnv* e, Str fname, FileMode mode, const std::string& text) {
  const std::string path = e->str_get(fname).text;
  std::ofstream& stream = FileOf(e, path, mode);
  if (!stream.is_open()) {
    const char* prefix = mode == FileMode::Print ? "[PrintFile] Cannot find path - "
                                                 : "[AppendFile] Cannot find path - ";
    throw QN2::Q2MsgBoxError(prefix + path);
  }
  stream << text;
  stream.flush();
}

}  // namespace

void q2_printf(Q2_IndEnv* e, const char* fmt, ...) {
  if (Suppressed(e)) return;
  char text[kPrintBufferSize];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  SendToEditor(e, text);
}

// Reads the print list that follows typ into a text named `text`; the
// argument list is released also when an item fails.
#define Q2_READ_PRINT_LIST(e, typ, text) \
  std::string text;                      \
  {                                      \
    va_list args;                        \
    va_start(args, typ);                 \
    try {                                \
      text = PrintText(e, typ, args);    \
    } catch (...) {                      \
      va_end(args);                      \
      throw;                             \
    }                                    \
    va_end(args);                        \
  }

void q2_print(Q2_IndEnv* e, int typ, ...) {
  if (Suppressed(e)) return;
  Q2_READ_PRINT_LIST(e, typ, text);
  SendToEditor(e, std::move(text));
}

void q2_printfile(Q2_IndEnv* e, Str fname, int typ, ...) {
  if (Suppressed(e)) return;
  Q2_READ_PRINT_LIST(e, typ, text);
  WriteFile(e, fname, FileMode::Print, text);
}

void q2_appendfile(Q2_IndEnv* e, Str fname, int typ, ...) {
  if (Suppressed(e)) return;
  Q2_READ_PRINT_LIST(e, typ, text);
  WriteFile(e, fname, FileMode::Append, text);
}

#undef Q2_READ_PRINT_LIST

void q2_deletefile(Q2_IndEnv* e, Str fname) {
  if (Suppressed(e)) return;
  const std::string path = e->str_get(fname).text;
  e->OpenFiles().erase(path);  // closes the stream
  std::remove(platform::NativePath(path).c_str());
}

void q2_alert(Q2_IndEnv* e, Str text) {
  if (Suppressed(e)) return;
  const std::string message = e->str_get(text).text;
  QN2::Indicator* indicator = e->GetIndicator();
  QN2::OHLCData* data = e->GetData(0);
  if (!indicator || !data || !data->IsRealStreamUpdated()) return;
  if (!indicator->GetUpdateEveryTick() && !data->IsBarCompleted()) return;
  indicator->SetAlert(message.c_str());
}
