#pragma once
// The record format table of a chart: the layouts of the response records,
// one format entry per transaction code, read from the chart environment's
// format element; the conversion of a record into a chart bar field by
// field, the record count of a response, its header items, and the
// dispatch of a response to the conversion of its data type.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _ST_CRT_CF;
struct _ST_DODPB;
struct _ST_DODPRICE;
class CComNode;
class CCvtTimeMng;

// One item of a layout: a header item ("SKIP", "TREM", "NLSP", "TFMT") or
// a field converted into a bar slot.
struct CCvtFormatUnit {
  int reserved = -1;
  int use = 1;
  std::string name;
  int target = -1;  // bar slot 0..36, -1 when the key names none
  int type = 3;     // conversion kind (the type table)
  int offset = 0;   // from the start of the record (header items: of the data)
  int size = 0;
  int bidx = 0;
  int use2nd = 0;
  int multi = 0;
};

// One layout: the records of one transaction code.
struct CCvtFormatPack {
  CCvtFormatPack() = default;
  CCvtFormatPack(const CCvtFormatPack& other) { *this = other; }
  CCvtFormatPack& operator=(const CCvtFormatPack& other);

  int recordStart = 0;
  int debug = 0;
  int trCode = 0;
  int recordLength = 0;
  int headerLength = 0;
  int copy = 0;
  int amountCopy = 0;
  int twoSided = 0;
  std::string specName;
  double scale = 1.0;
  int ignoreHeaderOffset = 0;
  std::vector<CCvtFormatUnit> items;
  std::vector<CCvtFormatUnit> timeFormats;
  std::unique_ptr<CCvtFormatUnit> tickRemainder;
  std::unique_ptr<CCvtFormatUnit> nextListPos;
};

// What a conversion of a response works on: the series' price information,
// its condition, and where the price information is handed back.
struct CCvtContext {
  _ST_DODPRICE* price = nullptr;
  _ST_CRT_CF* condition = nullptr;
  _ST_DODPRICE** priceField = nullptr;
  _ST_DODPB* blankBar = nullptr;  // the current-price update's bar
  CCvtTimeMng* timeTable = nullptr;  // marked at the newest history bar
};

class CCvtFormat {
 public:
  CCvtFormat();

  // Reads the layouts from the first element of the format element on: 1,
  // or 0 without one.
  int Read(CComNode* first) { return first ? LoadPackages(first) : 0; }
  // Empties the table and reads every "Package" element from `first` on.
  int LoadPackages(CComNode* first);
  int Count() const { return static_cast<int>(entries_.size()); }
  const CCvtFormatPack* FindPack(int trCode) const;
  CCvtFormatPack* FindPack(int trCode);
  // -2 without a layout of the code; 0 for no data; -1 for a layout without
  // record length; else the number of whole records after the header (0
  // when the length is not header + n records).
  int GetRecordCount(int trCode, int length) const;
  int GetRecordCount(int trCode, int length, const CCvtFormatPack** entry) const;
  // Converts a response of `dataType` (0 prices, 4 current price, others
  // nothing): 1, or 0 without a layout of the code.
  int ConvertResponse(int trCode, const unsigned char* data, int dataType, int length, int realTime,
                      CCvtContext& context);
  // One record into one bar, field by field; nothing is read past the
  // record's `recordLength` bytes (a field reaching past it reads 0).
  static void ConvertRecord(_ST_DODPB* bar, const CCvtFormatPack& entry, const unsigned char* record,
                            int recordLength);
  // The header's tick remainder and next list position; found 0 without
  // the item. A field past `length` reads 0.
  static int ReadTickRemainder(const CCvtFormatPack& entry, const unsigned char* data, int length, int* found);
  static int ReadNextListPos(const CCvtFormatPack& entry, const unsigned char* data, int length, int* found);
  static std::string GetRecordText(const _ST_DODPB& bar);

  int TypeOf(const std::string& keyword) const;
  int TargetOf(const std::string& name) const;

 private:
  std::vector<CCvtFormatPack> entries_;
  std::unordered_map<std::string, int> types_;
  std::unordered_map<std::string, int> targets_;
};
