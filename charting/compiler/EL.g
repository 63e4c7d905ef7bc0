// The EL trading language: a case-insensitive lexer and a parser whose rules
// return the formula-language text of what they read. The token numbers come
// from ELTokenTypes.txt, since error texts print expected tokens by number.
//
// Every rule returns its text; actions (text, trace, look-ups) are skipped
// while the order rules try a quantity ahead, so a trial leaves nothing
// behind. Lines of the text end in CR LF; ReindentFormula indents them.
// Where alternatives share their lookahead up to seven tokens the first one
// listed is taken; those blocks are marked so that the tool does not warn.
header "post_include_hpp" {
#include <string>
#include <unordered_map>
#include "ELParserBase.h"
#include "QLSjis.h"
}

options { language="Cpp"; }

class CELParser extends Parser("CELParserBase");
options { k=7; importVocab=EL; buildAST=false; defaultErrorHandler=false; }
{
public:
    // Translates the whole program; throws the recognition errors.
    std::string Translate() { return translation_unit(); }
}

// ---- program structure and declarations ----------------------------------

// The whole source must be read: tokens left after the statement list fail
// at the first of them instead of being dropped.
translation_unit returns [std::string r]
    { std::string t; }
    : t=execution_unit EOF { r = ReindentFormula(t); }
    ;

execution_unit returns [std::string r]
    { std::string d, i; }
    : { Trace("execution_unit entered"); }
      d=declaration_part i=implementation_part { r = d + i; }
    ;

declaration_part returns [std::string r]
    { std::string d; }
    : ( d=input_declaration { r += d; }
      | d=variable_declaration { r += d; }
      | d=array_declaration { r += d; }
      )*
      { r += "\r\n"; }
    ;

input_declaration returns [std::string r]
    { std::string i; }
    : ( "input" | "inputs" ) COLON
      i=input_item { r = "param " + i; }
      ( COMMA i=input_item { r += ", " + i; } )*
      SEMICOLON { r += ";\r\n"; }
    ;

input_item returns [std::string r]
    { std::string t; }
    : n:ID { r = n->getText(); Declare(n->getText()); }
      ( LSQUARE d:ID { r += "[" + d->getText(); Declare(d->getText()); }
        ( COMMA e:ID { r += ", " + e->getText(); Declare(e->getText()); } )*
        RSQUARE { r += "]"; }
      )?
      LPAREN
      ( options { generateAmbigWarnings=false; } : t=type { r += ":" + t; }
      | t=constants { r += "=" + t; }
      | t=simple_expression { r += "=" + t; }
      )
      RPAREN
    ;

variable_declaration returns [std::string r]
    { std::string e; }
    : ( "var" | "vars" | "variable" | "variables" ) COLON { r = "var "; }
      n:ID LPAREN e=simple_expression RPAREN
      { r += n->getText() + " = " + e; Declare(n->getText()); }
      ( COMMA { r += ", "; } m:ID { r += m->getText(); }
        LPAREN e=simple_expression RPAREN { r += " = " + e; Declare(m->getText()); }
      )*
      SEMICOLON { r += ";\r\n"; }
    ;

array_declaration returns [std::string r]
    : ( "array" | "arrays" ) COLON { r = "array "; }
      array_item[r] ( COMMA { r += ", "; } array_item[r] )*
      SEMICOLON { r += ";\r\n"; }
    ;

array_item [std::string& r]
    { std::string c; }
    : n:ID LSQUARE s:NUMERICVALUE { r += n->getText() + "[" + s->getText(); }
      ( COMMA t:NUMERICVALUE { r += ", " + t->getText(); } )*
      RSQUARE { r += "]"; Declare(n->getText()); }
      LPAREN c=constants RPAREN { r += "= " + c; }
    ;

implementation_part returns [std::string r]
    : { PrintTrace("implementation_part"); } r=statements
    ;

