// The formula language: case-insensitive lexer and recursive-descent parser.
// The token numbers are part of the compiler's interface (error texts print
// them), so the vocabulary below lists every token in its fixed order.
header "post_include_hpp" {
#include <memory>
#include <string>
#include "QLParserBase.h"
}

options { language="Cpp"; }

class CQLParser extends Parser("CQLParserBase");
options { k=6; exportVocab=QL; buildAST=false; defaultErrorHandler=false; }
tokens {
    "above"; "and"; "array"; "arrays"; "bar"; "bars"; "below"; "bool";
    "boolref"; "buy"; "contract"; "contracts"; "cross"; "crosses"; "do"; "else";
    "elseif"; "end"; "entry"; "exitlong"; "exitshort"; "for"; "from"; "false";
    "function"; "higher"; "if"; "indicator"; "limit"; "lower"; "makeplotbar"; "market";
    "next"; "not"; "num"; "numref"; "or"; "over"; "parameter"; "parameters";
    "param"; "params"; "point"; "points"; "repeat"; "sell"; "setplotpoint"; "setplottrend";
    "share"; "shares"; "signal"; "str"; "strref"; "stop"; "then"; "this";
    "total"; "true"; "under"; "until"; "var"; "vars"; "variable"; "variables";
    "while"; "black"; "blue"; "cyan"; "green"; "magenta"; "red"; "yellow";
    "white"; "darkblue"; "darkcyan"; "darkgreen"; "darkmagenta"; "darkred"; "darkbrown"; "darkgray";
    "lightgray"; "t_none"; "t_all"; "t_selectarea"; "t_top"; "t_bottom"; "TEXT_NORMAL"; "TEXT_BOLD";
    "TEXT_ITALIC"; "TEXT_BOLDITALIC"; "opennextbar"; "datenextbar"; "timenextbar";
    ASSIGNEQUAL; ATENTRY; COLON; COMMA; SEMICOLON; LPAREN;
    RPAREN; LSQUARE; RSQUARE; EQUAL; EQUALEQUAL; NOTEQUAL;
    NOTEQUALC; LESSTHANOREQUALTO; LESSTHAN; GREATERTHANOREQUALTO; GREATERTHAN; DIVIDE;
    PLUS; MINUS; STAR; WHITESPACE; EndOfLine; CPPSCRIPTCOMMENT;
    EZLANGCOMMENT; COMMENT; STRING_LITERAL; START_ID; END_ID; NUMERIC;
    DUPVALUEID1; DUPVALUEID2; VALUEID; DUPCONDITIONID1; DUPCONDITIONID2; CONDITIONID;
    DUPPLOT1; DUPPLOT2; PLOT; DUPPLOTTEXT1; DUPPLOTTEXT2; PLOTTEXT;
    ID;
}
{
public:
    // Records the token left after the end of the module.
    void checkModuleEnd()
    {
        antlr::RefToken t = LT(1);
        if (!t->getText().empty())
            addError(t->getText(), t, "MCPE_ERRSTR_UNDEFINEDTOKEN");
    }
}

// ---- module forms ---------------------------------------------------------

module_start
    : { resetState(); }
      ( function_module
      | indicator_body
      )
    ;

function_module
    : "function" { m_nKind = 1; }
      id:ID { m_strName = toLowerName(id->getText()); }
      ( SEMICOLON )?
      function_declaration_part
      statement_part
      { checkModuleEnd(); }
    ;

indicator_body
    : { resetState(); m_strName = toLowerName(m_strName); }
      ( indicator_body_unit )*
      { mergeDefaultPlots(); checkModuleEnd(); std::cout << "indicator_body return" << std::endl; }
    ;

signal_body
    : { resetState(); m_strName = toLowerName(m_strName); }
      ( indicator_body_unit )*
      { checkModuleEnd(); }
    ;

indicator_body_unit
    : indicator_declaration_part statement_part
      { std::cout << "indicator_body_unit return" << std::endl; }
    ;

indicator_declaration_part
    : ( variable_declaration | array_declaration )*
      { std::cout << "indicator_declaration_part return" << std::endl; }
    ;

function_declaration_part
    : ( function_parameter_declaration | variable_declaration | array_declaration )*
    ;

statement_part
    { std::string s; }
    : s=statement_list { m_strBody += s; }
    ;

// ---- declarations ---------------------------------------------------------

