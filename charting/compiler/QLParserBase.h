/*
 * Declares the state and helpers that the grammar's actions share while a module is turned into C
 * text. The driver sets the kind, names, return type and attribute bits; the actions then fill
 * name lists with matching type lists, and maps for series, arrays and plots. Look-ups first turn
 * a source name into its C form and then search these tables. Records of calls, arrays and errors
 * are held by raw pointer, so their owner matters. The function catalogues are static and
 * therefore common to all parsers.
 */
#pragma once
// Compile state of the formula-language parser: everything the grammar's
// actions learn about the module, the symbol tables and their lookups, the
// error recording and the type helpers the rules share.
#include <antlr/LLkParser.hpp>
#include <antlr/Token.hpp>

#include <iostream>
#include <map>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "QLCompiler.h"

// One array of the module (scope 1) or array parameter of a function (scope 2).
struct QLArrayRecord {
  // The records are held by pointer in m_mapArray, whose parser deletes them on reset and
  // destruction.
  int nScope = 1;
  std::string sName;
  // Has to agree with the size of vecDims, or arrayIndexText falls back to index "0".
  int nDimension = 0;
  int nElementType = 1;
  // C texts of the upper bounds, not of the element counts: a bound of "10" stands for 11
  // elements, 0 to 10.
  std::vector<std::string> vecDims;
  std::string sInit;
};

// One user-function call instance.
struct QLCallRecord {
  // These records belong to m_mapCallRec and are deleted with it on reset.
  std::string sInstance;
  std::string sFunction;
  std::string sThirdArg;
  std::string sFurtherArgs;
};

// The value the argument-list rules hand to the call rules.
struct QLArgList {
  std::string sJoined;
  // Runs in step with vecCText: entry i of both describes argument i. makeVarArgList stops at the
  // shorter of the two.
  std::vector<int> vecType;
  std::vector<std::string> vecCText;
  std::vector<std::string> vecSource;
  std::vector<antlr::RefToken> vecToken;
};

// Maps a function name to its entry, laid out as call form, return type and then the parameter
// types, so the first parameter is at index 2.
typedef std::map<std::string, std::vector<int>> QLFuncCatalog;

// The arguments of one order statement's q2_order call, in call order.
struct OrderArgs {
  // The fields hold C text, not values. The defaults stand for the parts that an order statement
  // leaves out.
  std::string type;
  std::string name = "0";
  // This is the C text of an empty string literal, two quote characters, so the generated call
  // still gets an argument.
  std::string entry = "\"\"";
  std::string shares = "Q2_SHARES_DEFAULT";
  std::string total = "Q2_TOTAL_DEFAULT";
  std::string exeTime = "Q2_THISBAR_ON_CLOSE";
  std::string price = "Q2_PRICE_DEFAULT";
  std::string stopLimit = "Q2_STOPLIMIT_EXACT";
  int timing = -1;  // -1 no bar named, 0 this bar, 1 next bar
  bool exit = false;
  bool closeMark = false;
  bool directionMark = false;
};

// Names in the order they were declared, with a hashed index of each
// name's first place: references are checked against the declared names at
// every use, and a long formula declares thousands, so a look-up must not
// walk the list.
class NameList {
 public:
  using value_type = std::string;
  using iterator = std::vector<std::string>::const_iterator;
  using const_iterator = iterator;

