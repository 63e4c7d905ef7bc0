// A plug-in for the chart library's tests, standing for the property,
// axis and message modules: each entry point records that it was called
// and answers as the test told it through KvcTestSetAnswer.
#include <stdexcept>
#include <string>

#define KVC_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_answer = 0;
bool g_throw = false;
std::string g_calls;

int Answer(const char* call) {
  g_calls += call;
  g_calls += ';';
  if (g_throw) throw std::runtime_error(call);
  return g_answer;
}
}  // namespace

// What the next calls answer, and whether they throw instead.
KVC_TEST_EXPORT void KvcTestSetAnswer(int answer, int throws) {
  g_answer = answer;
  g_throw = throws != 0;
}
// The calls so far ("name;" each), then forgotten.
KVC_TEST_EXPORT const char* KvcTestTakeCalls() {
  static std::string taken;
  taken = g_calls;
  g_calls.clear();
  return taken.c_str();
}

KVC_TEST_EXPORT int RunConfig(void*, void*) { return Answer("RunConfig"); }
KVC_TEST_EXPORT int AskShare(void*) { return Answer("AskShare"); }
KVC_TEST_EXPORT int AskInsert(void*) { return Answer("AskInsert"); }
// The message file's extra function: answers the value it was given.
KVC_TEST_EXPORT void* ExtraMessage(const char* key, const char* text, void* value) {
  Answer((std::string("ExtraMessage ") + (key ? key : "") + " " + (text ? text : "")).c_str());
  return value;
}
// The price settings dialog: records the parameter record's first three words.
KVC_TEST_EXPORT int RunPrice(void*, void*, void*, int* params) {
  std::string call = "RunPrice";
  for (int i = 0; i < 3 && params; ++i) call += " " + std::to_string(params[i]);
  return Answer(call.c_str());
}
// The axis module's factories: they record the kind and make no axis, so
// the library falls back to its own.
KVC_TEST_EXPORT void* ExCreateAxisX(int kind, int) {
  Answer(("ExCreateAxisX " + std::to_string(kind)).c_str());
  return nullptr;
}
KVC_TEST_EXPORT void* ExCreateAxisY(int kind, int) {
  Answer(("ExCreateAxisY " + std::to_string(kind)).c_str());
  return nullptr;
}
// The series and line-study dialog: records the type word and the
// request's words (four for a new series, five for a double click).
KVC_TEST_EXPORT int Run(void*, int type, void*, int* request) {
  std::string call = "Run " + std::to_string(type);
  for (int i = 0; i < 4 && request; ++i) call += " " + std::to_string(request[i]);
  return Answer(call.c_str());
}