variable_declaration
    : ( "var" | "vars" | "variable" | "variables" )
      variable_item ( COMMA variable_item )* ( SEMICOLON )?
    ;

variable_item
    { std::string name, init = "0"; antlr::RefToken nt = LT(1); m_nExprType = 1; }
    : name=declared_name
      {
        name = toLowerName(name);
        if (isDefinedName(name)) addError(name, nt, "MCPE_ERRSTR_DEFINEDNAME");
        if (m_nKind == 1 && name == m_strName) addError(name, nt, "MCPE_ERRSTR_INVALIDNAME");
      }
      ( EQUAL init=expression_joined )?
      {
        m_vecVarName.push_back(toCIdentifier(name));
        m_vecVarInit.push_back(init);
        m_vecVarType.push_back(m_nExprType);
      }
    ;

declared_name returns [std::string name]
    : id:ID { name = toLowerName(id->getText()); }
    | v:VALUEID { name = v->getText(); }
    | c:CONDITIONID { name = c->getText(); }
    ;

array_declaration
    : ( "array" | "arrays" ) array_item ( COMMA array_item )* ( SEMICOLON )?
    ;

array_item
    {
        std::string init, lastDim;
        antlr::RefToken last;
        std::unique_ptr<QLArrayRecord> rec;
        long long count = 1;
        bool tooLarge = false;
    }
    : id:ID
      {
        std::string name = toLowerName(id->getText());
        if (isDefinedName(name)) addError(name, id, "MCPE_ERRSTR_DEFINEDNAME");
        if (isBuiltinFunction(name)) addError(name, id, "MCPE_ERRSTR_DEFINEDNAME");
        if (m_nKind == 1 && name == m_strName) addError(name, id, "MCPE_ERRSTR_INVALIDNAME");
        rec.reset(new QLArrayRecord);
        rec->nScope = 1;
        rec->sName = toCIdentifier(name);
        last = id;
      }
      LSQUARE n1:NUMERIC { lastDim = arrayDimension(rec.get(), n1, count, tooLarge); last = n1; }
      ( COMMA n2:NUMERIC { lastDim = arrayDimension(rec.get(), n2, count, tooLarge); last = n2; } )*
      r:RSQUARE { last = r; m_nExprType = 1; }
      ( EQUAL init=constants { last = LT(0); } )?
      { finishArray(rec.release(), init, lastDim, last, count, tooLarge); }
    ;

function_parameter_declaration
    : ( "param" | "params" | "parameter" | "parameters" )
      function_parameter ( COMMA function_parameter )* ( SEMICOLON )?
    ;

function_parameter
    { std::string name; std::unique_ptr<QLArrayRecord> rec; int type = 0; bool typed = false; bool num = true; antlr::RefToken tt; }
    : id:ID
      {
        m_nExprType = 1;
        name = toLowerName(id->getText());
        if (isDefinedName(name)) addError(name, id, "MCPE_ERRSTR_DEFINEDNAME");
        if (name == m_strName) addError(name, id, "MCPE_ERRSTR_INVALIDNAME");
      }
      ( LSQUARE { rec.reset(new QLArrayRecord); rec->nScope = 2; rec->sName = name; }
        d1:ID { addDimensionName(rec.get(), d1, name); }
        ( COMMA d2:ID { addDimensionName(rec.get(), d2, name); } )*
        RSQUARE { m_nExprType = 1; }
      )?
      ( COLON { tt = LT(1); } parameter_type_word { type = parameterTypeCode(tt); typed = true; num = type == 1; }
        {
          if (isSeriesName(name)) addError(QLC::typeCName(type), tt, "MCPE_ERRSTR_INVALIDTYPE");
          if (rec) {
            rec->nDimension = static_cast<int>(rec->vecDims.size());
            rec->nElementType = type;
            delete m_mapArray[name];
            m_mapArray[name] = rec.release();
            m_nExprType = QLC::arrayTypeOf(type, static_cast<int>(m_mapArray[name]->vecDims.size()));
          } else {
            m_nExprType = type;
          }
        }
      )?
      {
        m_vecParamName.push_back(toCIdentifier(name));
        m_vecParamInit.push_back(num || !typed ? "0" : "");
        m_vecParamType.push_back(m_nExprType);
        m_vecParamOrgName.push_back(id->getText());
      }
    ;

parameter_type_word
    : "num" | "str" | "bool" | "numref" | "strref" | "boolref"
    ;

