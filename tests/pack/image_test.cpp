// The scripts behind `make image`, run for real.
#include <gmock/gmock.h>

#include "emulator/process.h"
#include "tests/pack/made_up_kernel.h"

namespace quarn::sim {
namespace {

using namespace emulator;
using testing::HasSubstr;

// Each test gets a fresh fixture, and with it a folder of its own in which the scripts run and
// relative names resolve.
struct MakeImage : testing::Test {
  run_result make(const std::string& kernel, const std::string& out, const std::string& level = "") const {
    return try_run({SOURCE_FOLDER / "scripts/make-image", kernel, out, level}, folder.get());
  }

  // The image always lands under the same name, so a second call in one test overwrites the first.
  // The spaces in both names would expose a missing quote in the script.
  std::string image_of(const std::string& kernel, const std::string& level = "") const {
    write_file(folder / "a kernel", kernel);
    // With equal times and equal lengths, two kernels differ in content alone, so an image reused
    // by timestamp would show.
    last_write_time(folder / "a kernel", std::filesystem::file_time_type());
    const auto [status, output] = make("a kernel", folder / "an image", level);
    const std::string image = read_file(folder / "an image");
    EXPECT_EQ(status, 0);
    EXPECT_THAT(output, testing::MatchesRegex("[^\n]* " + std::to_string(image.size()) + " bytes[^\n]*\n"));
    return image;
  }

  std::string through(const std::string& program, const std::string& input) const {
    write_file(folder / "input", input);
    return run({"sh", "-c", "cat input | " + program}, folder.get());
  }

