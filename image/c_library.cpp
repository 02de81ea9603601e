// The C library as far as zstd, libfdt and the compiler call it.
#include <stdlib.h>
#include <string.h>

#include "string_routines.h"

extern "C" {

void* memcpy(void* destination, const void* source, size_t length) {
  return quarn::memmove(destination, source, length);
}
void* memmove(void* destination, const void* source, size_t length) {
  return quarn::memmove(destination, source, length);
}
void* memset(void* buffer, int value, size_t length) { return quarn::memset(buffer, value, length); }
int memcmp(const void* left, const void* right, size_t length) { return quarn::memcmp(left, right, length); }
size_t strlen(const char* text) { return quarn::strlen(text); }
size_t strnlen(const char* text, size_t limit) { return quarn::strnlen(text, limit); }

void* memchr(const void* buffer, int value, size_t length) {
  return const_cast<void*>(quarn::memchr(buffer, value, length));
}
char* strrchr(const char* text, int wanted) { return const_cast<char*>(quarn::strrchr(text, wanted)); }

// There is no heap. zstd asks for none when its context lies in a workspace.
void* malloc(size_t /*size*/) { return nullptr; }
void* calloc(size_t /*count*/, size_t /*size*/) { return nullptr; }
void free(void* /*block*/) {}

[[noreturn]] void __stack_chk_fail() { __builtin_trap(); }
}
