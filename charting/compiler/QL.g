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
    : ( indicator_parameter_declaration | variable_declaration | array_declaration )*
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
      ( EQUAL init=constants { last = lastToken(); } )?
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
    { std::string r, src; int leftType = 0; bool isAnd = false; DepthGuard guard(this); std::cout << "expression_joined" << std::endl; }
    : s=relational_expression { leftType = m_nExprType; src = m_strExprText; }
      ( ( "and" { isAnd = true; } | "or" { isAnd = false; } )
        r=relational_expression
        {
          if (leftType != 5) addTypeMismatchError(s, lastToken(), 5, leftType);
          else if (m_nExprType != 5) addTypeMismatchError(r, lastToken(), 5, m_nExprType);
          else { s += (isAnd ? " & " : " | ") + r; m_nExprType = 5; }
          src += std::string(isAnd ? " and" : " or") + " " + m_strExprText;
        }
      )*
      { m_strExprText = src; std::cout << "return expression_joined" << std::endl; }
    ;

relational_expression returns [std::string s]
    { std::string r, op, sc, sl, j; int tl = 0; m_nExprKind = 5; }
    : s=additive_expression { tl = m_nExprType; sl = m_strExprText; j = sl; }
      ( ( e1:EQUALEQUAL { op = e1->getText(); sc = "Q2_STR_EQ"; }
        | NOTEQUAL { op = " != "; sc = "Q2_STR_NE"; }
        | e2:NOTEQUALC { op = e2->getText(); sc = "Q2_STR_NE"; }
        | LESSTHANOREQUALTO { op = "<="; sc = "Q2_STR_LE"; }
        | LESSTHAN { op = "<"; sc = "Q2_STR_LT"; }
        | GREATERTHANOREQUALTO { op = ">="; sc = "Q2_STR_GE"; }
        | GREATERTHAN { op = ">"; sc = "Q2_STR_GT"; }
        | op=cross_operator
        )
        { j += " " + op; }
        r=additive_expression
        {
          j += " " + m_strExprText;
          s = comparisonText(s, tl, sl, op, sc, r, m_nExprType, m_strExprText);
          m_nExprType = 5;
          m_strExprText = j;
        }
      )?
    ;

cross_operator returns [std::string name]
    { antlr::RefToken c = LT(1); }
    : ( "cross" | "crosses" ) { m_strStmtText += c->getText() + " "; }
      ( d1:"above" { name = "crossover"; m_strStmtText += d1->getText() + " "; }
      | d2:"over" { name = "crossover"; m_strStmtText += d2->getText() + " "; }
      | d3:"below" { name = "crossunder"; m_strStmtText += d3->getText() + " "; }
      | d4:"under" { name = "crossunder"; m_strStmtText += d4->getText() + " "; }
      )
      { m_strExprText = name; }
    ;

additive_expression returns [std::string s]
    { std::string r, j, concat, op; int t1 = 0; }
    : ( options { greedy=true; } : p1:PLUS { s = p1->getText(); j = s; } | m1:MINUS { s = m1->getText(); j = s; } )?
      r=multiplicative_expression
      {
        s += r; j += m_strExprText; t1 = m_nExprType;
        if (t1 == 3) concat = r;
      }
      ( options { greedy=true; } :
        ( p2:PLUS { op = p2->getText(); } | m2:MINUS { op = m2->getText(); } )
        r=multiplicative_expression
        {
          int tr = m_nExprType;
          if (tr == 3) {
            if (t1 != 3) addTypeMismatchError(m_strExprText, lastToken(), t1, tr);
            concat = "q2_str_concat(env, " + concat + ", " + r + ")";
            s = concat;
          } else if (tr == 5 || t1 == 5) {
            addTypeMismatchError(m_strExprText, lastToken(), 1, 5);
          } else {
            s += " " + op + " " + r;
          }
          m_nExprKind = 5;
          j += " " + op + " " + m_strExprText;
        }
      )*
      { m_nExprType = t1; m_strExprText = j; }
    ;

