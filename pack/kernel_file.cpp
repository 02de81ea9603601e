/*
 * Checks that a file is a 64-bit Arm PE kernel whose headers agree with each other, and extracts
 * two sizes. The checks run from the front of the file to the back, and each length test makes the
 * reads after it possible. The first mismatch ends the check with a message.
 */
#include "pack/kernel_file.h"

#include <sstream>

namespace quarn::pack {
namespace {

// From the start of the file.
constexpr uint64_t SIZE_IN_MEMORY = 0x10;
constexpr uint64_t PE_HEADER_OFFSET = 0x3C;
constexpr uint64_t DOS_HEADER_END = 0x40;

// From the PE signature.
constexpr uint64_t MACHINE = 4;
constexpr uint64_t NUMBER_OF_SECTIONS = 6;
constexpr uint64_t SIZE_OF_OPTIONAL_HEADER = 20;
constexpr uint64_t OPTIONAL_HEADER = 24;

// From the optional header.
constexpr uint64_t SIZE_OF_CODE = 4;
constexpr uint64_t BASE_OF_CODE = 20;
constexpr uint64_t SIZE_OF_IMAGE = 56;

constexpr uint64_t SECTION_HEADER_SIZE = 40;
constexpr uint64_t CODE_GRANULE = 0x10000;

// Numbers are shown in hexadecimal, as a dump of the headers shows them.
std::unexpected<std::string> refuse(const auto&... parts) {
  std::ostringstream text;
  ((text << std::hex << std::showbase) << ... << parts);
  return std::unexpected(text.str());
}

}  // namespace

std::expected<kernel_sizes, std::string> check_kernel_file(std::span<const uint8_t> file) {
  // Reads little-endian, from the last byte down: 4D 5A gives 0x5A4D. It does not check bounds, so
  // the callers' tests must come first.
  const auto number = [file](uint64_t offset, int bytes) {
    uint64_t value = 0;
    while (bytes-- > 0) value = (value << 8) | file[offset + bytes];
    return value;
  };

  if (file.size() < 2 || number(0, 2) != 0x5A4D) return refuse("no MZ signature");
  // Also covers the 8-byte size at 0x10 that is read further down.
  if (file.size() < DOS_HEADER_END) return refuse("the file ends inside its DOS header");
  const uint64_t pe = number(PE_HEADER_OFFSET, 4);
  // Both terms are 64 bits wide, so even the largest 32-bit offset cannot wrap.
  const uint64_t optional = pe + OPTIONAL_HEADER;
  if (file.size() < optional) return refuse("the PE header at ", pe, " is not inside the file");
  if (number(pe, 4) != 0x4550) return refuse("no PE signature at ", pe);
  if (const uint64_t machine = number(pe + MACHINE, 2); machine != 0xAA64) {
    return refuse("Machine is ", machine, ", not 0xaa64 (64-bit Arm)");
  }

  const uint64_t optional_size = number(pe + SIZE_OF_OPTIONAL_HEADER, 2);
  const uint64_t sections = number(pe + NUMBER_OF_SECTIONS, 2);
  if (file.size() < optional + optional_size + sections * SECTION_HEADER_SIZE) {
    return refuse("the file ends inside its optional header or section table");
  }
  // Demands 60 bytes, which also takes in the code fields at 4 and 20.
  if (optional_size < SIZE_OF_IMAGE + 4)
    return refuse("the optional header is too short to hold SizeOfImage");
  if (const uint64_t magic = number(optional, 2); magic != 0x20B) {
    return refuse("the optional header's magic is ", magic, ", not 0x20b (PE32+)");
  }

  const uint64_t size = number(SIZE_IN_MEMORY, 8);
  const uint64_t size_of_image = number(optional + SIZE_OF_IMAGE, 4);
  if (size > UINT32_MAX) return refuse("the size at offset 0x10 (", size, ") is not below 4 GiB");
  // The kernel's own header and the PE header each state the size in memory, and they must match.
  if (size != size_of_image) {
    return refuse("the size at offset 0x10 (", size, ") differs from SizeOfImage (", size_of_image, ")");
  }
  if (size < file.size()) return refuse("the file is longer than its SizeOfImage (", size, ")");

  const uint64_t code = number(optional + BASE_OF_CODE, 4) + number(optional + SIZE_OF_CODE, 4);
  // 0x10000 + 0x1230000 passes; with 0x1228000 the remainder is 0x8000 and the file is refused.
  if (code == 0 || code % CODE_GRANULE != 0) {
    return refuse("BaseOfCode + SizeOfCode (", code, ") is not a non-zero multiple of 64 KiB");
  }
  if (code > size) return refuse("BaseOfCode + SizeOfCode (", code, ") is above SizeOfImage (", size, ")");
  // Neither cast loses bits: the size fits 32 bits and the code is no larger.
  return kernel_sizes{.in_memory = static_cast<uint32_t>(size), .code = static_cast<uint32_t>(code)};
}

}  // namespace quarn::pack