  NameList() = default;
  // Goes through assign, so the index is built together with the list.
  NameList(std::initializer_list<std::string> names) { assign(names.begin(), names.end()); }
  NameList& operator=(std::initializer_list<std::string> names) {
    assign(names.begin(), names.end());
    return *this;
  }
  template <class It>
  void assign(It first, It last) {
    // The list is emptied before the range is read, so the range must not point into this same
    // list.
    clear();
    for (; first != last; ++first) push_back(*first);
  }
  void push_back(const std::string& name) {
    // emplace keeps the first place of a repeated name, and the size is read before the append so
    // that it is the new entry's index. After "a", "b", "a" the size is 3 and indexOf("a") is 0.
    first_.emplace(name, names_.size());
    names_.push_back(name);
  }
  // Both members have to be cleared together, or the index would point to places that no longer
  // exist.
  void clear() {
    names_.clear();
    first_.clear();
  }
  // Asks the hash index only, so the cost does not grow with the number of names.
  bool contains(const std::string& name) const { return first_.count(name) != 0; }
  // The place of the first entry equal to `name`, or size() when none is.
  size_t indexOf(const std::string& name) const {
    auto it = first_.find(name);
    // The size serves as the not-found result, so callers must check the bound before they use it
    // as an index.
    return it == first_.end() ? names_.size() : it->second;
  }
  size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  // There is no range check. The result is const because changing a name in place would leave the
  // hash index with the old one.
  const std::string& operator[](size_t i) const { return names_[i]; }
  iterator begin() const { return names_.begin(); }
  iterator end() const { return names_.end(); }
  // Compares the names in order, repeats included; the index is left out because it follows from
  // the names.
  friend bool operator==(const NameList& a, const std::vector<std::string>& b) { return a.names_ == b; }

 private:
  std::vector<std::string> names_;
  // Maps a name to its first index in names_. Indexes stay valid because entries are added at the
  // end and removed only all at once.
  std::unordered_map<std::string, size_t> first_;
};

class CQLParserBase : public antlr::LLkParser {
 public:
  // The constructors only pass the token source and the look-ahead depth k on to LLkParser; the
  // module's data comes through the setters and resetState.
  CQLParserBase(antlr::TokenBuffer& buffer, int k);
  CQLParserBase(antlr::TokenStream& stream, int k);
  CQLParserBase(const antlr::ParserSharedInputState& state, int k);
  ~CQLParserBase() override;

  // Driver-facing.
  void setModuleKind(int kind) { m_nKind = kind; }
  // Should be given in lower case, since isKnownTarget compares it with a lower-cased name.
  void setCName(const std::string& name) { m_strName = name; }
  // Used as the module name in error records, apart from the C name set above.
  void setModuleName(const std::string& name) { m_strOrgName = name; }
  void setReturnType(int type) { m_nReturnType = type; }
  // A starting value, not a final one: mergeDefaultPlots adds the kind bits of the default plots
  // it uses.
  void setAttrSet(int bits) { m_nAttrSet = bits; }
  int getAttrSet() const { return m_nAttrSet; }
  // Hands the records to the receiver and empties the own list.
  void copyErrors(ErrorData_vec& to);
  void resetState();

  // Names.
  std::string toLowerName(const std::string& name) const;
  std::string toCIdentifier(const std::string& lowerName);
  std::string getWideNameAlias(const std::string& lowerName);
  // Lower-casing comes first because the keyword table is in lower case: "Int" becomes "int" and
  // then "_int_". Not const, since a wide name may get a new alias here.
  std::string cNameOf(const std::string& name) { return toCIdentifier(toLowerName(name)); }
  // True for a parameter, variable, loop counter or dimension name; the module's own name does not
  // count.
  bool isDefinedName(const std::string& name);
  bool isKnownTarget(const std::string& name);
  bool isVariable(const std::string& name);
  bool isParameter(const std::string& name);
  bool isLoopCounter(const std::string& name);
  bool isDimensionName(const std::string& name);
  bool isRefParameter(const std::string& name);
  bool isArrayParameter(const std::string& name);
  // The name is searched exactly as given, without the lower-casing of the look-ups above.
  bool isEntryName(const std::string& name) const;
  bool isBuiltinFunction(const std::string& name) const;
  bool isAllowedCallName(const std::string& lowerName) const;
  // Returns the C text that reads the name, or an empty string for an unknown one, so check
  // isDefinedName first if that matters.
  std::string getVarRef(const std::string& name);
  bool isSeriesName(const std::string& name);
  bool isRefName(const std::string& name);
  std::string getSeriesMember(const std::string& name, int type);
  // Each call gives a new name and enters it in m_mapSeries; call it once per temporary and keep
  // the result.
  std::string newSeriesTemp(int type);
  int typeOfName(const std::string& name);
  int parameterTypeOf(const std::string& name);
  // The parser keeps ownership of the record. The pointer is valid until the next reset, and null
  // means that no such array exists.
  QLArrayRecord* arrayRecordOf(const std::string& name);

