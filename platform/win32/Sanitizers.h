// Which sanitizer instruments the code being compiled, told the same way under
// GCC and Clang.
//
// GCC defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; Clang answers
// __has_feature() instead. Code that has to act differently under a sanitizer
// (a wait the thread sanitizer cannot follow, memory the address sanitizer is
// to watch) asks RUX_ADDRESS_SANITIZER or RUX_THREAD_SANITIZER, which are 1 in
// such a build and 0 otherwise.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define RUX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef RUX_ADDRESS_SANITIZER
#define RUX_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define RUX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RUX_THREAD_SANITIZER 1
#endif
#endif
#ifndef RUX_THREAD_SANITIZER
#define RUX_THREAD_SANITIZER 0
#endif
