// The words of a command line.
#pragma once

namespace quarn {

char* advance_past_blanks(char* text);

// Cuts the word at `text` out of its buffer, by writing NULs, and returns the start of the next word.
// `value` is what follows the first '=' behind the word's first byte, or null. Blanks between double quotes
// do not end a word. A quote that opens the word or the value is removed, and with it one that ends the word.
char* split_next_param(char* text, char*& param, char*& value);

// Whether `word` is a whole item of the comma-separated list.
bool list_has_word(const char* list, const char* word);

}  // namespace quarn
