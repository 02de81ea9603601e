// The C library's string and memory routines, with their usual meaning.
#pragma once

#include <cstddef>

namespace quarn {

// These two use the firmware's CopyMem and SetMem while boot services exist, and byte loops afterwards. The
// compiler does not know them as the C library's, so it never drops a memset that wipes a secret.
void* memmove(void* destination, const void* source, size_t length);
void* memset(void* buffer, int value, size_t length);

int memcmp(const void* left, const void* right, size_t length);
const void* memchr(const void* buffer, int value, size_t length);
size_t strlen(const char* text);
size_t strnlen(const char* text, size_t limit);
int strcmp(const char* left, const char* right);
int strncmp(const char* left, const char* right, size_t limit);
const char* strstr(const char* text, const char* wanted);
const char* strrchr(const char* text, int wanted);

// What follows `prefix` in `text`, or null when `text` does not begin with it.
const char* after_prefix(const char* text, const char* prefix);

}  // namespace quarn