type returns [std::string r]
    : { PrintTrace("type"); }
      ( "Numeric" { r = "Num"; }
      | "numericsimple" { r = "Num"; }
      | "numericseries" { r = "Num"; }
      | "numericarrayref" { r = "Num"; }
      | "string" { r = "Str"; }
      | "stringarrayref" { r = "Str"; }
      | "truefalse" { r = "Bool"; }
      | "truefalseseries" { r = "Bool"; }
      | "truefalsesimple" { r = "Bool"; }
      | "truefalsearrayref" { r = "Bool"; }
      | "NumericRef" { r = "NumRef"; }
      | "truefalseref" { r = "BoolRef"; }
      | "stringref" { r = "StrRef"; }
      )
    ;

constants returns [std::string r]
    { std::string n; antlr::RefToken t = LT(1); }
    : ( PLUS | MINUS ) { PrintTrace("constants"); r = t->getText(); }
      n=numeric_literal { r += n; }
    | n=numeric_literal { r = n; }
      ( options { generateAmbigWarnings=false; } : "point" { r += " point "; }
      | "points" { r += " points "; }
      )?
    | s:STRING_LITERAL { r = s->getText(); }
    | r=basic_data
    | r=color_constant
    | "true" { r = "true"; }
    | "false" { r = "false"; }
    ;

// ---- expressions -----------------------------------------------------------

expression_joined returns [std::string r]
    { std::string e; antlr::RefToken w; }
    : { PrintTrace("expression_joined"); }
      e=expression { r = e; }
      ( { w = LT(1); } ( "and" | "or" ) e=expression { r += " " + w->getText() + " " + e; } )*
    ;

expression returns [std::string r]
    { std::string s; antlr::RefToken op; }
    : { PrintTrace("expression"); }
      s=simple_expression { r = s; }
      ( options { generateAmbigWarnings=false; } : EQUAL s=simple_expression { r += " == " + s; }
      | { op = LT(1); }
        ( NOTEQUAL | NOTEQUALC | LESSTHANOREQUALTO | LESSTHAN | GREATERTHANOREQUALTO | GREATERTHAN )
        s=simple_expression { r += " " + op->getText() + " " + s; }
      | "point" { r += " point "; }
      | "points" { r += " points "; }
      | /* nothing */
      )
      { PrintTrace("expression end"); }
    ;

simple_expression returns [std::string r]
    { std::string sign, t, c; antlr::RefToken op; }
    : { PrintTrace("simple_expression"); }
      ( options { generateAmbigWarnings=false; } : { op = LT(1); } ( PLUS | MINUS ) { sign = op->getText(); } )?
      t=term { r = sign + t; }
      ( options { generateAmbigWarnings=false; } : { op = LT(1); } ( PLUS | MINUS ) t=term { r += " " + op->getText() + " " + t; }
      | c=cross_op t=term { r += c + t; }
      )*
    ;

cross_op returns [std::string r]
    : { PrintTrace("cross_op"); }
      ( "cross" | "crosses" )
      ( ( "over" | "above" ) { r = " cross over "; }
      | ( "under" | "below" ) { r = " cross under "; }
      )
    ;

term returns [std::string r]
    { std::string f; antlr::RefToken op; }
    : { PrintTrace("term"); }
      f=factor { r = f; }
      ( { op = LT(1); } ( STAR | DIVIDE ) f=factor { r += " " + op->getText() + " " + f; } )*
    ;

factor returns [std::string r]
    { std::string f; antlr::RefToken t = LT(1); NestingGuard guard(this); }
    : { PrintTrace("factor"); }
      ( options { generateAmbigWarnings=false; } : r=plot_factor
      | "not" f=factor { r = "Not " + f; }
      | "currentbar" { r = t->getText(); }
      | r=factor_parenthesis
      | r=basic_data
      | r=generic_series
      | r=generic_function
      | r=basic_series
      | f=identifier { r = ResolveName(f); }
      | r=constants
      | r=next_bar_data
      )
    ;

factor_parenthesis returns [std::string r]
    { std::string e, o; }
    : { PrintTrace("factor_parenthesis"); }
      LPAREN e=expression_joined RPAREN { r = "(" + e + ")"; }
      ( LSQUARE ( o=numeric_literal | o=identifier ) RSQUARE { r += "[" + o + "]"; } )?
      ( options { generateAmbigWarnings=false; } : "point" { r += " point "; }
      | "points" { r += " points "; }
      )?
    ;