  scratch_folder folder;
};

// An offset past the end makes `at` throw, but the caller must still see to it that four bytes
// follow.
uint32_t u32_in(const std::string& bytes, size_t offset) {
  return read_unaligned<uint32_t>(&bytes.at(offset));
}

std::string payload_of(const std::string& image) { return image.substr(u32_in(image, 8), u32_in(image, 12)); }

TEST_F(MakeImage, LaysOutTheContainerExactly) {
  const std::string kernel = made_up_kernel(0x23456, noise(5000));
  const std::string image = image_of(kernel);
  const uint32_t payload = u32_in(image, 8), payload_size = u32_in(image, 12), entry = u32_in(image, 0x68);
  // .data is the last 0x200 bytes of the file and .text fills the space from 0x1000 up to it: an
  // image of 0x8200 bytes has .data at 0x8000 and 0x7000 bytes of .text.
  const uint32_t data = image.size() - 0x200, text_size = data - 0x1000;

  // The `s` suffix keeps the zero bytes that would otherwise end the literal. These fields fill
  // exactly 0x40 bytes, so the last one points to the PE signature right behind them.
  const std::string dos = "MZ\0\0zimg"s + u32(payload) + u32(payload_size) + zeros(8) + "zstd" + zeros(28) +
                          u32(0x818223CD) + u32(0x40);
  const std::string coff = "PE\0\0"s + u16(0xAA64) + u16(2) + zeros(12) + u16(0xA0) + u16(0x206);
  const std::string optional = u32(0x20B) + u32(text_size) + u32(0x400) + u32(0) + u32(entry) + u32(0x1000) +
                               u64(0) + u32(0x1000) + u32(0x200) + u32(0) + u32(3) + u64(0) +
                               u32(data + 0x400) + u32(0x1000) + u32(0) + u16(10) + u16(0x100) + zeros(36) +
                               u32(6) + zeros(48);
  // In both sections the file offset equals the address. .data takes 0x400 bytes in memory but
  // 0x200 in the file, and the loader zeroes the rest.
  const std::string sections = ".text\0\0\0"s + u32(text_size) + u32(0x1000) + u32(text_size) + u32(0x1000) +
                               zeros(12) + u32(0x60000020) + ".data\0\0\0"s + u32(0x400) + u32(data) +
                               u32(0x200) + u32(data) + zeros(12) + u32(0xC0000040);
  EXPECT_EQ(image.substr(0, 0x1000), patched(zeros(0x1000), 0, dos + coff + optional + sections));

  EXPECT_TRUE(entry >= 0x1000 && entry < payload && payload % 8 == 0 && data % 0x1000 == 0);
  EXPECT_EQ(u32_in(image, payload + payload_size), 0x23456U);
  // The frame unpacks to the kernel's full size in memory, with zeros after the end of its file.
  // Comparing inside EXPECT_TRUE keeps a failure from printing all those bytes.
  EXPECT_TRUE(through("zstd -d", payload_of(image)) == patched(zeros(0x23456), 0, kernel));
  // If the message is missing, `find` returns npos, which is above `data` and fails as well.
  EXPECT_LT(image.find("Decompressing Quarn Kernel", payload + payload_size), data);
}

TEST_F(MakeImage, FramesAnySizeAlikeAndNoWorseThanZstd) {
  const std::string code = read_file(BUILD_FOLDER / "libboot.a");
  for (const auto& [size, body] : {std::pair{64 * KiB, ""s}, {5 * MiB, code}}) {
    const std::string kernel = made_up_kernel(size, body);
    const std::string best = payload_of(image_of(kernel)), quick = payload_of(image_of(kernel, "1"));
    EXPECT_EQ(best.substr(0, 6), "\x28\xB5\x2F\xFD\x04\x88");
    EXPECT_EQ(quick.substr(0, 6), best.substr(0, 6));
    EXPECT_LE(best.size(), through("zstd --ultra -22", patched(zeros(size), 0, kernel)).size());
    // Level 1 must do worse on real code, which shows that the level reaches the compressor. A
    // kernel of almost nothing but zeros need not show a difference.
    EXPECT_TRUE(body.empty() || quick.size() > best.size());
  }
}

TEST_F(MakeImage, FollowsTheKernelsContentAndNothingElse) {
  const std::string first = image_of(made_up_kernel(64 * KiB, "one"));
  EXPECT_FALSE(image_of(made_up_kernel(64 * KiB, "two")) == first);
  EXPECT_TRUE(image_of(made_up_kernel(64 * KiB, "one")) == first);
}

// The padding in front of .data depends on the payload's length, so it is counted at its longest.
TEST_F(MakeImage, AddsAtMost128KiBToAnyPayload) {
  const std::string image = image_of(made_up_kernel(64 * KiB));
  // The search runs backwards from the last byte before .data, which is 0x7FFF in an image of
  // 0x8200 bytes.
  const size_t padding_start = image.find_last_not_of('\0', image.size() - 0x201) + 1;
  EXPECT_LE(padding_start + 0xFFF + 0x200 - payload_of(image).size(), 128 * KiB);
}

TEST_F(MakeImage, FailsWithOneLineAndLeavesNoTrace) {
  write_file(folder / "good", made_up_kernel(64 * KiB));
  write_file(folder / "bad", "ELF");
  write_file(folder / "out", "earlier");
  const std::pair<command, const char*> cases[] = {
      {{"missing", "out", ""}, "missing: No such file or directory\n"},
      {{".", "out", ""}, ".: Is a directory\n"},
      {{"bad", "out", ""}, "bad: no MZ signature\n"},
      {{"good", "out", "23"}, "LEVEL=23: not a number from 1 to 22\n"},
      {{"good", "nowhere/out", ""}, "nowhere/out: cannot be written: No such file or directory\n"},
      {{"good", ".", ""}, ".: not a regular file\n"},
  };
  // The cases share one folder, so each relies on the one before it having left the files as they
  // were.
  for (const auto& [arguments, line] : cases) {
    const auto [status, output] = make(arguments[0], arguments[1], arguments[2]);
    EXPECT_NE(status, 0);
    EXPECT_EQ(output, line);
    EXPECT_EQ(read_file(folder / "out"), "earlier");
    // `-A` lists hidden files too, so a leftover temporary file would show.
    EXPECT_EQ(run({"ls", "-A"}, folder.get()), "bad\ngood\nout\n");
  }
}

TEST_F(MakeImage, FailsWithOneLineWhenTheLinkCannotBeWritten) {
  write_file(folder / "kernel", made_up_kernel(64 * KiB));
  // Processes that the script starts inherit the limit of 60000 bytes per file. The kernel is
  // written beforehand, outside the limit.
  const auto [status, output] = try_run(
      {"prlimit", "--fsize=60000", SOURCE_FOLDER / "scripts/make-image", "kernel", "out"}, folder.get());
  EXPECT_NE(status, 0);
  EXPECT_THAT(output, testing::MatchesRegex("out: cannot be written: File [^\n]*\n"));
  EXPECT_EQ(run({"ls", "-A"}, folder.get()), "kernel\n");
}

TEST_F(MakeImage, RefusesWhatTheContainerCannotHold) {
  write_file(folder / "kernel", made_up_kernel(64 * KiB));
  run({BUILD_FOLDER / "packer", "kernel", "."}, folder.get());
  // .data has room for 0x200 bytes in the file and 0x200 more in memory, so an extra of 0x200
  // bytes uses up either kind by itself.
  const std::pair<const char*, const char*> cases[] = {
      {".data; extra: .quad compressed_payload", "absolute pointer"},
      {".data; extra: .fill 0x200, 1, 1", "the initialised data has outgrown"},
      {".bss; extra: .zero 0x200", "the zero-initialised data has outgrown"},
  };
  for (const auto& [source, complaint] : cases) {
    through("clang-19 --target=aarch64-none-elf -x assembler -c - -o extra.o",
            ".globl extra; "s + source + '\n');
    // `--undefined=extra` makes the linker treat the symbol as needed, so it cannot drop the
    // section as unreferenced.
    const auto [status, output] = try_run({SOURCE_FOLDER / "scripts/link-image", folder.get(),
                                           BUILD_FOLDER / "libboot.a", "extra.o", "--undefined=extra"});
    EXPECT_NE(status, 0);
    EXPECT_THAT(output, HasSubstr(complaint));
    EXPECT_FALSE(exists(folder / "image.efi"));
  }
}

}  // namespace
}  // namespace quarn::sim
