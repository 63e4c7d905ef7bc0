/* Built into every test program of a sanitizer build (QN_SANITIZE): the run
   looks for memory misuse; test doubles leak what they make on purpose, and
   the build tests' scripted compiler interposes the compiler's symbols (a
   second definition of its globals) on purpose. */
const char* __asan_default_options(void);
const char* __asan_default_options(void) { return "detect_leaks=0:detect_odr_violation=0"; }