// ---- operands and data words ---------------------------------------------

identifier returns [std::string r]
    { antlr::RefToken t = LT(1); }
    : { PrintTrace("identifier"); }
      ( "upticks" | "downticks" | VALUEID | CONDITIONID | ID ) { r = t->getText(); }
    ;

basic_data returns [std::string r]
    { antlr::RefToken t = LT(1); }
    : { PrintTrace("basic_data"); }
      ( "close" | "c" | "date" | "d" | "high" | "h" | "low" | "l" | "open" | "o"
      | "openint" | "i" | "time" | "volume" | "v"
      )
      { r = t->getText(); }
      ( n:NUMERICVALUE ( "bar" | "bars" ) "ago" { r += "[" + n->getText() + "]"; } )?
    ;

basic_series returns [std::string r]
    { std::string o; }
    : { PrintTrace("basic_series"); }
      r=basic_data LSQUARE
      ( options { generateAmbigWarnings=false; } : o=numeric_literal
      | o=simple_expression
      )
      RSQUARE { r += "[" + o + "]"; }
    ;

generic_series returns [std::string r]
    { std::string s; }
    : { PrintTrace("generic_series"); }
      r=identifier { r = MappedName(r); }
      LSQUARE s=simple_expression { r += "[" + s; }
      ( COMMA s=simple_expression { r += ", " + s; } )*
      RSQUARE { r += "]"; }
    ;

numeric_literal returns [std::string r]
    : n:NUMERICVALUE { r = n->getText(); }
    | m:NUMERICVALUE_REAL { r = "0" + m->getText(); }
    ;

color_constant returns [std::string r]
    { std::string n; antlr::RefToken t = LT(1); }
    : ( "black" | "blue" | "cyan" | "green" | "magenta" | "red" | "yellow" | "white"
      | "darkblue" | "darkcyan" | "darkgreen" | "darkmagenta" | "darkred" | "darkbrown"
      | "darkgray" | "lightgray"
      ) { r = t->getText(); }
    | "tool_black" { r = "Black"; }
    | "tool_blue" { r = "Blue"; }
    | "tool_cyan" { r = "Cyan"; }
    | "tool_green" { r = "Green"; }
    | "tool_magenta" { r = "Magenta"; }
    | "tool_red" { r = "Red"; }
    | "tool_yellow" { r = "Yellow"; }
    | "tool_white" { r = "White"; }
    | "tool_darkblue" { r = "Darkblue"; }
    | "tool_darkcyan" { r = "Darkcyan"; }
    | "tool_darkgreen" { r = "Darkgreen"; }
    | "tool_darkmagenta" { r = "Darkmagenta"; }
    | "tool_darkred" { r = "Darkred"; }
    | "tool_darkbrown" { r = "Darkbrown"; }
    | "tool_darkgray" { r = "Darkgrey"; }
    | "tool_lightgray" { r = "Lightgrey"; }
    | n=identifier { r = ColourName(n); }
    ;

next_bar_data returns [std::string r]
    : "open" "next" "bar" { r = "opennextbar"; }
    | "date" "next" "bar" { r = "datenextbar"; }
    | "time" "next" "bar" { r = "timenextbar"; }
    ;

plot_factor returns [std::string r]
    : { PrintTrace("plot_factor"); }
      ( options { generateAmbigWarnings=false; } : r=plot_function2
      | r=plot_function
      | r=plot_series
      | r=plot_term
      )
    ;

// ---- function calls ------------------------------------------------------

generic_function returns [std::string r]
    { std::string p, o; }
    : { PrintTrace("generic_function"); }
      r=identifier { r = MappedName(r); }
      LPAREN p=parameter_list RPAREN { r += "(" + p + ")"; }
      ( LSQUARE
        ( options { generateAmbigWarnings=false; } : o=numeric_literal
        | o=simple_expression
        )
        RSQUARE { r += "[" + o + "]"; }
      )?
    ;