// ---- literals ---------------------------------------------------------------

constants returns [std::string s]
    : ( p:PLUS | m:MINUS ) sn:NUMERIC
      {
        s = (p ? "+" : "-") + trimNumberText(sn->getText());
        m_nExprType = 1; m_strExprText = s; m_strStmtText += s;
      }
    | n:NUMERIC
      {
        s = trimNumberText(n->getText());
        m_nExprType = 1; m_strExprText = n->getText(); m_strStmtText += s;
      }
      ( ( "point" | "points" ) { s += " * q2_point(env, 0) "; } )?
    | str:STRING_LITERAL
      {
        s = " q2_str_new(env, " + escapeBackslash(str->getText()) + ") ";
        m_nExprType = 3; m_strExprText = str->getText(); m_strStmtText += str->getText();
      }
    | t:"true" { s = "Q2_TRUE"; m_nExprType = 5; m_strExprText = t->getText(); m_strStmtText += t->getText(); }
    | f:"false" { s = "Q2_FALSE"; m_nExprType = 5; m_strExprText = f->getText(); m_strStmtText += f->getText(); }
    | s=colour_constant
    ;

colour_constant returns [std::string s]
    { antlr::RefToken t = LT(1); }
    : ( "black" | "blue" | "cyan" | "green" | "magenta" | "red" | "yellow" | "white"
      | "darkblue" | "darkcyan" | "darkgreen" | "darkmagenta" | "darkred" | "darkbrown"
      | "darkgray" | "lightgray" )
      {
        s = "QNCOLOR_" + upperAscii(t->getText());
        m_nExprType = 1; m_strExprText = s; m_strStmtText += t->getText();
      }
    ;

// ---- expressions ------------------------------------------------------------

expression_joined returns [std::string s]
    { std::string r, src; int leftType; antlr::RefToken op; std::cout << "expression_joined" << std::endl; }
    : s=relational_expression { leftType = m_nExprType; src = m_strExprText; }
      ( { op = LT(1); } ( "and" | "or" ) r=relational_expression
        {
          bool isAnd = op->getType() == LITERAL_and;
          if (leftType != 5) addTypeMismatchError(s, LT(0), 5, leftType);
          else if (m_nExprType != 5) addTypeMismatchError(r, LT(0), 5, m_nExprType);
          else { s += (isAnd ? " & " : " | ") + r; }
          m_nExprType = 5; leftType = 5;
          src += std::string(isAnd ? " and" : " or") + " " + m_strExprText;
        }
      )*
      { m_strExprText = src; std::cout << "return expression_joined" << std::endl; }
    ;

relational_expression returns [std::string s]
    { std::string r, src, op; int leftType; }
    : s=additive_expression { leftType = m_nExprType; src = m_strExprText; }
      ( op=relational_operator r=additive_expression
        {
          s = "(" + s + " " + op + " " + r + ")";
          (void)leftType;
          m_nExprType = 5;
          src += " " + op + " " + m_strExprText;
          m_strExprText = src;
        }
      )?
    ;

relational_operator returns [std::string op]
    : EQUAL { op = "=="; } | EQUALEQUAL { op = "=="; } | NOTEQUAL { op = "!="; } | NOTEQUALC { op = "!="; }
    | LESSTHAN { op = "<"; } | LESSTHANOREQUALTO { op = "<="; }
    | GREATERTHAN { op = ">"; } | GREATERTHANOREQUALTO { op = ">="; }
    ;

additive_expression returns [std::string s]
    { std::string r, src; }
    : s=multiplicative_expression { src = m_strExprText; }
      ( ( PLUS r=multiplicative_expression { s = s + " + " + r; src += " + " + m_strExprText; }
        | MINUS r=multiplicative_expression { s = s + " - " + r; src += " - " + m_strExprText; }
        )
        { m_strExprText = src; }
      )*
    ;

multiplicative_expression returns [std::string s]
    { std::string r, src; }
    : s=unary_expression { src = m_strExprText; }
      ( ( STAR r=unary_expression { s = s + " * " + r; src += " * " + m_strExprText; }
        | DIVIDE r=unary_expression { s = s + " / " + r; src += " / " + m_strExprText; }
        )
        { m_strExprText = src; }
      )*
    ;

