#pragma once
// Building the save text one element and one attribute at a time, and
// turning attribute texts back into values.
//
// An element is GetSecStartStr(tag), its attributes, then GetSecEndStr()
// ("/>" CR LF) or, after ">" LF and the children, GetSecEndStr(tag). The
// writer chooses the indentation and the attribute prefix (empty, or CR LF
// + indentation + TAB for one attribute a line). Text values are written so
// that CXmlPack reads them back byte for byte: backslash runs, the double
// quote and '$' are escaped, every other byte stands for itself.
#include <string>

#include "CfgRecords.h"
#include "StyleRecords.h"
#include "platform/wintypes.h"

class CXmlNode;
class CWnd;

std::string GetSecStartStr(const std::string& tag);
std::string GetSecEndStr(const std::string& tag);
std::string GetSecEndStr();

// prefix + TAB + key + TAB + '=' + '"' + value + '"' + TAB
std::string GetPropStr(const std::string& prefix, const std::string& key, const std::string& value);
std::string GetPropStr(const std::string& prefix, const std::string& key, int value);
std::string GetPropStr(const std::string& prefix, const std::string& key, unsigned long value);
std::string GetPropStr(const std::string& prefix, const std::string& key, double value, int decimals);
std::string GetPropClr(const std::string& prefix, const std::string& key, DWORD colour);  // "#%08X"
std::string GetPropHex(const std::string& prefix, const std::string& key, int value);     // "0x%08X"
// keyPrefix + "_style", "_weight", "_clr".
std::string GetPropStr4PS(const std::string& prefix, const std::string& keyPrefix, const _ST_PENSTYLE& pen);
// keyPrefix + "_show", "_fntsize", "_pxsize".
std::string GetPropStr4AX(const std::string& prefix, const std::string& keyPrefix, const _ST_CFG_AXIS& axis);
void GetXmlParam4PS(CXmlNode* node, const std::string& keyPrefix, _ST_PENSTYLE* out, _ST_PENSTYLE* unused);
// A font size outside 0-10 becomes the defaults' (7 without), a pixel size
// outside 0-11 the defaults' (0 without).
void GetXmlParam4AX(CXmlNode* node, const std::string& keyPrefix, _ST_CFG_AXIS* out, _ST_CFG_AXIS* defaults);

// An empty text leaves the value. Ints take decode words ("_SOLID"),
// "true"/"false", hexadecimal "0x.." and decimals.
void GetTransData(int& v, const std::string& text);
void GetTransData(long& v, const std::string& text);
void GetTransData(unsigned char& v, const std::string& text);  // the low byte
void GetTransData(DWORD& v, const std::string& text);          // a colour
void GetTransData(double& v, const std::string& text);
// "#%08X", "0x.." or decimal; 0 for anything else (colour names too).
DWORD GetColorDWORD(std::string text);
// Decimal or "0x" hexadecimal; `initial` when the text does not parse.
int GetHexVal(std::string text, int initial);
// Black for a colour whose top bit says that no colour is set.
DWORD GetColor(DWORD colour);

// 1 when written, 0 when the file cannot be opened or written.
int WriteFile(const char* path, const std::string& text, int append);
int WriteFileEx(const char* folder, const char* path, const std::string& text, int append);
// Makes every folder along `path` ('/' separated); failures are ignored.
void CreateCRTDir(const char* path);
// Asks for a "*.cdf" file through the save dialog and writes the text there.
void DebugReporting(CWnd* owner, const std::string& fileName, const std::string& text);
// folder + "BF%03d" + "S%d" + "M" or "D" + ".bmp"
std::string GetBitmapFile(const char* folder, const char* number, int size, int big);
