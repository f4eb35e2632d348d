// Linked into the programs of a sanitized build: a sanitizer report ends the
// program with status 86, which no program returns by itself, so that an
// end-to-end test expecting a failure status cannot take a report for it.
extern "C" const char* __asan_default_options() { return "exitcode=86"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86"; }
