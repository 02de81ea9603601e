#pragma once

#include <stddef.h>

extern "C" {
void* malloc(size_t size);
void* calloc(size_t count, size_t size);
void free(void* block);

// Named by libc++'s headers, and never called.
struct ldiv_t {
  long quot, rem;
};
struct lldiv_t {
  long long quot, rem;
};
ldiv_t ldiv(long dividend, long divisor);
lldiv_t lldiv(long long dividend, long long divisor);
}
