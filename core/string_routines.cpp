#include "string_routines.h"

#include "address.h"
#include "firmware.h"

namespace quarn {

void* memmove(void* destination, const void* source, size_t length) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  if (system_table_ptr->BootServices) {
    boot_services().CopyMem(to, from, length);
  } else if (address_of(to) - address_of(from) < length) {
    // The destination starts inside the source.
    while (length-- > 0) to[length] = from[length];
  } else {
    for (size_t i = 0; i < length; ++i) to[i] = from[i];
  }
  return destination;
}

void* memset(void* buffer, int value, size_t length) {
  if (system_table_ptr->BootServices) {
    boot_services().SetMem(buffer, length, value);
  } else {
    for (size_t i = 0; i < length; ++i) static_cast<uint8_t*>(buffer)[i] = value;
  }
  return buffer;
}

int memcmp(const void* left, const void* right, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const int difference = static_cast<const uint8_t*>(left)[i] - static_cast<const uint8_t*>(right)[i];
    if (difference != 0) return difference;
  }
  return 0;
}

const void* memchr(const void* buffer, int value, size_t length) {
  for (const auto* byte = static_cast<const uint8_t*>(buffer); length > 0; --length, ++byte) {
    if (*byte == static_cast<uint8_t>(value)) return byte;
  }
  return nullptr;
}

size_t strlen(const char* text) { return strnlen(text, SIZE_MAX); }

size_t strnlen(const char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

int strcmp(const char* left, const char* right) { return strncmp(left, right, SIZE_MAX); }

int strncmp(const char* left, const char* right, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    const int difference = static_cast<uint8_t>(left[i]) - static_cast<uint8_t>(right[i]);
    if (difference != 0 || left[i] == '\0') return difference;
  }
  return 0;
}

const char* strstr(const char* text, const char* wanted) {
  for (; !after_prefix(text, wanted); ++text) {
    if (*text == '\0') return nullptr;
  }
  return text;
}

const char* strrchr(const char* text, int wanted) {
  const char* last = nullptr;
  do {
    if (*text == static_cast<char>(wanted)) last = text;
  } while (*text++ != '\0');
  return last;
}

const char* after_prefix(const char* text, const char* prefix) {
  const size_t length = strlen(prefix);
  return strncmp(text, prefix, length) == 0 ? text + length : nullptr;
}

}  // namespace quarn