parameter_list returns [std::string r]
    { std::string p; }
    : { PrintTrace("parameter_list"); }
    | p=parameter { r = p; } ( COMMA p=parameter { r += ", " + p; } )*
    ;

parameter returns [std::string r]
    : { PrintTrace("parameter"); } r=expression_joined
    ;

// ---- statements and blocks -----------------------------------------------

statements returns [std::string r]
    { std::string s; }
    : { PrintTrace("statements"); }
      s=statement { r = s; }
      ( SEMICOLON s=statement { r += "\r\n" + s; } )*
      { r += "\r\n"; }
    ;

statement returns [std::string r]
    { NestingGuard guard(this); }
    : { PrintTrace("statement"); }
      ( options { generateAmbigWarnings=false; } : r=if_statement
      | r=for_statement
      | r=while_statement
      | r=compound_statement
      | r=order_statement
      | r=exit_statement
      | r=assignment_statement
      | r=simple_statement
      )
    ;

assignment_statement returns [std::string r]
    { std::string s, v; }
    : r=identifier
      ( LSQUARE s=simple_expression { r += "[" + s; }
        ( COMMA s=simple_expression { r += ", " + s; } )*
        RSQUARE { r += "]"; }
      )?
      EQUAL v=expression_joined { r += " = " + v + "\r\n"; }
    ;

if_statement returns [std::string r]
    { std::string k, s; }
    : { PrintTrace("if_statement"); }
      "if" k=expression_joined "then" s=statement { r = "if " + k + " then \r\n" + s + "\r\n"; }
      ( options { greedy=true; } : "else" s=statement { r += "else \r\n" + s + "\r\n"; } )?
      { r += "end;\r\n"; }
    ;

for_statement returns [std::string r]
    { std::string v, e1, e2, b, step; }
    : { PrintTrace("for_statement"); }
      "for" v=identifier EQUAL e1=simple_expression
      ( "to" | "downto" { step = ", -1 "; } )
      e2=simple_expression b=statement
      { r = "for " + v + " = " + e1 + ", " + e2 + step + " do\r\n" + b + "\r\n" + "end;\r\n"; }
    ;

while_statement returns [std::string r]
    { std::string k, b; }
    : "while" k=expression_joined
      ( "do" b=block
      | b=block
      )
      { r = "while " + k + " do\r\n" + b + "\r\n" + "end;\r\n"; }
    ;

compound_statement returns [std::string r]
    : r=block
    ;

block returns [std::string r]
    : { PrintTrace("block"); } "begin" r=statements "end"
    ;

simple_statement returns [std::string r]
    : { PrintTrace("simple_statement"); }
      ( r=factor
      | /* empty */
      )
      { PrintTrace(r); }
    ;

// ---- plot calls ----------------------------------------------------------

plot_term returns [std::string r]
    { antlr::RefToken t = LT(1); }
    : { PrintTrace("plot_term"); }
      ( "plot1" | "plot2" | "plot3" | "plot4" ) { r = t->getText(); }
    ;

plot_series returns [std::string r]
    { std::string d; }
    : { PrintTrace("plot_series"); }
      r=plot_term LSQUARE d=simple_expression RSQUARE { r += "[" + d + "]"; }
    ;

plot_function returns [std::string r]
    { std::string a; }
    : { PrintTrace("plot_function"); }
      r=plot_term a=plot_arguments { r += a; }
    ;

plot_function2 returns [std::string r]
    { std::string a; }
    : { PrintTrace("plot_function2"); }
      r=plot_series a=plot_arguments { r += a; }
    ;

// "(" value [, name [, colour [, colour [, width]]]] ")": the formula call
// takes the width before the second colour, 1 when none is written.
plot_arguments returns [std::string r]
    { std::string e, c1, c2, sign; antlr::RefToken s; }
    : LPAREN e=expression { r = "(" + e; }
      ( COMMA n:STRING_LITERAL { r += ", " + n->getText(); }
        ( COMMA c1=color_constant { r += ", " + c1; }
          ( COMMA c2=color_constant
            ( COMMA ( { s = LT(1); } ( PLUS | MINUS ) { sign = " " + s->getText(); } )?
              w:NUMERICVALUE { r += ", " + sign + w->getText() + ", " + c2; }
            | { r += ", 1, " + c2; }
            )
          )?
        )?
      )?
      RPAREN { r += ")"; }
    ;

