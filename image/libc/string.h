// This folder has the few C declarations that libc++'s headers and libfdt's need on a bare target.
#pragma once

#include <stddef.h>

extern "C" {
void* memcpy(void* destination, const void* source, size_t length);
void* memmove(void* destination, const void* source, size_t length);
void* memset(void* buffer, int value, size_t length);
int memcmp(const void* left, const void* right, size_t length);
void* memchr(const void* buffer, int value, size_t length);
size_t strlen(const char* text);
size_t strnlen(const char* text, size_t limit);
char* strrchr(const char* text, int wanted);
}
