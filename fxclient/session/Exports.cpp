// The exports the engine's data manager binds by name, and those of the
// executable and the screens.
#include "zb_cim/ZBCim.h"

#include <cstdio>

#include "zb_cim/Manager.h"
#include "zb_cimconv/CimConv.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"

// Forwards calls made by plain C name to the session manager, the conversion routines, the log and
// the main frame's start, keeping no state of its own. Connecting, requesting and disconnecting
// all go through CManager::Get, as the login button's handler does.
#define CIM_EXPORT extern "C" __attribute__((visibility("default")))

using zb_cim::CManager;

CIM_EXPORT int Connect_DataSvr(IUXMngData* manager) { return CManager::Get().StartSession(manager); }

CIM_EXPORT int Disconnect_DataSvr() { return CManager::Get().Disconnect(); }

// The manager takes the code first and the key second; the unnamed pointer is ignored and both
// LONG values are narrowed to int.
CIM_EXPORT int Request_DataSvr(LONG key, void*, const char* code, unsigned char* data, LONG length) {
  return CManager::Get().RequestData(code, static_cast<int>(key), data, static_cast<int>(length));
}

CIM_EXPORT int GetUserDir(char* buffer, LONG size) { return Get_UserDir(buffer, static_cast<int>(size)); }

CIM_EXPORT int ConvertByte2Str(IUXDataFormat* format, unsigned char* bytes, LONG count, const char* outputFormat,
                               char* out) {
  return cimconv::ConvertByte2Str(format, bytes, count, outputFormat, out);
}

CIM_EXPORT int ConvertData(IUXDataFormat* format, unsigned char* bytes, LONG count, const char* outputFormat,
                           IUXControl* control) {
  return cimconv::ConvertData(format, bytes, count, outputFormat, control);
}

CIM_EXPORT int ConvertStr2Byte(IUXDataFormat* format, const char* value, unsigned char* out, LONG* count) {
  return cimconv::ConvertStr2Byte(format, value, out, count);
}

CIM_EXPORT int TraceLog(int level, const char* file, const char* function, int line, const char* format,
                        va_list args) {
  va_list copy;
  // A va_list is used up by the function that reads it, so WriteLog gets a copy and the caller's
  // args stays usable. The copy needs its own va_end.
  va_copy(copy, args);
  WriteLog(level, file, function, line, format ? format : "", copy);
  va_end(copy);
  return 1;
}

CIM_EXPORT int OnStartFrame() {
  zb_cim::steps::StartMainFrame();
  return 0;
}

CIM_EXPORT int ShowSockCloseMSG(int flag) { return CManager::Get().SetCloseMessageFlag(flag); }