multiplicative_expression returns [std::string s]
    { std::string r, j, op; int t = 0; }
    : s=primary_expression { j = m_strExprText; t = m_nExprType; }
      ( ( st:STAR { op = st->getText(); } | dv:DIVIDE { op = dv->getText(); } )
        { j += op; }
        r=primary_expression
        {
          s = productText(s, op, r, m_nExprKind, m_nExprType, m_strExprText);
          j += m_strExprText;
          t = 1;
          m_nExprKind = 5;
        }
      )*
      { m_nExprType = t; m_strExprText = j; }
    ;

primary_expression returns [std::string s]
    { std::string name, src; DepthGuard guard(this); m_nExprType = 0; }
    : s=constants { m_nExprKind = m_nExprType == 3 ? 1 : 0; }
    | "not" s=primary_expression
      {
        s = "!" + s;
        m_strExprText = "!" + m_strExprText;
        if (m_nExprType != 5) addTypeMismatchError(m_strExprText, lastToken(), 5, m_nExprType);
      }
    | s=parenthesized_expression { m_nExprKind = 5; }
    | s=next_bar_value { m_nExprKind = 5; }
    | s=plot_expression
    | s=plottext_expression
    | s=drawing_statement { m_nExprKind = 4; }
    | ( ( ID | VALUEID | CONDITIONID ) LSQUARE ) => s=indexed_reference { m_nExprKind = 3; }
    | ( ( ID | VALUEID | CONDITIONID ) LPAREN ) => s=function_call { m_nExprKind = 4; }
    | name=identifier { m_nExprKind = 2; s = bareName(name); }
    ;

next_bar_value returns [std::string s]
    { antlr::RefToken t = LT(1); }
    : ( "opennextbar" { s = "q2_open_nextbar(env)"; }
      | "datenextbar" { s = "q2_date_nextbar(env)"; }
      | "timenextbar" { s = "q2_time_nextbar(env)"; }
      )
      {
        m_nExprType = 1;
        m_strExprText = t->getText();
        m_bNextBar = true;
        ++m_nNextBarCount;
      }
    ;

parenthesized_expression returns [std::string s]
    { std::string e, idx; int t = 0; m_nExprType = 0; }
    : LPAREN e=expression_joined RPAREN { t = m_nExprType; s = "(" + e + ")"; }
      ( LSQUARE idx=relational_expression RSQUARE
        {
          if (m_nExprType != 1) addError(e, lastToken(), "MCPE_ERRSTR_INVALIDTYPE");
          std::string q = newSeriesTemp(t);
          s = "( V(" + q + ") = (" + e + ") , VNF(" + q + ", " + idx + "))";
          m_nExprType = t;
        }
      )?
      ( ( "point" | "points" ) { s += " * q2_point(env, 0) "; } )?
    ;

identifier returns [std::string name]
    { antlr::RefToken t = LT(1); }
    : ( ID | VALUEID | CONDITIONID )
      {
        m_strStmtText += t->getText() + " ";
        m_strExprText = " " + t->getText();
        name = toLowerName(t->getText());
        if (t->getType() != ID && getVarRef(name).empty()) {
          m_vecVarName.push_back(toCIdentifier(name));
          m_vecVarInit.push_back("0");
          m_vecVarType.push_back(t->getType() == VALUEID ? 1 : 5);
        }
      }
    ;

indexed_reference returns [std::string s]
    { std::string name, first, idx, src; std::vector<std::string> indexes; std::vector<int> kinds, types;
      antlr::RefToken t; }
    : name=identifier { src = m_strExprText; beginIndexedReference(name); }
      LSQUARE { src += "["; }
      first=additive_expression
      {
        src += m_strExprText;
        indexes.push_back(first); kinds.push_back(m_nExprKind); types.push_back(m_nExprType);
        if (m_nKind == 1 && cNameOf(name) == m_strName && first == "0")
          addError(src, lastToken(), "MCPE_ERRSTR_RETURNINDEX0");
      }
      ( COMMA { src += ","; } idx=additive_expression
        {
          src += m_strExprText;
          indexes.push_back(idx); kinds.push_back(m_nExprKind); types.push_back(m_nExprType);
          if (!arrayRecordOf(name) || isFunctionResult(name)) addError(src, lastToken(), "MCPE_ERRSTR_NOTALLOWEDINDEX");
          else if (m_nExprType != 1) addError(src, lastToken(), "MCPE_ERRSTR_INVALIDTYPE");
        }
      )*
      RSQUARE
      {
        src += "]";
        s = finishIndexedReference(name, indexes, kinds, src);
        m_strExprText = src;
      }
    ;

