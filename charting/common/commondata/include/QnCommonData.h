#pragma once
// QnCommonData: the process-wide store of text settings shared by every
// library of the strategy-charting application (home folder, program name,
// server time), an account list with a display mask for account numbers,
// and small text-formatting helpers.
//
// Texts are Shift-JIS byte strings. Every store operation holds one
// process-wide lock, so the store may be used from any thread.
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Keys of the values written at start-up and while the application runs.
#define OVPATH_HOME "OVPATH_HOME"
#define OV_PGM_NAME "OV_PGM_NAME"
#define OV_SYSTIME "OV_SYSTIME"

struct ACCOUNT_DATA {
  std::string number;
  std::string name;
  std::string password;
  std::string status;
  std::string fund;
  std::string fundPassword;
};

class CCommonData {
 public:
  CCommonData();
  virtual ~CCommonData();
  CCommonData(const CCommonData&) = delete;
  CCommonData& operator=(const CCommonData&) = delete;

  void SetCommonData(std::string key, std::string value);
  std::string GetCommonData(std::string key);
  void ClearCommonData(std::string key);
  void ClearAllCommonData();

  int AddAccount(std::string number, std::string name, std::string password, std::string status,
                 std::string fund, std::string fundPassword);
  int AddAccount(std::string key, ACCOUNT_DATA& data);
  int AddAccountData(std::string key, ACCOUNT_DATA& data);
  int DeleteAccount(std::string number);
  void ClearAccount();
  int GetAccountCount();
  std::string GetAccount(int index);
  std::string GetMaskAccount(int index);
  int GetAccountIndex(std::string number);
  std::string GetAccountName(std::string number);
  std::string GetAccountPassword(std::string number);
  std::string GetAccountStatus(std::string number);
  std::string GetAccountFund(std::string number);
  std::string GetAccountFundPass(std::string number);
  int GetAccountData(std::string number, ACCOUNT_DATA& out);
  // Fields 0-5 the record's texts, 6 the two characters of number from its
  // fourth, 7 the masked number.
  std::string GetAccountData(std::string number, int field);
  int SetAccountData(std::string number, int field, std::string value);

  void SetAccountMask(std::string mask);
  std::string GetMaskedAccount(std::string number);
  int IsMaskChar(int position);
  int IsAutoPassword();
  void SetAutoPassword(int flag);

 private:
  std::string* Field(const std::string& number, int field);

  std::recursive_mutex mutex_;
  std::map<std::string, std::string> values_;
  std::map<std::string, ACCOUNT_DATA*> accounts_;
  std::string mask_ = "###-##-######";
  int autoPassword_ = 0;
};

// The store.
void FnSetCommonData(std::string key, std::string value);
std::string FnGetCommonData(std::string key);  // trimmed; empty when absent
void FnClearCommonData(std::string key);
void FnClearCommonData();
void* FnGetCommonPtr();  // the CCommonData of the process

// Formatting helpers.
std::string FnFormatCurrency(long value);
std::string FnFormatCurrency(std::string text);
std::string FnUnFormatCurrency(std::string text);
std::string FnFormatDate(long value);
std::string FnFormatDate(std::string text);
std::string FnUnFormatDate(std::string text);
std::string FnFormatTime(long value);
std::string FnFormatTime(std::string text);
std::string FnUnFormatTime(std::string text);
std::string FnFormatAccountNo(std::string number, int kind);
std::string FnUnFormatAccountNo(std::string number, int kind);
std::string FnChangeToQuorvSymbol(std::string code, int kind);
std::string FnChangeFromQuorvSymbol(std::string code, int kind);
std::string FnFormatFOPrice(std::string text);
std::string FnGetAppStartDir();
std::string PadLeft(std::string text, int width, char fill);
std::string PadRight(std::string text, int width, char fill);
std::string IntToStr(int value);
std::string LongToStr(long value);
std::string ULongToStr(unsigned long value);
std::string UIntToStr(unsigned value);
std::string HexUIntToStr(unsigned long value, int width);
std::string HexUIntToStr(unsigned value, int width);
std::string DblToStr(double value, int digits);
std::string DblToStr(float value);
std::string FloatToStr(double value, int digits);
std::string FloatToStr(float value, int digits);
void StripPeriod(std::string& text);
int IsNumeric(const char* text, double* value);
int FindNoneWhiteSpace(const char* text, int start);
int FSplit(std::string text, std::string separator, std::vector<std::string>* parts);
// Makes a masked 24-bit image list of imageWidth-wide images from the
// application's bitmap resource bitmapId (the first pixel of its pixel data
// is transparent) and sends it to the tool bar window as message with
// wParam 0 and the list as lParam; the tool bar then owns the list. 1 on
// success, 0 when there is no such bitmap or no image fits.
struct HWND__;
int FnSetTrueColorToolBar(HWND__* bar, unsigned message, unsigned bitmapId, int imageWidth);
