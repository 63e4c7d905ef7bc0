// Function catalogue texts: "name=ret, p1, p2" entries, one table per text.
header "post_include_hpp" {
#include <map>
#include <string>
#include <vector>
}

options { language="Cpp"; }

class CFuncInfoParser extends Parser;
options { k=1; exportVocab=FuncInfo; buildAST=false; defaultErrorHandler=false; }
tokens {
    EQUAL; COMMA; CPPCOMMENTS; CPPSCRIPTCOMMENT; SPACE; EndOfLine; NUMERIC;
    START_ID; END_ID; ID; WHITESPACE;
}
{
public:
    std::map<std::string, std::vector<int> > m_mapTable;
}

function_info
    { std::vector<int> types; }
    : ( id:ID { types.clear(); }
        ( EQUAL n1:NUMERIC { types.push_back(atoi(n1->getText().c_str())); }
          ( COMMA n2:NUMERIC { types.push_back(atoi(n2->getText().c_str())); } )*
        )?
        { m_mapTable[id->getText()] = types; }
      )*
    ;

class CFuncInfoLexer extends Lexer;
options {
    k=2; importVocab=FuncInfo; caseSensitive=false; caseSensitiveLiterals=false;
    testLiterals=false; charVocabulary='\u0000'..'\u00FF'; defaultErrorHandler=false;
}

EQUAL : '=' ;
COMMA : ',' ;
CPPCOMMENTS : "//" (~('\r'|'\n'))* EndOfLine { newline(); $setType(antlr::Token::SKIP); } ;
CPPSCRIPTCOMMENT : '#' (~('\r'|'\n'))* EndOfLine { newline(); $setType(antlr::Token::SKIP); } ;
protected SPACE : ' ' | '\t' | '\f' ;
protected EndOfLine : ( options { generateAmbigWarnings=false; } : "\r\n" | '\r' | '\n' ) ;
NUMERIC : ('0'..'9')+ ( '.' ('0'..'9')+ )? ;
protected START_ID : '_' | 'a'..'z' | '\u00b0'..'\u00c8' '\u00a1'..'\u00fe' ;
protected END_ID : START_ID | '0'..'9' ;
ID : START_ID ( END_ID )* ;
WHITESPACE
    : ( SPACE | EndOfLine { newline(); } | '\\' EndOfLine )
      { $setType(antlr::Token::SKIP); }
    ;