function_call returns [std::string s]
    { std::string name, src, index, argsSrc; QLArgList args; antlr::RefToken nameToken = LT(1); bool indexed = false; }
    : name=identifier { src = m_strExprText; m_strCallArg = "0"; }
      LPAREN args=parameter_list rp:RPAREN { argsSrc = m_strExprText; src += "(" + m_strExprText + ")"; }
      ( LSQUARE { src += "["; indexed = true; }
        ( ( NUMERIC RSQUARE ) => n:NUMERIC { m_strCallArg = trimNumberText(n->getText()); src += n->getText(); }
        | index=additive_expression { m_strCallArg = index; src += m_strExprText; }
        )
        RSQUARE { src += "]"; }
      )?
      {
        s = finishFunctionCall(name, nameToken, rp, argsSrc, args, indexed);
        m_strExprText = src;
      }
    ;

parameter_list returns [QLArgList args]
    { std::string c, joined; antlr::RefToken first = LT(1); bool any = false; }
    : ( c=expression_joined { any = true; addArgument(args, c, first, joined); }
        ( COMMA { first = LT(1); } c=expression_joined { addArgument(args, c, first, joined); } )*
      )?
      {
        if (any) {
          m_strExprText = joined;
          std::cout << "return parameter_list" << std::endl;
        } else {
          std::cout << "parameter_list" << std::endl;
          m_strExprText.clear();
        }
      }
    ;

// ---- indicator parameters and input expressions -----------------------------

indicator_parameter_declaration
    : ( "param" | "params" | "parameter" | "parameters" )
      indicator_parameter ( COMMA indicator_parameter )* ( SEMICOLON )?
      {
        antlr::RefToken t = lastToken();
        std::cout << "==>(" << t->getText() << ")" << t->getLine() << " : " << t->getColumn()
                  << " indicator_parameter_declaration return" << std::endl;
      }
    ;

indicator_parameter
    { std::string init; antlr::RefToken first; }
    : id:ID EQUAL { m_strStmtText.clear(); first = LT(1); }
      init=iexpression_joined
      { addIndicatorParameter(id, init, first); std::cout << "indicator_parameter return" << std::endl; }
    ;

iexpression_joined returns [std::string s]
    { std::string r, src; bool isAnd = false; DepthGuard guard(this); std::cout << "iexpression_joined" << std::endl; }
    : s=iexpression_relational { src = m_strExprText; }
      ( ( "and" { isAnd = true; } | "or" { isAnd = false; } )
        { m_strStmtText += isAnd ? " and " : " or "; }
        r=iexpression_relational
        {
          s += std::string(" ") + (isAnd ? " && " : " || ") + " " + r;
          src += std::string(isAnd ? " and " : " or ") + m_strExprText;
          m_nExprType = 5;
        }
      )*
      { m_strExprText = src; std::cout << "return iexpression_joined" << std::endl; }
    ;

iexpression_relational returns [std::string s]
    { std::string r, op, sc, j; int tl = 0; bool cross = false; m_nExprKind = 5; }
    : s=iexpression_additive { tl = m_nExprType; j = m_strExprText; }
      ( ( e1:EQUALEQUAL { op = e1->getText(); sc = "Q2_STR_EQ"; }
        | NOTEQUAL { op = " != "; sc = "Q2_STR_NE"; }
        | e2:NOTEQUALC { op = e2->getText(); sc = "Q2_STR_NE"; }
        | LESSTHANOREQUALTO { op = "<="; sc = "Q2_STR_LE"; }
        | LESSTHAN { op = "<"; sc = "Q2_STR_LT"; }
        | GREATERTHANOREQUALTO { op = ">="; sc = "Q2_STR_GE"; }
        | GREATERTHAN { op = ">"; sc = "Q2_STR_GT"; }
        | op=cross_operator { cross = true; }
        )
        { j += " " + op; if (!cross) m_strStmtText += op + " "; }
        r=iexpression_additive
        {
          j += " " + m_strExprText;
          s = inputComparisonText(s, tl, op, sc, r, m_nExprType);
          m_nExprType = 5;
          m_strExprText = j;
        }
      | { s += "  "; }
      )
    ;

