/*
 * Splits a command line in place, so the results point into the caller's buffer, and searches
 * comma lists.
 */
#include "options/words.h"

#include "char_class.h"
#include "comma_list.h"

namespace quarn {

char* advance_past_blanks(char* text) {
  while (is_blank(*text)) ++text;
  return text;
}

char* split_next_param(char* text, char*& param, char*& value) {
  bool opened_by_quote = *text == '"';
  param = opened_by_quote ? text + 1 : text;
  value = nullptr;

  char* end = param;
  for (bool quoted = opened_by_quote; *end != '\0' && (quoted || !is_blank(*end)); ++end) {
    // An '=' as the first byte belongs to the name.
    if (*end == '=' && end != param && !value) value = end + 1;
    if (*end == '"') quoted = !quoted;
  }

  if (value) {
    value[-1] = '\0';
    if (*value == '"') {
      ++value;
      opened_by_quote = true;
    }
  }
  // From efi="a b" quiet this leaves the value a b, and the next word is quiet.
  if (opened_by_quote && end != param && end[-1] == '"') end[-1] = '\0';
  if (*end != '\0') *end++ = '\0';
  return advance_past_blanks(end);
}

bool list_has_word(const char* list, const char* word) {
  for (const char* item = list; *item != '\0'; item = next_item(item)) {
    if (!ends_item(*item) && item_is(item, word)) return true;
  }
  return false;
}

}  // namespace quarn
