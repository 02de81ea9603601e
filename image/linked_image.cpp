#include "linked_image.h"

#include "address.h"

extern "C" {
// From container.S. Hidden, so that they are reached relative to the code and not through a pointer.
[[gnu::visibility("hidden")]] extern const uint8_t compressed_payload[];
[[gnu::visibility("hidden")]] extern const uint8_t uncompressed_size_trailer[4];
[[gnu::visibility("hidden")]] extern const uint32_t IMAGE_CODE_SIZE;

// The packaged libraries guard their stack frames with this value, and find it through a pointer slot.
[[gnu::used]] uint64_t __stack_chk_guard = 0x6E72617551FF0A00;
}

namespace quarn::linked_image {

std::span<const uint8_t> payload_and_trailer() {
  const uint64_t end = address_of(uncompressed_size_trailer) + sizeof uncompressed_size_trailer;
  return {compressed_payload, end - address_of(compressed_payload)};
}

uint32_t kernel_code_size() { return IMAGE_CODE_SIZE; }

void relocate() {
  uint64_t slot_page;
  asm volatile(
      "adrp %0, :got:__stack_chk_guard\n"
      "str %1, [%0, :got_lo12:__stack_chk_guard]"
      : "=&r"(slot_page)
      : "r"(&__stack_chk_guard)
      : "memory");
}

}  // namespace quarn::linked_image
