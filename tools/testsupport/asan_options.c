/* Built into every test program of a sanitizer build (QN_SANITIZE): the run
   looks for memory misuse; test doubles leak what they make on purpose. */
const char* __asan_default_options(void);
const char* __asan_default_options(void) { return "detect_leaks=0"; }