// ---- order statements ----------------------------------------------------

order_statement returns [std::string r]
    { std::string n, b; }
    : ( "buy" { r = "Buy "; } | "sell" { r = "Sell "; } )
      ( options { generateAmbigWarnings=false; } : n=entry_name { r += n; } )?
      b=order_body { r += b; }
    ;

exit_statement returns [std::string r]
    { std::string n, b; }
    : ( "exitlong" { r = "ExitLong "; } | "exitshort" { r = "ExitShort "; } )
      ( options { generateAmbigWarnings=false; } : n=entry_name { r += n; } )?
      ( n=from_entry { r += n; } )?
      b=order_body { r += b; }
    ;

// Quantity, bar and price in the fixed order of the formula language, with
// the quantity first whichever came first in the source.
order_body returns [std::string r]
    { std::string q, b, p; }
    : ( options { generateAmbigWarnings=false; } : q=order_quantity { r += q + " shares "; }
        ( "total" { r += " total "; } )?
        ( b=bar_time { r += b; } )?
      | ( b=bar_time )?
        ( ( expression share_word ) => q=order_quantity { r += q + " shares "; }
          ( "total" { r += " total "; } )?
        )?
        { r += b; }
      | /* neither quantity nor bar */
      )
      ( p=order_price { r += p; } )?
      { r += ";"; }
    ;

entry_name returns [std::string r]
    : LPAREN s:STRING_LITERAL RPAREN { r = "(" + s->getText() + ") "; }
    ;

from_entry returns [std::string r]
    { std::string n; }
    : "from" "entry" n=entry_name { r = "from entry " + n; }
    ;

order_quantity returns [std::string r]
    : r=expression share_word
    ;

share_word
    : "share" | "shares" | "contract" | "contracts"
    ;

bar_time returns [std::string r]
    : "this" "bar" { r = " this bar "; }
    | "next" "bar" { r = " next bar "; }
    ;

order_price returns [std::string r]
    { std::string b; }
    : "market" { r = " at market "; }
    | r=expression
      ( "point" { r += " point "; }
      | "points" { r += " points "; }
      )?
      ( "stop" { r += " stop "; }
      | "limit" { r += " limit "; }
      | b=price_bound { r += b; }
      )?
    ;

price_bound returns [std::string r]
    : "or" ( "higher" { r = " or higher"; } | "lower" { r = " or lower"; } )
    ;

// ---- lexer ---------------------------------------------------------------

class CELLexer extends Lexer;
options {
    k=9; importVocab=EL; caseSensitive=false; caseSensitiveLiterals=false;
    testLiterals=false; charVocabulary='\u0000'..'\u00FF'; defaultErrorHandler=false;
}
{
public:
    // Only A-Z fold: bytes above 0x7F are text whatever the locale.
    int toLower(int c) const { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

    // Reads the bytes [begin, end) straight from memory instead of the
    // input the lexer was made on. The scanner looks up to nine bytes ahead
    // at its decisions, and the runtime's character queue behind each look
    // was most of a translation's time.
    void ReadFrom(const unsigned char* begin, const unsigned char* end) { m_at = begin; m_end = end; m_direct = true; }
    int LA(unsigned int i)
    {
        if (!m_direct) return antlr::CharScanner::LA(i);
        return i <= static_cast<size_t>(m_end - m_at) ? toLower(m_at[i - 1]) : EOF_CHAR;
    }
    void consume()
    {
        if (!m_direct) { antlr::CharScanner::consume(); return; }
        if (m_at == m_end) return;
        if (inputState->guessing == 0) {
            append(*m_at);  // the byte as written: letter case is kept in token text
            if (*m_at == '\t') tab();
            else inputState->column++;
        }
        ++m_at;
    }
    // The keyword type of the token text whatever its letter case, else
    // ttype: the keyword table as one hash of lower-case words.
    int keywordType(int ttype) const
    {
        static const std::unordered_map<std::string, int> words = [this] {
            std::unordered_map<std::string, int> table;
            for (const auto& entry : literals) table.emplace(lowerAscii(entry.first), entry.second);
            return table;
        }();
        auto hit = words.find(lowerAscii(text));
        return hit == words.end() ? ttype : hit->second;
    }
private:
    static std::string lowerAscii(std::string s)
    {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    }
    const unsigned char* m_at = nullptr;
    const unsigned char* m_end = nullptr;
    bool m_direct = false;

    // Words dropped wherever they stand as a name.
    static bool isSkipWord(const std::string& text)
    {
        static const char* const words[] = { "a", "an", "at", "by", "does", "is", "of", "on", "than", "the", "was" };
        if (text.size() > 4) return false;
        std::string lower = lowerAscii(text);
        for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i)
            if (lower == words[i]) return true;
        return false;
    }
}