unary_expression returns [std::string s]
    : MINUS s=unary_expression { s = "-" + s; m_strExprText = "-" + m_strExprText; }
    | PLUS s=unary_expression
    | "not" s=unary_expression { s = "!(" + s + ")"; m_nExprType = 5; m_strExprText = "not " + m_strExprText; }
    | s=primary_expression
    ;

primary_expression returns [std::string s]
    : n:NUMERIC
      { s = trimNumberText(n->getText()); m_nExprType = 1; m_nExprKind = 0;
        m_strExprText = n->getText(); m_strStmtText += s; }
    | str:STRING_LITERAL
      { s = " q2_str_new(env, " + escapeBackslash(str->getText()) + ") "; m_nExprType = 3;
        m_strExprText = str->getText(); m_strStmtText += str->getText(); }
    | t:"true" { s = "Q2_TRUE"; m_nExprType = 5; m_nExprKind = 0; m_strExprText = t->getText(); }
    | f:"false" { s = "Q2_FALSE"; m_nExprType = 5; m_nExprKind = 0; m_strExprText = f->getText(); }
    | s=colour_constant
    | LPAREN s=expression_joined RPAREN { s = "(" + s + ")"; m_strExprText = "(" + m_strExprText + ")"; }
    | s=identifier
    ;

identifier returns [std::string s]
    { antlr::RefToken t = LT(1); }
    : ( ID | VALUEID | CONDITIONID )
      {
        std::string name = toLowerName(t->getText());
        m_strExprText = t->getText();
        m_strStmtText += t->getText();
        s = getVarRef(name);
        m_nExprType = typeOfName(name);
        m_nExprKind = 1;
        if (s.empty() && m_nKind == 1 && cNameOf(name) == m_strName) s = cNameOf(name);
        if (s.empty()) {
          if (hasDoubleByteSpace(name)) addError(t->getText(), t, "MCPE_ERRSTR_PLSPACE");
          addError(t->getText(), t, "MCPE_ERRSTR_UNDEFINEDVAR");
          s = cNameOf(name);
        }
      }
    ;

// ---- statements -------------------------------------------------------------

statement_list returns [std::string s]
    { std::string one; }
    : ( options { greedy=true; } : one=statement { s += one; } )+
    ;

statement returns [std::string s]
    { m_strStmtText.clear(); }
    : ( s=block_statement
      | s=inline_c_statement
      | s=assignment_statement { if (!s.empty()) s += ";\r\n"; }
      )
      ( options { greedy=true; } : SEMICOLON )?
    ;

block_statement returns [std::string s]
    { std::string body; }
    : "do" body=statement_list "end" { s = "{\r\n" + body + "}\r\n"; }
    ;

inline_c_statement returns [std::string s]
    : c:CPPSCRIPTCOMMENT
      {
        std::string text = c->getText();
        s = (text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string()) + "\r\n";
      }
    ;

assignment_statement returns [std::string s]
    { std::string target, value; antlr::RefToken t = LT(1); m_strExprText.clear(); m_strStmtText.clear(); }
    : target=identifier EQUAL value=expression_joined
      { s = target + " = " + value; }
    ;

// ---- lexer --------------------------------------------------------------------

class CQLLexer extends Lexer;
options {
    k=2; importVocab=QL; caseSensitive=false; caseSensitiveLiterals=false;
    testLiterals=false; charVocabulary='\u0000'..'\u00FF'; defaultErrorHandler=false;
}
{
public:
    // Only A-Z fold: bytes above 0x7F are Shift-JIS text whatever the locale.
    int toLower(int c) const { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }
private:
    // Words dropped wherever they stand as a name.
    static bool isSkipWord(const std::string& text)
    {
        static const char* const words[] = { "a", "an", "at", "by", "does", "is", "of", "on", "than", "the", "was" };
        std::string lower(text);
        for (size_t i = 0; i < lower.size(); ++i)
            if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
        for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i)
            if (lower == words[i]) return true;
        return false;
    }
}

ASSIGNEQUAL : ":=" ;
COLON : ':' ;
COMMA : ',' ;
SEMICOLON : ';' ;
LPAREN : '(' ;
RPAREN : ')' ;
LSQUARE : '[' ;
RSQUARE : ']' ;
EQUAL : '=' ;
EQUALEQUAL : "==" ;
NOTEQUAL : "<>" ;
NOTEQUALC : "!=" ;
LESSTHANOREQUALTO : "<=" ;
LESSTHAN : '<' ;
GREATERTHANOREQUALTO : ">=" ;
GREATERTHAN : '>' ;
DIVIDE : '/' ;
PLUS : '+' ;
MINUS : '-' ;
STAR : '*' ;