  // Text helpers.
  static std::string trimNumberText(const std::string& text);
  static std::string escapeBackslash(const std::string& text);
  static bool hasDoubleByteSpace(const std::string& text);
  std::string arraySizeText(const QLArrayRecord* record) const;
  // Wants the map's own key, unlike arrayDimsText, which also finds the array by its source name.
  std::string arrayIndexText(const std::string& arrayName, const std::vector<std::string>& indexes);
  std::string arrayDimsText(const std::string& arrayName);
  // The token only gives the position for type mismatch errors, so all mismatches of one list
  // point to the same place.
  std::string makeVarArgList(const QLArgList& args, int listKind, antlr::RefToken token);

  // Declarations.
  std::string arrayDimension(QLArrayRecord* rec, antlr::RefToken size, long long& count, bool& tooLarge);
  void finishArray(QLArrayRecord* rec, const std::string& init, const std::string& lastDim, antlr::RefToken last,
                   long long count, bool tooLarge);
  void addDimensionName(QLArrayRecord* rec, antlr::RefToken dim, const std::string& paramName);
  int parameterTypeCode(antlr::RefToken word) const;
  static std::string upperAscii(const std::string& text);

  // Built-in calls against their catalogue entry [call form, return, params...].
  static bool checkArgCount(const std::vector<int>& entry, const std::vector<int>& args, int form);
  static bool checkArgTypes(const std::vector<int>& entry, const std::vector<int>& args, int form);
  // The prototype text of a compiled function module: "name=ret, p1, p2".
  std::string makePrototype() const;

  // The C module text: the six pieces in their order.
  std::string moduleText();
  std::string makeVarStruct();
  std::string makeVarCopy() const;
  std::string makeStateStruct();
  std::string makeAssignFunc();
  std::string makeInitFunc();
  std::string makeCallFunc();
  std::string makeSetFunc();
  static std::string defaultValueText(int type);

  // Parsing support: the last consumed token and the nesting limit.
  void consume() override;
  // Lets an action report a position when it has no token of its own at hand, as colourVariable
  // does.
  antlr::RefToken lastToken() const { return m_lastToken; }
  // Counts the nesting of rules; a formula nested deeper than the limit is
  // refused instead of exhausting the stack.
  struct DepthGuard {
    explicit DepthGuard(CQLParserBase* parser);
    ~DepthGuard();
    // A plain pointer that is not owned, so a guard must not outlive its parser.
    CQLParserBase* parser;
  };
  static const int kMaxNesting = 400;

  // Expressions, references and calls.
  std::string comparisonText(const std::string& l, int tl, const std::string& sl, const std::string& op,
                             const std::string& sc, const std::string& r, int tr, const std::string& sr);
  std::string bareName(const std::string& name);
  void beginIndexedReference(const std::string& name);
  bool isFunctionResult(const std::string& name);
  std::string finishIndexedReference(const std::string& name, const std::vector<std::string>& indexes,
                                     const std::vector<int>& kinds, const std::string& src);
  std::string finishFunctionCall(const std::string& name, antlr::RefToken nameToken, antlr::RefToken closing,
                                 const std::string& argsSource, const QLArgList& args, bool indexed);
  void addArgument(QLArgList& args, const std::string& cText, antlr::RefToken first, std::string& joined,
                   const char* separator = ",");
  std::string productText(const std::string& l, const std::string& op, const std::string& r, int kind, int type,
                          const std::string& src);
  std::string crossCall(const std::string& function, const std::string& l, const std::string& r);

  // Indicator parameters and input expressions.
  void addIndicatorParameter(antlr::RefToken id, const std::string& init, antlr::RefToken first);
  std::string inputComparisonText(const std::string& l, int tl, const std::string& op, const std::string& sc,
                                  const std::string& r, int tr);
  std::string inputIndexName(const std::string& name);
  std::string inputName(antlr::RefToken id);
  std::string finishInputCall(const std::string& name, antlr::RefToken nameToken, antlr::RefToken closing,
                              const std::string& argsSource, const QLArgList& args, bool indexed);
  std::string inputBuiltinCall(const std::vector<int>& entry, const std::string& name, antlr::RefToken nameToken,
                               const QLArgList& args, int& type);
  std::string newCallInstance(const std::string& function, const std::string& initArg, const std::string& extra);
  std::string makeBuiltinCall(const std::vector<int>& entry, const std::string& name, const std::string& detail,
                              const QLArgList& args, antlr::RefToken token, int& resultType);
  bool isDataSeriesBuiltin(const std::string& name) const;
  static std::string makePriceArgument(const std::string& text);

