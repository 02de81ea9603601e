// Text formatting in the manner of snprintf: never stores beyond `size`, terminates the buffer unless `size`
// is 0, and returns the length of the whole output.
//
// It knows the flags "0-+ #", widths, precisions, the lengths hh, h, l and ll, and the conversions c s d i o
// u x X p. It differs from printf in this:
//  - any other conversion ends the output;
//  - %lc and %ls take UTF-16 and give UTF-8; the precision counts bytes, and no character is ever cut;
//  - '#' puts "0x" before a zero too; %p is %.16lx;
//  - a null string gives "(null)", or nothing when the precision is too small for that.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace quarn {

int32_t format_text_va(char* buffer, uint64_t size, const char* format, va_list arguments);
int32_t format_text(char* buffer, uint64_t size, const char* format, ...);

}  // namespace quarn
