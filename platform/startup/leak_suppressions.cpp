// Under the leak checker, the C library's own leaks that the program cannot
// free are left out of its answer. setlocale with LOCPATH set keeps the list
// of locale directories it splits from it (argz_add_sep) for the life of the
// process.
#if defined(__SANITIZE_ADDRESS__)
#define TROVIK_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVIK_LEAK_CHECKER 1
#endif
#endif

#ifdef TROVIK_LEAK_CHECKER
extern "C" const char* __lsan_default_suppressions() {
    return "leak:argz_add_sep\n";
}
#endif
