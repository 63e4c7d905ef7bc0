#pragma once
// The exports of the data-server library, bound by the UI engine's data
// manager by name, and the two called by the executable and the screens.
#include <cstdarg>

#include "platform/wintypes.h"

struct IUXMngData;
struct IUXDataFormat;
struct IUXControl;

extern "C" {
int Connect_DataSvr(IUXMngData* manager);
int Disconnect_DataSvr();
int Request_DataSvr(LONG key, void* linker, const char* code, unsigned char* data, LONG length);
int GetUserDir(char* buffer, LONG size);
int ConvertByte2Str(IUXDataFormat* format, unsigned char* bytes, LONG count, const char* outputFormat, char* out);
int ConvertData(IUXDataFormat* format, unsigned char* bytes, LONG count, const char* outputFormat, IUXControl* control);
int ConvertStr2Byte(IUXDataFormat* format, const char* value, unsigned char* out, LONG* count);
int TraceLog(int level, const char* file, const char* function, int line, const char* format, va_list args);
int OnStartFrame();
int ShowSockCloseMSG(int flag);
}
