// The process-wide store and the account list.
#include "QnCommonData.h"

#include "text.h"

using namespace commondata;

namespace {

// Created when the library is loaded, destroyed when it is unloaded.
CCommonData g_store;

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

CCommonData::CCommonData() = default;

// The account map holds owning raw pointers, so clearing it has to delete the records. Clearing
// the map alone would leak them.
CCommonData::~CCommonData() {
  ClearAllCommonData();
  ClearAccount();
}

// An empty key is ignored. The value is stored exactly as given, since trimming happens on
// reading.
void CCommonData::SetCommonData(std::string key, std::string value) {
  if (key.empty()) return;
  Lock lock(mutex_);
  values_[key] = std::move(value);
}

// An absent key and a stored blank text both come back empty, so a caller cannot tell them apart.
std::string CCommonData::GetCommonData(std::string key) {
  if (key.empty()) return {};
  Lock lock(mutex_);
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : Trim(it->second);
}

void CCommonData::ClearCommonData(std::string key) {
  if (key.empty()) return;
  Lock lock(mutex_);
  values_.erase(key);
}

void CCommonData::ClearAllCommonData() {
  Lock lock(mutex_);
  values_.clear();
}

int CCommonData::AddAccount(std::string number, std::string name, std::string password, std::string status,
                            std::string fund, std::string fundPassword) {
  // Only trailing blanks are cut. A number that is empty after the cut makes AddAccountData return
  // 0 and store nothing.
  ACCOUNT_DATA data{TrimRight(number), TrimRight(name), TrimRight(password),
                    TrimRight(status), TrimRight(fund), TrimRight(fundPassword)};
  return AddAccountData(data.number, data);
}

// The first argument is not used: the record is filed under data.number. An existing record is
// deleted and replaced by a new copy, so pointers to the old one become invalid.
int CCommonData::AddAccount(std::string, ACCOUNT_DATA& data) {
  Lock lock(mutex_);
  ACCOUNT_DATA*& slot = accounts_[data.number];
  delete slot;
  slot = new ACCOUNT_DATA(data);
  return 1;
}

int CCommonData::AddAccountData(std::string key, ACCOUNT_DATA& data) {
  if (key.empty()) return 0;
  Lock lock(mutex_);
  // A known key keeps its record object and only the contents are overwritten. An unknown key
  // creates a record filed under data.number.
  if (auto it = accounts_.find(key); it != accounts_.end()) {
    *it->second = data;
    return 1;
  }
  ACCOUNT_DATA*& slot = accounts_[data.number];
  delete slot;
  slot = new ACCOUNT_DATA(data);
  return 1;
}

// Returns 1 whether or not the account was there.
int CCommonData::DeleteAccount(std::string number) {
  Lock lock(mutex_);
  if (auto it = accounts_.find(number); it != accounts_.end()) {
    delete it->second;
    accounts_.erase(it);
  }
  return 1;
}

void CCommonData::ClearAccount() {
  Lock lock(mutex_);
  for (auto& [number, data] : accounts_) delete data;
  accounts_.clear();
}

int CCommonData::GetAccountCount() {
  Lock lock(mutex_);
  return static_cast<int>(accounts_.size());
}

// The index is the position in the map's sorted key order, so adding or deleting an account can
// shift the indexes of others. GetAccountIndex is the inverse.
std::string CCommonData::GetAccount(int index) {
  Lock lock(mutex_);
  if (index < 0 || index >= static_cast<int>(accounts_.size())) return {};
  return std::next(accounts_.begin(), index)->first;
}

std::string CCommonData::GetMaskAccount(int index) {
  // GetAccount and GetMaskedAccount lock again inside this lock, which works because the mutex is
  // recursive.
  Lock lock(mutex_);
  std::string number = GetAccount(index);
  return number.empty() ? std::string() : GetMaskedAccount(number);
}

int CCommonData::GetAccountIndex(std::string number) {
  Lock lock(mutex_);
  auto it = accounts_.find(number);
  return it == accounts_.end() ? -1 : static_cast<int>(std::distance(accounts_.begin(), it));
}

// Takes no lock itself: callers hold mutex_ for as long as they use the returned pointer, which
// points into the record. The array order defines field numbers 0 to 5.
std::string* CCommonData::Field(const std::string& number, int field) {
  auto it = accounts_.find(number);
  if (it == accounts_.end()) return nullptr;
  ACCOUNT_DATA& d = *it->second;
  std::string* fields[] = {&d.number, &d.name, &d.password, &d.status, &d.fund, &d.fundPassword};
  return field >= 0 && field < 6 ? fields[field] : nullptr;
}

std::string CCommonData::GetAccountName(std::string number) { return GetAccountData(number, 1); }
std::string CCommonData::GetAccountPassword(std::string number) { return GetAccountData(number, 2); }
std::string CCommonData::GetAccountStatus(std::string number) { return GetAccountData(number, 3); }
std::string CCommonData::GetAccountFund(std::string number) { return GetAccountData(number, 4); }
std::string CCommonData::GetAccountFundPass(std::string number) { return GetAccountData(number, 5); }

int CCommonData::GetAccountData(std::string number, ACCOUNT_DATA& out) {
  Lock lock(mutex_);
  auto it = accounts_.find(number);
  if (it == accounts_.end()) return 0;
  out = *it->second;
  return 1;
}

std::string CCommonData::GetAccountData(std::string number, int field) {
  Lock lock(mutex_);
  if (accounts_.find(number) == accounts_.end()) return {};
  // Field 6 is cut from the number passed in, so "12345678901" gives "45".
  if (field == 6) return Mid(number, 3, 2);
  if (field == 7) return GetMaskedAccount(*Field(number, 0));
  std::string* text = Field(number, field);
  return text ? *text : std::string();
}

int CCommonData::SetAccountData(std::string number, int field, std::string value) {
  Lock lock(mutex_);
  if (accounts_.find(number) == accounts_.end()) return 0;
  // A field outside 0 to 5 writes nothing, yet the result is still 1 because the account exists.
  if (std::string* text = Field(number, field)) *text = Trim(value);
  return 1;
}

void CCommonData::SetAccountMask(std::string mask) {
  Lock lock(mutex_);
  mask_ = std::move(mask);
}

// Each "#" takes the next character of the number and other mask characters are copied. With the
// default mask "12345678901" becomes "123-45-678901". A short number still gets the separators
// ("123" gives "123--"), and characters beyond the last "#" are dropped.
std::string CCommonData::GetMaskedAccount(std::string number) {
  Lock lock(mutex_);
  std::string out;
  size_t next = 0;
  for (char m : mask_) {
    if (m != '#')
      out += m;
    else if (next < number.size())
      out += number[next++];
  }
  return out;
}

int CCommonData::IsMaskChar(int position) {
  Lock lock(mutex_);
  // Positions outside the mask count as input positions, not as separators.
  if (position < 0 || position >= static_cast<int>(mask_.size())) return 0;
  return mask_[position] != '#';
}

int CCommonData::IsAutoPassword() {
  Lock lock(mutex_);
  return autoPassword_;
}

void CCommonData::SetAutoPassword(int flag) {
  Lock lock(mutex_);
  autoPassword_ = flag;
}

void FnSetCommonData(std::string key, std::string value) { g_store.SetCommonData(std::move(key), std::move(value)); }
std::string FnGetCommonData(std::string key) { return g_store.GetCommonData(std::move(key)); }
void FnClearCommonData(std::string key) { g_store.ClearCommonData(std::move(key)); }
void FnClearCommonData() { g_store.ClearAllCommonData(); }
// The library keeps ownership of the store, so the caller must not delete the pointer.
void* FnGetCommonPtr() { return &g_store; }
