#pragma once
// The display and sound drivers that SDL loads keep some memory until the process ends, and SDL
// unloads them before the leak sanitizer looks, so their blocks cannot be matched by library.
// They are not this program's: under the sanitizer, what is allocated while a driver starts (or
// while a graphics driver makes a render target) is left out of the leak check. Elsewhere this is
// nothing.
#if defined(__SANITIZE_ADDRESS__)
#define PP_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PP_LEAK_CHECKED 1
#endif
#endif

#ifdef PP_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::render {

struct DriverAllocations {
#ifdef PP_LEAK_CHECKED
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#endif
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
#ifndef PP_LEAK_CHECKED
  DriverAllocations() = default;
#endif
};

}  // namespace engine::render