  // Statements.
  struct ForBounds {
    std::string counter, from, to, step;
    // stepLiteral alone among these flags starts as true, while hasStep starts as false: a loop
    // without a step counts as having a literal one.
    bool fromLiteral = false, toLiteral = false, stepLiteral = true, hasStep = false;
    antlr::RefToken stepToken;
  };
  void beginAssignment(const std::string& name);
  void assignmentIndex(const std::string& name, size_t position);
  std::string finishAssignment(const std::string& name, const std::vector<std::string>& indexes,
                               const std::vector<int>& kinds, const std::string& value);
  void checkCondition(const std::string& cText);
  std::string forCounter(const std::string& name);
  std::string forHead(const ForBounds& b);

  // Order statements.
  void beginOrder(OrderArgs& a, antlr::RefToken keyword, bool exit);
  void orderName(OrderArgs& a, const std::string& name);
  bool isIfStatementAhead();
  void priceMarket(OrderArgs& a);
  void pricePlain(OrderArgs& a, const std::string& price);
  void priceAtRef(OrderArgs& a, antlr::RefToken atref, const std::string& price);
  void orderDirection(OrderArgs& a, const std::string& word);
  void checkOrderPrice(OrderArgs& a);
  std::string finishOrder(const OrderArgs& a, const std::string& condition, bool hasCondition);

  // Plots.
  std::string colourByNumber(antlr::RefToken number);
  // Leaves the type and kind of the expression in m_nExprType and m_nExprKind besides returning
  // its text.
  std::string colourVariable(const std::string& name);
  void setPlotKind(antlr::RefToken number, int kind);
  // position and group carry state from one member to the next, so the caller keeps the same two
  // variables for the whole bar group and passes first as true only for its opening member.
  void addBarMember(antlr::RefToken number, int& position, std::string& group, bool first);
  // Collects defaults apart from m_mapPlot. They take effect only in mergeDefaultPlots, which has
  // to run after the module's own plots are known.
  void setDefaultPlot(const _PlotData& plot);
  void mergeDefaultPlots();

  // Error recording: each appends one record and returns true.
  bool addError(const std::string& text, antlr::RefToken token, const char* key);
  bool addErrorFormat(const std::string& text, antlr::RefToken token, const char* key, const std::string& value);
  bool addErrorFormat(const std::string& text, antlr::RefToken token, const char* key, int value);
  bool addInvalidNameError(const std::string& text, antlr::RefToken token);
  bool addTypeMismatchError(const std::string& text, antlr::RefToken token, int expected, int found);
  std::string moduleCode() const;