iexpression_additive returns [std::string s]
    { std::string r, j, concat, op; int t1 = 0; }
    : ( options { greedy=true; } :
        p1:PLUS { s = p1->getText(); j = s; m_strStmtText += s; }
      | m1:MINUS { s = m1->getText(); j = s; m_strStmtText += s; }
      )?
      r=iexpression_multiplicative
      {
        s += r; j += m_strExprText; t1 = m_nExprType;
        if (t1 == 3) concat = r;
      }
      ( options { greedy=true; } :
        ( p2:PLUS { op = p2->getText(); } | m2:MINUS { op = m2->getText(); } )
        { m_strStmtText += op + " "; }
        r=iexpression_multiplicative
        {
          if (m_nExprType == 3) {
            if (t1 != 3) addInvalidNameError(r, lastToken());
            concat = "q2_str_concat(env, " + concat + ", " + r + ")";
            s = concat;
          } else {
            s += " " + op + " " + r;
          }
          m_nExprKind = 5;
          j += " " + op + " " + m_strExprText;
        }
      )*
      { m_nExprType = t1; m_strExprText = j; }
    ;

iexpression_multiplicative returns [std::string s]
    { std::string r, j, op; int t = 0; }
    : s=iexpression_primary { j = m_strExprText; t = m_nExprType; }
      ( ( st:STAR { op = st->getText(); } | dv:DIVIDE { op = dv->getText(); } )
        { j += op; m_strStmtText += op + " "; }
        r=iexpression_primary
        {
          s = productText(s, op, r, m_nExprKind, m_nExprType, m_strExprText);
          j += m_strExprText;
          t = 1;
          m_nExprKind = 5;
        }
      )*
      { m_nExprType = t; m_strExprText = j; }
    ;

iexpression_primary returns [std::string s]
    { DepthGuard guard(this); m_nExprType = 0; }
    : s=constants { m_nExprKind = m_nExprType == 3 ? 1 : 0; }
    | "not" { m_strStmtText += "not "; } s=iexpression_primary
      {
        if (m_nExprType != 5) addTypeMismatchError(s, lastToken(), 5, m_nExprType);
        s = "!" + s;
        m_strExprText = " not " + m_strExprText;
      }
    | s=iexpression_parenthesized
    | ( ( ID | VALUEID | CONDITIONID ) LSQUARE ) => s=indexed_reference { m_nExprKind = 3; }
    | ( ( ID | VALUEID | CONDITIONID ) LPAREN ) => s=iexpression_call
    | s=iexpression_name
    ;

iexpression_parenthesized returns [std::string s]
    { std::string inner, src, idx; int t = 0; m_nExprType = 0; }
    : LPAREN { m_strStmtText += "( "; } inner=iexpression_relational RPAREN
      {
        m_strStmtText += ") ";
        t = m_nExprType;
        s = "(" + inner + ")";
        src = "(" + m_strExprText + ")";
      }
      ( LSQUARE { m_strStmtText += "["; }
        ( n:NUMERIC { idx = trimNumberText(n->getText()); m_strStmtText += idx; }
        | idx=identifier { idx = inputIndexName(idx); }
        )
        RSQUARE
        {
          m_strStmtText += "] ";
          std::string q = newSeriesTemp(t);
          s = "( V(" + q + ") = (" + inner + ") , VNF(" + q + ", " + idx + "))";
          src += "[" + idx + "]";
        }
      )?
      { m_nExprType = t; m_strExprText = src; }
    ;