WHITESPACE
    : ( ' ' | '\t' | '\f' | EndOfLine { newline(); } | '\\' EndOfLine )
      { $setType(antlr::Token::SKIP); }
    ;

protected EndOfLine
    : ( options { generateAmbigWarnings=false; } : "\r\n" | '\r' | '\n' )
    ;

CPPSCRIPTCOMMENT
    : '#' ( ~('\r'|'\n') )* EndOfLine { newline(); }
    ;

EZLANGCOMMENT
    : '{'
      ( options { generateAmbigWarnings=false; greedy=true; }
      : '\u00b0'..'\u00c8' '\u00a1'..'\u00fe'
      | ('\u0081'..'\u009f'|'\u00e0'..'\u00ef') ('\u0040'..'\u007e'|'\u0080'..'\u00fc')
      | EndOfLine { newline(); }
      | ~('}'|'\r'|'\n')
      )*
      '}'
      { $setType(antlr::Token::SKIP); }
    ;

COMMENT
    : "--" ( ~('\r'|'\n') )* EndOfLine { newline(); $setType(antlr::Token::SKIP); }
    ;

STRING_LITERAL
    : '"' ( options { greedy=true; } : "\"\"" | ~'"' )* '"'
    ;

NUMERIC
    : ('0'..'9')+ ( '.' ('0'..'9')+ )?
    ;

protected START_ID
    : '_'
    | 'a'..'z'
    | ('\u0081'..'\u009f'|'\u00e0'..'\u00ef') ('\u0040'..'\u007e'|'\u0080'..'\u00fc')
    | '\u00b0'..'\u00c8' '\u00a1'..'\u00fe'
    ;

protected END_ID
    : '0'..'9'
    | START_ID
    ;

// Names, keywords and the numbered names value/condition/plot/plottext:
// the alternatives are tried in this order.
ID
    : ( "condition" '1'..'9' '0'..'9' END_ID ) => "condition" '1'..'9' '0'..'9' (END_ID)+
      { $setType(testLiteralsTable(ID)); }
    | ( "condition" '1'..'9' START_ID ) => "condition" '1'..'9' START_ID (END_ID)*
      { $setType(testLiteralsTable(ID)); }
    | ( "plottext" '1'..'9' '0'..'9' END_ID ) => "plottext" '1'..'9' '0'..'9' (END_ID)+
      { $setType(testLiteralsTable(ID)); }
    | ( "condition" '0'..'9' ) => "condition" '0'..'9' ( options { greedy=true; } : '0'..'9' )?
      { $setType(CONDITIONID); }
    | ( "plottext" '1'..'9' START_ID ) => "plottext" '1'..'9' START_ID (END_ID)*
      { $setType(testLiteralsTable(ID)); }
    | ( "plottext" '1'..'9' ) => "plottext" '1'..'9' ( options { greedy=true; } : '0'..'9' )?
      { $setType(PLOTTEXT); }
    | ( "value" '1'..'9' '0'..'9' END_ID ) => "value" '1'..'9' '0'..'9' (END_ID)+
      { $setType(testLiteralsTable(ID)); }
    | ( "value" '1'..'9' START_ID ) => "value" '1'..'9' START_ID (END_ID)*
      { $setType(testLiteralsTable(ID)); }
    | ( "plot" '1'..'9' '0'..'9' END_ID ) => "plot" '1'..'9' '0'..'9' (END_ID)+
      { $setType(testLiteralsTable(ID)); }
    | ( "value" '0'..'9' ) => "value" '0'..'9' ( options { greedy=true; } : '0'..'9' )?
      { $setType(VALUEID); }
    | ( "plot" '1'..'9' START_ID ) => "plot" '1'..'9' START_ID (END_ID)*
      { $setType(testLiteralsTable(ID)); }
    | ( "atref" ) => "atref"
      { $setType(ATENTRY); }
    | ( "plot" '1'..'9' ) => "plot" '1'..'9' ( options { greedy=true; } : '0'..'9' )?
      { $setType(PLOT); }
    | START_ID ( options { greedy=true; } : END_ID )*
      {
        if (isSkipWord($getText)) $setType(antlr::Token::SKIP);
        else $setType(testLiteralsTable(ID));
      }
    ;
