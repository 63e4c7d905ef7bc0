#pragma once
// The wizard's signal catalogue: the installed signals of "KestrinIndex.dat"
// with the user's initial parameter values of "KestrinSave.dat" applied,
// both in the wizard's data folder. A signal is known by its subcategory and
// its display name, which is composed from message texts at load time.
#include <memory>
#include <string>
#include <vector>

// The wizard's data folder: the running program's folder + "\..\data\active\"
// unless SetKestrinFolder chose another (tests, tools). Ends in a separator.
std::string KestrinFolder();
void SetKestrinFolder(std::string folder);
// The SAVFILE switch of "Tamsel.ini", section "Tamsel" (default 0).
int KestrinSaveCopies();

// One catalogue record, twelve texts in the order the catalogue keeps them.
struct IndexData {
  std::string conditionType;
  std::string category;
  std::string subcategory;
  std::string indicator1;
  std::string indicator2;
  std::string indicator1Def;
  std::string indicator1Values;
  std::string indicator2Def;
  std::string indicator2Values;
  std::string signalName;
  std::string conditionParams;
  std::string defaultConditionParams;

  bool operator==(const IndexData&) const = default;
};

class SignalCatalogue {
 public:
  // The display texts, loaded with the catalogue, in this order.
  enum Text {
    kTrend,
    kReversal,
    kCompare,
    kCross,
    kCandlePattern,
    kMoneyManagement,
    kTimeManagement,
    kPositionManagement,
    kTextCount
  };

  static SignalCatalogue* Instance();
  static void Destroy();

  std::vector<IndexData> records;
  std::vector<std::string> categories;
  std::string texts[kTextCount];

  void GetSignals(const std::string& category, std::vector<IndexData>& out) const;
  int Find(const std::string& subcategory, const std::string& signalName, IndexData& out) const;
  void SaveInitialValues(const std::string& subcategory, const std::string& signalName,
                         const std::string& values1, const std::string& values2);
  void RestoreInstallValues(const std::string& subcategory, const std::string& signalName);

  void Load();
  // The record of one index line, without the user's values.
  IndexData MakeRecord(const std::string& line) const;
  void SetDefaultParams(const std::string& typeCode, IndexData& record) const;
  std::string MakeSignalName(const IndexData& record) const;

  std::string IndexPath() const;
  std::string SavePath() const;

 private:
  SignalCatalogue() = default;
  friend struct std::default_delete<SignalCatalogue>;
};
