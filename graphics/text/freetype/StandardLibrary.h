// The little of a C library that FreeType needs in this configuration. This header is C.
#pragma once

#include <limits.h>
#include <stdarg.h>
#include <stddef.h>

#define ft_ptrdiff_t ptrdiff_t

#define FT_CHAR_BIT CHAR_BIT
#define FT_USHORT_MAX USHRT_MAX
#define FT_INT_MIN INT_MIN
#define FT_INT_MAX INT_MAX
#define FT_UINT_MAX UINT_MAX
#define FT_LONG_MIN LONG_MIN
#define FT_LONG_MAX LONG_MAX
#define FT_ULONG_MAX ULONG_MAX
#define FT_LLONG_MIN LLONG_MIN
#define FT_LLONG_MAX LLONG_MAX
#define FT_ULLONG_MAX ULLONG_MAX

#define ft_memchr __builtin_memchr
#define ft_memcmp __builtin_memcmp
#define ft_memcpy __builtin_memcpy
#define ft_memmove __builtin_memmove
#define ft_memset __builtin_memset
#define ft_strlen __builtin_strlen

#define ft_jmp_buf FontJumpBuffer
#define ft_setjmp(buffer) FontSetJump((void*)&(buffer))
#define ft_longjmp(buffer, value) FontLongJump((void*)&(buffer))

// NOLINTBEGIN(modernize-*)
typedef void* FontJumpBuffer[8];
// In Jump.cpp.
__attribute__((sysv_abi, returns_twice)) int FontSetJump(void* buffer);
__attribute__((sysv_abi, noreturn)) void FontLongJump(void* buffer);

static inline int ft_strncmp(const char* first, const char* second, size_t limit) {
  for (; limit > 0; --limit, ++first, ++second) {
    if (*first != *second || *first == 0) return (unsigned char)*first - (unsigned char)*second;
  }
  return 0;
}

static inline int ft_strcmp(const char* first, const char* second) { return ft_strncmp(first, second, (size_t)-1); }

static inline const char* ft_strstr(const char* text, const char* wanted) {
  for (; ft_strncmp(text, wanted, ft_strlen(wanted)) != 0; ++text) {
    if (*text == 0) return NULL;
  }
  return text;
}

// By insertion: it only ever sorts a font's table of sizes, which has at most 255 rows.
static inline void ft_qsort(void* items, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  char* const first = (char*)items;
  for (size_t i = 1; i < count; ++i) {
    for (char* at = first + i * size; at > first && compare(at - size, at) > 0; at -= size) {
      for (char* byte = at; byte < at + size; ++byte) {
        const char held = *byte;
        *byte = *(byte - size);
        *(byte - size) = held;
      }
    }
  }
}
// NOLINTEND(modernize-*)