iexpression_name returns [std::string s]
    : id:ID { s = inputName(id); }
    ;

iexpression_call returns [std::string s]
    { std::string name, src, index, argsSrc; QLArgList args; antlr::RefToken nameToken = LT(1); bool indexed = false; }
    : name=identifier { src = m_strExprText; m_strCallArg = "0"; }
      LPAREN { m_strStmtText += "("; } args=iparameter_list rp:RPAREN
      { m_strStmtText += ")"; argsSrc = m_strExprText; src += "(" + m_strExprText + ")"; }
      ( LSQUARE { m_strStmtText += "["; } index=iexpression_additive RSQUARE
        { m_strStmtText += "]"; m_strCallArg = index; src += "[" + m_strExprText + "]"; indexed = true; }
      )?
      {
        s = finishInputCall(name, nameToken, rp, argsSrc, args, indexed);
        m_strExprText = src;
      }
    ;

iparameter_list returns [QLArgList args]
    { std::string c, joined; antlr::RefToken first = LT(1); bool any = false; }
    : ( c=iparameter { any = true; addArgument(args, c, first, joined); }
        ( COMMA { m_strStmtText += ", "; first = LT(1); } c=iparameter { addArgument(args, c, first, joined, ", "); } )*
      )?
      {
        if (any) {
          m_strExprText = joined;
          std::cout << "return iparameter_list" << std::endl;
        } else {
          std::cout << "iparameter_list" << std::endl;
          m_strExprText.clear();
        }
      }
    ;

iparameter returns [std::string s]
    : s=iexpression_joined
    ;

// ---- plots and drawing --------------------------------------------------------

plot_name returns [_PlotData rec]
    { antlr::RefToken t = LT(1); std::string idx; }
    : PLOT
      {
        rec.sGroupName = rec.sName = t->getText();
        rec.sNumber = t->getText().substr(4);
        rec.sOffset = "0";
      }
      ( LSQUARE
        ( ( NUMERIC RSQUARE ) => n:NUMERIC { rec.sOffset = trimNumberText(n->getText()); }
        | idx=additive_expression { rec.sOffset = idx; }
        )
        RSQUARE { m_strCallArg = rec.sOffset; }
      )?
      { m_strExprText = t->getText(); }
    ;

plot_expression returns [std::string s]
    {
        antlr::RefToken t = LT(1);
        _PlotData rec;
        std::string value, valueSrc, literal, color = "Q2_DEF_COL", width = "Q2_DEF_WIDTH", bg = "Q2_DEF_COL";
        bool named = false;
    }
    : { if (m_nKind != 2) addError(t->getText(), t, "MCPE_ERRSTR_INDICATORONLY"); }
      rec=plot_name
      { s = "q2_get_plot(env, " + rec.sNumber + ", " + rec.sOffset + ")"; m_nExprType = 1; m_nExprKind = 5; }
      ( options { generateAmbigWarnings=false; } :
        LPAREN { valueSrc = m_strExprText; }
        ( value=trend_constant | value=relational_expression { valueSrc = m_strExprText; } )
        ( COMMA lit:STRING_LITERAL
          {
            named = true;
            literal = lit->getText();
            rec.sName = rec.sGroupName = literal.size() >= 2 ? literal.substr(1, literal.size() - 2) : std::string();
          }
          ( COMMA color=color_argument
            ( COMMA width=plot_width ( COMMA bg=color_argument )? )?
          )?
        )?
        RPAREN
        {
          rec.sValue = value;
          rec.sWidth = width;
          s = "q2_plot(env, " + rec.sNumber + ", " + rec.sOffset + ", " + value + ", \"" + rec.sName + "\", " + color +
              ", " + width + ", " + bg + ")";
          m_nExprKind = 4;
          m_mapPlot.emplace(atoi(rec.sNumber.c_str()), rec);
          m_strExprText = "(" + valueSrc + (named ? "," + literal : std::string()) + ")";
        }
      | { m_strExprText.clear(); }
      )
    ;

