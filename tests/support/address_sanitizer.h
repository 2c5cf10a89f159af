#pragma once
// VARDUN_ADDRESS_SANITIZER is 1 in code compiled under AddressSanitizer, by
// either compiler: GCC says so with __SANITIZE_ADDRESS__, clang only through
// __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define VARDUN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARDUN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VARDUN_ADDRESS_SANITIZER
#define VARDUN_ADDRESS_SANITIZER 0
#endif
