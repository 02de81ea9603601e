// Walking a NUL-terminated list of items that are separated by commas.
#pragma once

#include "string_routines.h"

namespace quarn {

inline bool ends_item(char c) { return c == ',' || c == '\0'; }

// The start of the next item, or the list's NUL.
inline const char* next_item(const char* item) {
  while (!ends_item(*item)) ++item;
  return *item == ',' ? item + 1 : item;
}

inline bool item_is(const char* item, const char* word) {
  const char* rest = after_prefix(item, word);
  return rest && ends_item(*rest);
}

}  // namespace quarn
