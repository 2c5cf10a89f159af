#pragma once
// Included by exactly one source of a long-run program: the freed-memory
// quarantine of AddressSanitizer is kept small, so that the memory figures
// show the client's own growth rather than the quarantine filling up
// (256 MiB by default). The environment can still override it.

#include "support/address_sanitizer.h"

#if VARDUN_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
#endif