ASSIGNEQUAL : ":=" ;
COLON : ':' ;
COMMA : ',' ;
QUESTIONMARK : '?' ;
SEMICOLON : ';' ;
LPAREN : '(' ;
RPAREN : ')' ;
LSQUARE : '[' ;
RSQUARE : ']' ;
LCURLY : '{' ;
RCURLY : '}' ;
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
MOD : '%' ;

CPPCOMMENTS
    : "//" ( ~('\r'|'\n') )* EndOfLine { newline(); $setType(antlr::Token::SKIP); }
    ;

// A commentary block counts each line end it holds, so that positions after
// it are right.
EZLANGCMTRY
    : "#begincmtry"
      ( EndOfLine { newline(); }
      | ~('#'|'\r'|'\n')
      )*
      "#end"
      ( options { greedy=true; } : ';' )?
      { $setType(antlr::Token::SKIP); }
    ;

// Brace comments do not nest; each line end inside is counted.
EZLANGCOMMENT
    : '{'
      ( EndOfLine { newline(); }
      | ~('}'|'\r'|'\n')
      )*
      '}'
      { $setType(antlr::Token::SKIP); }
    ;

COMMENT
    : "/*"
      ( { LA(2) != '/' }? '*'
      | EndOfLine { newline(); }
      | ~('*'|'\r'|'\n')
      )*
      "*/"
    ;

protected EndOfLine
    : ( options { generateAmbigWarnings=false; } : "\r\n" | '\r' | '\n' )
    ;

NUMERICVALUE_REAL
    : '.' ( options { greedy=true; } : '0'..'9' )+
    ;

NUMERICVALUE
    : ( options { greedy=true; } : '0'..'9' )+
      ( options { greedy=true; } : '.' ( options { greedy=true; } : '0'..'9' )+ )?
    ;

protected START_ID
    : '_'
    | 'a'..'z'
    | '\u00b0'..'\u00c8' '\u00a1'..'\u00fe'
    ;

protected END_ID
    : START_ID
    | '0'..'9'
    ;

// Names: "condition" and "value" with one or two digits are numbered names
// (a word beginning "condition" must go on with a digit), skip words vanish
// and keywords take their own type whatever the letter case. The numbered
// forms are tried first.
ID
    : ( options { generateAmbigWarnings=false; }
      : "condition" '0'..'9' ( options { greedy=true; } : '0'..'9' )?
        { $setType(CONDITIONID); }
      | "value" '0'..'9' ( options { greedy=true; } : '0'..'9' )?
        { $setType(VALUEID); }
      | START_ID ( options { greedy=true; } : END_ID )*
        {
          if (isSkipWord($getText)) $setType(antlr::Token::SKIP);
          else $setType(keywordType(ID));
        }
      )
    ;

STRING_LITERAL
    : '"' ( options { greedy=true; } : "\"\"" | ~'"' )* '"'
    ;

WHITESPACE
    : ( ' ' | '\t' | '\f' | EndOfLine { newline(); } | '\\' EndOfLine )
      { $setType(antlr::Token::SKIP); }
    ;
