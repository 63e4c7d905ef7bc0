// Price expressions: arithmetic over symbol codes and decimal numbers.
// The parser computes values in its actions; no tree is built. In verify
// mode it collects the distinct symbols, in calculate mode it takes each
// symbol's value from the value list, aligned with the symbol list.
header "pre_include_hpp" {
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <antlr/RecognitionException.hpp>

#include "QNExprCalculator.h"
}
options { language="Cpp"; }

class ExprParser extends Parser;
options { k=1; defaultErrorHandler=false; exportVocab=Expr; }
tokens { PLUS; MINUS; MULT; DIV; LPAREN; RPAREN; ID; NUMBER; }
{
public:
  enum { kVerify = 1, kCalculate = 2 };
  // Parentheses nest at most this deep: each level is a few frames of
  // the recursive parser, and the stack must hold the deepest text.
  static constexpr int kMaxNesting = 256;
  std::vector<std::string> symbolList;
  std::vector<double> valueList;
  int mode = kVerify;
  double result = 0.0;

private:
  int depth = 0;
  // Position of each symbol in symbolList, so that a text with many
  // symbols is checked in time linear in their number.
  std::unordered_map<std::string, size_t> symbolIndex;

  double symbolValue(const std::string& name) {
    if (symbolIndex.size() != symbolList.size()) {
      symbolIndex.clear();
      for (size_t i = 0; i < symbolList.size(); ++i) symbolIndex.emplace(symbolList[i], i);
    }
    auto found = symbolIndex.find(name);
    if (found == symbolIndex.end()) {
      if (mode == kVerify) {
        symbolIndex.emplace(name, symbolList.size());
        symbolList.push_back(name);
      }
      return QNCalcException::kNoValue;
    }
    if (mode == kVerify) return QNCalcException::kNoValue;
    size_t i = found->second;
    return i < valueList.size() ? valueList[i] : QNCalcException::kNoValue;
  }

  void enterParen() {
    if (++depth > kMaxNesting)
      throw antlr::RecognitionException("parentheses nested deeper than 256 levels", getFilename(), LT(1)->getLine(), LT(1)->getColumn());
  }
}

start { double v; } : v=expr { result = v; } ;

expr returns [double v] { double t; v = 0; }
  : v=term ( PLUS t=term { v += t; } | MINUS t=term { v -= t; } )*
  ;

term returns [double v] { double f; v = 0; }
  : v=factor
    ( MULT f=factor { v *= f; }
    | DIV f=factor
      {
        if (f == 0) {
          if (mode == kCalculate) throw QNCalcException(-2, "Divided by 0");
        } else {
          v /= f;
        }
      }
    )*
  ;

factor returns [double v] { double sign = 1; v = 0; }
  : ( PLUS | MINUS { sign = -1; } )? ( v=atom | v=parenExpr ) { v *= sign; }
  ;

atom returns [double v] { v = 0; }
  : id:ID { v = symbolValue(id->getText()); }
  | n:NUMBER { v = std::atof(n->getText().c_str()); }
  ;

parenExpr returns [double v] { v = 0; }
  : LPAREN { enterParen(); } v=expr RPAREN { --depth; }
  ;

class ExprLexer extends Lexer;
options { k=1; importVocab=Expr; exportVocab=ExprLex; charVocabulary='\3'..'\377'; testLiterals=false; }

PLUS : '+' ;
MINUS : '-' ;
MULT : '*' ;
DIV : '/' ;
LPAREN : '(' ;
RPAREN : ')' ;
ID : ('a'..'z'|'A'..'Z'|'_') ('a'..'z'|'A'..'Z'|'_'|'0'..'9'|'.'|':')* ;
NUMBER : ('0'..'9')+ ('.' ('0'..'9')+)? ;
WS : (' '|'\t'|'\r'|'\n') { $setType(antlr::Token::SKIP); } ;
