// Which sanitizer's runtime a test runs under, for the tests whose setting
// the runtime changes: TROVIK_ASAN under AddressSanitizer (its checks need
// descriptors and address space of their own, and it reports faults itself),
// TROVIK_TSAN under ThreadSanitizer (it reserves more address space than a
// low limit allows). GCC says so with __SANITIZE_*__, clang with
// __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TROVIK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVIK_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TROVIK_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TROVIK_TSAN 1
#endif
#endif

namespace pm::test {

// The same as values, for a test that skips itself under a sanitizer and is
// compiled in every tree all the same.
#ifdef TROVIK_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#ifdef TROVIK_TSAN
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace pm::test