plot_width returns [std::string s]
    : { (LA(1) == PLUS || LA(1) == MINUS || LA(1) == NUMERIC) && (LA(2) == NUMERIC || LA(2) == COMMA || LA(2) == RPAREN) }?
      ( PLUS | MINUS { s = "-"; } )? n:NUMERIC { s += n->getText(); }
    | s=trend_constant
    | s=additive_expression
    ;

plottext_expression returns [std::string s]
    {
        antlr::RefToken t = LT(1);
        _PlotData rec;
        std::string text, textSrc, literal, color = "Q2_DEF_COL", style = "Q2_DEF_WIDTH", bg = "Q2_DEF_COL";
        bool named = false;
    }
    : { if (m_nKind != 2) addError(t->getText(), t, "MCPE_ERRSTR_INDICATORONLY"); }
      PLOTTEXT
      {
        rec.sGroupName = rec.sName = t->getText();
        rec.sNumber = t->getText().substr(8);
      }
      ( options { generateAmbigWarnings=false; } :
        LPAREN text=relational_expression
        {
          if (m_nExprType != 3) addTypeMismatchError(text, lastToken(), 3, m_nExprType);
          rec.sValue = text;
          textSrc = m_strExprText;
        }
        ( COMMA lit:STRING_LITERAL
          {
            named = true;
            literal = lit->getText();
            rec.sName = rec.sGroupName = literal.size() >= 2 ? literal.substr(1, literal.size() - 2) : std::string();
          }
          ( COMMA color=color_argument
            ( COMMA style=text_style_argument ( COMMA bg=color_argument )? )?
          )?
        )?
        RPAREN
        {
          s = "q2_plottext(env, " + rec.sNumber + ", " + text + ", \"" + rec.sName + "\", " + color + ", " + style + ", " +
              bg + ")";
          m_nExprKind = 4;
          rec.sWidth = style;
          setDefaultPlot(rec);
          m_strExprText = "(" + textSrc + (named ? "," + literal : std::string()) + ")";
        }
      | { m_strExprText.clear(); }
      )
    ;

text_style_argument returns [std::string s]
    : s=text_style
    | ( PLUS | MINUS { s = "-"; } )? n:NUMERIC { s += n->getText(); }
    ;

color_argument returns [std::string s]
    { std::string name; }
    : s=colour_constant
    | n:NUMERIC { s = colourByNumber(n); }
    | name=identifier { s = colourVariable(name); }
    ;

trend_constant returns [std::string s]
    { antlr::RefToken t = LT(1); }
    : ( "t_none" { s = "Q2_TREND_NONE"; }
      | "t_all" { s = "Q2_TREND_ALL"; }
      | "t_selectarea" { s = "Q2_TREND_SELECTAREA"; }
      | "t_top" { s = "Q2_TREND_TOP"; }
      | "t_bottom" { s = "Q2_TREND_BOTTOM"; }
      )
      { m_strStmtText += t->getText(); }
    ;

text_style returns [std::string s]
    { antlr::RefToken t = LT(1); }
    : ( "TEXT_NORMAL" { s = "0"; }
      | "TEXT_BOLD" { s = "1"; }
      | "TEXT_ITALIC" { s = "2"; }
      | "TEXT_BOLDITALIC" { s = "3"; }
      )
      { m_strStmtText += t->getText(); }
    ;

drawing_statement returns [std::string s]
    : setplot_statement
    | makeplotbar_statement
    ;

setplot_statement
    { int kind = 2; }
    : ( "setplotpoint" | "setplottrend" { kind = 8; } )
      LPAREN n1:NUMERIC { setPlotKind(n1, kind); }
      ( COMMA n2:NUMERIC { setPlotKind(n2, kind); } )*
      RPAREN
    ;

makeplotbar_statement
    { int position = 1; std::string group; }
    : "makeplotbar" LPAREN n1:NUMERIC { addBarMember(n1, position, group, true); }
      ( COMMA n2:NUMERIC { addBarMember(n2, position, group, false); } )*
      rp:RPAREN
      { if (position - 1 != 2 && position - 1 != 4) addError("MakePlotBar", rp, "MCPE_ERRSTR_PARAMCOUNT"); }
    ;

