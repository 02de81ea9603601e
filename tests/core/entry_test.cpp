/*
 * Runs the stub from its entry point to the jump into the kernel on a simulated firmware. Each
 * test sets load options, planned failures or a payload before it calls boot(), and then compares
 * the status, the printed text and whatever is still held. The last test calls the decompressor
 * directly.
 */
#include "core/payload.h"
#include "stub_options.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

// Where the kernel's 192 KiB end up with the seed 0xFFFFFFFF, below zstd's workspace.
constexpr uint64_t LAST_SLOT = RAM_START + RAM_SIZE - 384 * KiB;
constexpr uint64_t LAST_WIDE_SLOT = RAM_START + RAM_SIZE - 2 * MiB;

TEST(Entry, PlacesTheKernelByTheRandomSourceAndEntersIt) {
  const struct {
    std::u16string options;
    std::optional<EFI_STATUS> source;
    uint64_t address;
    std::string message;
  } cases[] = {
      {u"efi=debug", EFI_SUCCESS, RAM_START + (LAST_SLOT - RAM_START) / 2 / (64 * KiB) * (64 * KiB), ""},
      {u"efi=debug nokaslr", EFI_SUCCESS, LAST_WIDE_SLOT, info("KASLR disabled on kernel command line")},
      {u"efi=debug", {}, LAST_SLOT, info("EFI_RNG_PROTOCOL unavailable")},
      {u"efi=debug", EFI_DEVICE_ERROR, LAST_SLOT,
       error("efi_get_random_bytes() failed (0x8000000000000007)")},
  };
  for (const auto& c : cases) {
    simulator firmware;
    firmware.set_load_options(c.options);
    // This is half of the 32-bit range, so the kernel lands halfway up its slots, rounded down to
    // 64 KiB.
    if (c.source) firmware.add<random_source>().cooked = u64(0x80000000);
    firmware.calls.fail("GetRNG", c.source.value_or(EFI_SUCCESS), 1);
    ASSERT_EQ(firmware.boot(), EFI_SUCCESS);
    EXPECT_TRUE(firmware.relocated);
    // Must hold before the next line, which reads memory at this address.
    ASSERT_EQ(firmware.processor.entry->address, c.address);
    EXPECT_EQ(bytes_at(c.address, test_kernel().size()), test_kernel());
    EXPECT_THAT(firmware.memory.map, Contains(region{c.address, 192 * KiB, 0, EfiLoaderCode, true}));
    // A missing or failing random source sets opt_nokaslr just as the option does. The kernel then
    // still goes to the last 64 KiB slot, and only the option itself leads to the wide one.
    EXPECT_EQ(opt_nokaslr, !c.message.empty());
    EXPECT_EQ(firmware.take_printed(), info("Decompressing Quarn Kernel...") + c.message +
                                           info("Generating empty DTB") + info("Exiting boot services..."));
  }
}

TEST(Entry, AFailedStepIsReportedAndHoldsNothing) {
  const std::tuple<const char*, int, EFI_STATUS, std::string> cases[] = {
      {"HandleProtocol", 1, EFI_TIMEOUT, error("Failed to locate parent's loaded image protocol")},
      {"AllocatePool", 1, EFI_OUT_OF_RESOURCES, error("getting command line via LOADED_IMAGE_PROTOCOL")},
      {"AllocatePool", 2, EFI_TIMEOUT, error("Failed to parse EFI load options")},
      {"AllocatePool", 3, EFI_TIMEOUT, error("Failed to parse built-in command line")},
      {"AllocatePages", 1, EFI_TIMEOUT, ""},
      {"AllocatePages", 2, EFI_TIMEOUT, error("Failed to allocate memory")},
  };
  for (const auto& [call, nth, status, message] : cases) {
    simulator firmware;
    // The planned failure is EFI_TIMEOUT in each case, so the one row that expects
    // EFI_OUT_OF_RESOURCES shows a step that returns a status of its own.
    firmware.calls.fail(call, EFI_TIMEOUT, nth);
    EXPECT_EQ(firmware.boot(), status);
    EXPECT_EQ(firmware.take_printed(), message);
    // Whatever the earlier steps allocated must be given back when a later one fails.
    EXPECT_THAT(firmware.held(), IsEmpty());
  }
}

TEST(Payload, ADamagedOneIsReportedWithZstdsCode) {
  const std::string& frame = test_kernel_frame();
  const uint32_t size = test_kernel().size();
  std::string altered = frame;
  altered[100] ^= 1;
  // The payload ends in a four-byte size. A flipped bit gives zstd's checksum error 22, a size one
  // byte too small gives 70 for a short destination, and bytes between frame and size give 72 for
  // a wrong source size.
  const std::pair<std::string, int> cases[] = {
      {altered + u32(size), 22}, {frame + u32(size - 1), 70}, {frame + "more bytes" + u32(size), 72}};
  for (const auto& [payload, code] : cases) {
    simulator firmware;
    firmware.payload_and_trailer = payload;
    EXPECT_EQ(firmware.boot(), EFI_LOAD_ERROR);
    EXPECT_EQ(firmware.take_printed(),
              error("ZSTD-decompression failed with status " + std::to_string(code)));
    EXPECT_THAT(firmware.held(), IsEmpty());
    EXPECT_THAT(firmware.processor.instructions, IsEmpty());
  }
}

TEST(Payload, AFrameShorterThanItsTrailerIsAccepted) {
  simulator firmware;
  // The size is an upper bound: the trailer promises 1 MiB and the frame yields less, which is no
  // error.
  firmware.payload_and_trailer = test_kernel_frame() + u32(MiB);
  EXPECT_EQ(firmware.boot(), EFI_SUCCESS);
}

TEST(Payload, CannotBeDecompressedWithoutAWorkspace) {
  simulator firmware;
  // The destination is large enough, so the missing workspace alone makes the call fail.
  std::string destination = zeros(test_kernel().size());
  EXPECT_EQ(decompress_payload(destination.data(), destination.size()), EFI_LOAD_ERROR);
}

}  // namespace
}  // namespace quarn::sim