  // Compile state.
  int m_nKind = 0;
  std::string m_strName;
  std::string m_strOrgName;
  int m_nReturnType = 0;
  // Holds C names, and entry i belongs to entry i of m_vecParamType. Add to both together, or a
  // look-up gives the wrong type or 0.
  NameList m_vecParamName;
  std::vector<int> m_vecParamType;
  std::vector<std::string> m_vecParamInit;
  std::vector<std::string> m_vecParamValue;
  std::vector<std::string> m_vecParamOrgName;
  std::vector<std::string> m_vecParamPosition;
  NameList m_vecCReserved;
  std::string m_strParamNameTypeStr;
  std::string m_strStmtText;
  std::string m_strParamPositionStr;
  // Also serves as the text quoted in errors, so it must be up to date before a helper such as
  // colourVariable runs.
  std::string m_strExprText;
  // Kept in step with m_vecVarType in the same way as the parameter lists.
  NameList m_vecVarName;
  std::vector<int> m_vecVarType;
  std::vector<std::string> m_vecVarInit;
  NameList m_vecLoopCounter;
  NameList m_vecEntryName;
  bool m_bFuncNameRead = false;
  std::string m_strVarStructName;
  std::string m_strStateStructName;
  std::string m_strBody;
  // From a wide source name to its alias. New numbers come from the map's size, so removing single
  // entries could hand out a number twice.
  std::map<std::string, std::string> m_mapWideAlias;
  // Scratch space shared by several helpers. Each copies its result into a string at once, because
  // the next helper overwrites the buffer; longer text is cut by snprintf.
  char m_szBuf[4096] = {};
  int m_nExprType = 0;
  // From a C name to its series member. The size also numbers the temporaries, so entries are
  // removed only by a full reset.
  std::map<std::string, std::string> m_mapSeries;
  std::map<std::string, int> m_mapSeriesType;
  std::map<std::string, std::string> m_mapFuncInstance;
  // Owns its records: replacing or erasing an entry needs a delete of the old pointer first.
  std::map<std::string, QLCallRecord*> m_mapCallRec;
  std::map<std::string, QLArrayRecord*> m_mapArray;
  // Being a key here is enough to make a name defined, and typeOfName then gives it type 7
  // whatever else it is.
  std::map<std::string, std::string> m_mapDimension;
  // Keyed by plot number. setPlotKind and addBarMember change only entries that are present and
  // report an error for others.
  std::map<int, _PlotData> m_mapPlot;
  std::map<int, _PlotData> m_mapDefaultPlot;
  // Holds the records made by newRecord until copyErrors moves the pointers out.
  ErrorData_vec m_vecError;
  int m_nInstanceSerial = 0;
  int m_nDataNo = 0;
  int m_nExprKind = 0;
  // A set of bits, combined with OR, so a kind once added stays until setAttrSet replaces the
  // whole value.
  int m_nAttrSet = 0;
  int m_nArrayTotal = 0;
  int m_nDepth = 0;
  antlr::RefToken m_lastToken;
  // The target of the assignment being read.
  int m_nTargetType = 0;
  bool m_bTargetIsResult = false;
  bool m_bNextBar = false;
  int m_nNextBarCount = 0;
  std::string m_strCallArg;

  // Shared by all parsers, so resetState does not touch these catalogues and a change for one
  // module is seen by the next.
  static QLFuncCatalog s_mapUserFunc;
  static QLFuncCatalog s_mapBuiltinFunc;

 private:
  bool isUndefinedFunction(const std::string& name, antlr::RefToken closing, const std::string& argsSource);
  std::string userCallText(const std::string& name, const std::string& instance, const std::string& extra);
  static std::string forHeadText(const std::string& v, const std::string& from, const std::string& to, int step,
                                 bool up);
  static int exitSideBits(const std::string& name, bool bothOtherwise);
  static std::string trimSpaces(const std::string& text);
  std::string flatIndex(const QLArrayRecord* rec, const std::vector<std::string>& indexes);
  void checkLiteralIndexes(const QLArrayRecord* rec, const std::vector<std::string>& indexes,
                           const std::vector<int>& kinds, const std::string& quote, bool beyondDims);
  std::string userArgument(int type, const QLArgList& args, size_t i);
  std::string builtinExitCall(const std::vector<int>& entry, const std::string& name, const std::string& detail,
                              const QLArgList& args, antlr::RefToken token);
  struct LfnParams;
  LfnParams lfnParams();
  std::string makeLfnFunc(bool call);
  std::string makeIndFunc(bool call);
  // The body of a module's call as the C text runs it: one copy, or a
  // copy reading its literal offsets unchecked and the body as it is.
  static std::string bodyCopies(const std::string& body);
  std::string makeArraySizes();
  std::string makeVarInits();
  std::string makeIntLocals();
  std::string makeFirstBarInits();
  std::string makeParamSeriesStore(const std::string& name);
  std::string makeVarSeriesStore();
  std::string makeShouldCallList();
  std::string mappedNameComments() const;
  std::string varTypeName() const;
  std::string stateTypeName() const;
  std::string functionPrefix() const;
  void initCReservedWords();
  // The single place where error records are made; the helpers above differ only in the message
  // and the type they pass.
  _ErrorData* newRecord(const std::string& token, antlr::RefToken where, const std::string& message, int type);
  static bool contains(const NameList& list, const std::string& s);
};
