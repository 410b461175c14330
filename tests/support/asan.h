#pragma once

// ZVL_ASAN is defined in an AddressSanitizer build (g++ and clang say so
// differently).
#if defined(__SANITIZE_ADDRESS__)
#define ZVL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZVL_ASAN 1
#endif
#endif
