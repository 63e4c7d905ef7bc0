// Price expressions: arithmetic over symbol codes and decimal numbers.
// The parser computes values in its actions; no tree is built. In verify
// mode it collects the distinct symbols, in calculate mode it takes each
// symbol's value from the value list, aligned with the symbol list.
header "pre_include_hpp" {
#include <cstdlib>
#include <string>
#include <vector>

#include "QNExprCalculator.h"
}
options { language="Cpp"; }

class ExprParser extends Parser;
options { k=1; defaultErrorHandler=false; exportVocab=Expr; }
tokens { PLUS; MINUS; MULT; DIV; LPAREN; RPAREN; ID; NUMBER; }
{
public:
  enum { kVerify = 1, kCalculate = 2 };
  std::vector<std::string> symbolList;
  std::vector<double> valueList;
  int mode = kVerify;
  double result = 0.0;

private:
  double symbolValue(const std::string& name) {
    for (size_t i = 0; i < symbolList.size(); ++i) {
      if (symbolList[i] != name) continue;
      if (mode == kVerify) return QNCalcException::kNoValue;
      return i < valueList.size() ? valueList[i] : QNCalcException::kNoValue;
    }
    if (mode == kVerify) symbolList.push_back(name);
    return QNCalcException::kNoValue;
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
  : LPAREN v=expr RPAREN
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