// ---- statements -------------------------------------------------------------

statement_list returns [std::string s]
    { std::string one; }
    : ( options { greedy=true; } : one=statement { s += one; } )+
    ;

statement returns [std::string s]
    { DepthGuard guard(this); m_strStmtText.clear(); }
    : ( s=if_statement
      | s=while_statement
      | s=for_statement
      | s=repeat_statement
      | s=entry_order_statement
      | s=exit_order_statement
      | s=inline_c_statement
      | s=block_statement
      | ( ( ID | VALUEID | CONDITIONID ) ( LSQUARE | EQUAL ) ) => s=assignment_statement
        { if (!s.empty()) s += ";\r\n"; }
      | s=invocation_statement { if (!s.empty()) s += ";\r\n"; }
      )
      ( options { greedy=true; } : SEMICOLON )?
    ;

loop_statement_list returns [std::string s]
    { std::string one; }
    : ( options { greedy=true; } : one=loop_statement { s += one; } )*
    ;

loop_statement returns [std::string s]
    { DepthGuard guard(this); m_strStmtText.clear(); }
    : ( s=if_statement
      | s=while_statement
      | s=for_statement
      | s=repeat_statement
      | s=exit_order_statement
      | s=block_statement
      | ( ( ID | VALUEID | CONDITIONID ) ( LSQUARE | EQUAL ) ) => s=assignment_statement { s += ";\r\n"; }
      | s=invocation_statement { s += ";\r\n"; }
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
    { std::string name, idx, value; std::vector<std::string> indexes; std::vector<int> kinds;
      m_strExprText.clear(); m_strStmtText.clear(); }
    : name=identifier { beginAssignment(name); }
      ( LSQUARE idx=additive_expression { indexes.push_back(idx); kinds.push_back(m_nExprKind); assignmentIndex(name, 0); }
        ( COMMA idx=additive_expression { indexes.push_back(idx); kinds.push_back(m_nExprKind); assignmentIndex(name, indexes.size() - 1); } )*
        RSQUARE
      )?
      EQUAL { m_nExprType = 0; }
      value=expression_joined
      { s = finishAssignment(name, indexes, kinds, value); }
    ;

invocation_statement returns [std::string s]
    { m_strExprText.clear(); m_strStmtText.clear(); }
    : ( ( ID | VALUEID | CONDITIONID ) LPAREN ) => s=function_call
    | s=relational_expression
      { if (m_nExprKind != 4) addError(m_strStmtText, lastToken(), "MCPE_ERRSTR_INCOMPLETESTMT"); }
    ;

if_statement returns [std::string s]
    { std::string cond, list; std::cout << "if_statement" << std::endl; }
    : "if"
      ( ( "true" "then" ) => "true" { cond = "Q2_TRUE"; }
      | ( "false" "then" ) => "false" { cond = "Q2_FALSE"; }
      | cond=expression_joined { checkCondition(cond); }
      )
      "then" list=statement_list
      { s = "    if(" + cond + ")\r\n    {\r\n" + list; std::cout << "then" << std::endl; }
      ( "elseif" cond=expression_joined { checkCondition(cond); std::cout << "ELSEIF" << std::endl; }
        "then" { std::cout << "then ....ELSEIF" << std::endl; } list=statement_list
        { s += "    }\r\n    else if(" + cond + ")\r\n    {\r\n" + list; std::cout << "....ELSEIF" << std::endl; }
      )*
      ( "else" list=statement_list { s += "    }\r\n    else\r\n    {\r\n" + list; std::cout << "else" << std::endl; } )?
      "end"
      { s += "    }\r\n"; std::cout << "end" << std::endl << "return if_statement" << std::endl; }
    ;

while_statement returns [std::string s]
    { std::string cond, body; }
    : "while" cond=expression_joined { checkCondition(cond); }
      "do" body=loop_statement_list "end"
      { s = "while(" + cond + ")\r\n{\r\n" + body + "}\r\n"; }
    ;

repeat_statement returns [std::string s]
    { std::string cond, body; }
    : "repeat" body=loop_statement_list "until" cond=relational_expression
      { checkCondition(cond); s = "do\r\n {\r\n" + body + "} while (" + cond + ") ;\r\n"; }
    ;

for_statement returns [std::string s]
    { std::string name, from, to, step, body; ForBounds b; }
    : "for" name=identifier { b.counter = forCounter(name); }
      EQUAL from=additive_expression { b.from = from; b.fromLiteral = m_nExprKind == 0; }
      COMMA to=additive_expression { b.to = to; b.toLiteral = m_nExprKind == 0; }
      ( COMMA step=additive_expression { b.step = step; b.hasStep = true; b.stepLiteral = m_nExprKind == 0; b.stepToken = lastToken(); } )?
      "do" body=loop_statement_list "end"
      { s = forHead(b) + "{\r\n" + body + "}\r\n"; }
    ;

// ---- order statements ----------------------------------------------------------

entry_order_statement returns [std::string s]
    { OrderArgs a; antlr::RefToken kw = LT(1); std::string cond; bool hasCond = false; }
    : { beginOrder(a, kw, false); }
      ( "buy" { a.type = "Q2_BUYLONG"; m_nAttrSet |= 0x20; }
      | "sell" { a.type = "Q2_SELLSHORT"; m_nAttrSet |= 0x80; }
      )
      ( ( LPAREN STRING_LITERAL RPAREN ) => order_name[a] )?
      ( ( relational_expression quantity_unit ) => quantity_clause[a]
      | { m_strExprText.clear(); }
      )
      order_timing_and_price[a]
      ( { !isIfStatementAhead() }? "if" cond=expression_joined { hasCond = true; checkCondition(cond); } )?
      { s = finishOrder(a, cond, hasCond); }
    ;

exit_order_statement returns [std::string s]
    { OrderArgs a; antlr::RefToken kw = LT(1); std::string cond, entry; bool hasCond = false; }
    : { beginOrder(a, kw, true); }
      ( "exitlong" { a.type = "Q2_EXITLONG"; m_nAttrSet |= 0x40; }
      | "exitshort" { a.type = "Q2_EXITSHORT"; m_nAttrSet |= 0x100; }
      )
      ( ( LPAREN STRING_LITERAL RPAREN ) => order_name[a] )?
      ( "from" "entry" LPAREN e:STRING_LITERAL RPAREN { a.entry = e->getText(); } )?
      ( ( relational_expression quantity_unit ) => quantity_clause[a] ( "total" { a.total = "1"; } )?
      | { m_strExprText.clear(); }
      )
      order_timing_and_price[a]
      ( { !isIfStatementAhead() }? "if" cond=expression_joined { hasCond = true; checkCondition(cond); } )?
      { s = finishOrder(a, cond, hasCond); }
    ;

order_name[OrderArgs& a]
    : LPAREN n:STRING_LITERAL RPAREN { orderName(a, n->getText()); }
    ;

quantity_clause[OrderArgs& a]
    { std::string q; }
    : q=relational_expression quantity_unit { a.shares = q; }
    ;

quantity_unit
    : "share" | "shares" | "contract" | "contracts"
    ;

order_timing_and_price[OrderArgs& a]
    :
      ( "this" ( "bar" | "bars" ) { a.timing = 0; }
      | "next" ( "bar" | "bars" ) { a.timing = 1; }
      )?
      ( { LA(2) != EQUAL }? order_price[a] )?
      { checkOrderPrice(a); }
    ;

order_price[OrderArgs& a]
    { std::string p; }
    : "market" { priceMarket(a); }
    | at:ATENTRY p=relational_expression { priceAtRef(a, at, p); } ( order_direction[a] )?
    | p=relational_expression { pricePlain(a, p); } ( order_direction[a] )?
    ;

order_direction[OrderArgs& a]
    : "stop" { orderDirection(a, "stop"); }
    | "limit" { orderDirection(a, "limit"); }
    | "or" ( "higher" { orderDirection(a, "higher"); } | "lower" { orderDirection(a, "lower"); } )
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
