#pragma once
// A crossover of two averages of the close, LEN1 and LEN2 bars long, in the
// formula language with its averages in inline C lines: long on a cross
// above, short on a cross below, at the next bar's open. With `throwOnThree`
// LEN1 = 3 reads a series the chart does not have, which throws.
#include <string>

namespace sysopttest {

inline std::string CrossoverFormula(bool throwOnThree) {
  return std::string("param LEN1 = $LEN1$;\r\n"
                     "param LEN2 = $LEN2$;\r\n"
                     "#int i; int n1 = (int)len1; int n2 = (int)len2; double f0 = 0, f1 = 0, s0 = 0, s1 = 0;\r\n") +
         (throwOnThree ? "#if (n1 == 3) q2_barterm(env, 3);\r\n" : "") +
         "#if (n1 < 1) n1 = 1;\r\n"
         "#if (n2 < 1) n2 = 1;\r\n"
         "#for (i = 0; i < n1; i++) { f0 += q2_close(env, 0, i); f1 += q2_close(env, 0, i + 1); }\r\n"
         "#for (i = 0; i < n2; i++) { s0 += q2_close(env, 0, i); s1 += q2_close(env, 0, i + 1); }\r\n"
         "#f0 /= n1; f1 /= n1; s0 /= n2; s1 /= n2;\r\n"
         "#if (f0 > s0 && f1 <= s1) q2_order(env, Q2_BUYLONG, \"Up\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
         "#if (f0 < s0 && f1 >= s1) q2_order(env, Q2_SELLSHORT, \"Dn\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n";
}

}  // namespace sysopttest
