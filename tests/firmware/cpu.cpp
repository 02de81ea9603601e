/*
 * Stands in for the processor and the linked image by sending their functions to the current
 * simulator. Cache instructions are recorded there, in order, for tests to compare, and entering
 * the kernel ends in a jump back to the test side. A simulator therefore has to exist before any
 * of these functions is called. The test kernel and its zstd frame are built once and shared.
 */
#include "tests/firmware/cpu.h"

#include <zstd.h>

#include "linked_image.h"
#include "processor.h"
#include "tests/firmware/simulator.h"

namespace quarn::sim {

const std::string& test_kernel() {
  static const std::string kernel = noise(4 * KiB) + zeros(156 * KiB);
  return kernel;
}

const std::string& test_kernel_frame() {
  static const std::string frame = [] {
    std::string bytes = zeros(ZSTD_compressBound(test_kernel().size()));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // The checksum lets zstd notice damaged content. The header leaves out the decompressed size,
    // so a reader has to learn it in another way.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
    bytes.resize(
        ZSTD_compress2(context, bytes.data(), bytes.size(), test_kernel().data(), test_kernel().size()));
    ZSTD_freeCCtx(context);
    return bytes;
  }();
  return frame;
}

}  // namespace quarn::sim

namespace quarn::processor {
namespace {

sim::processor_state& state() { return sim::current().processor; }

}  // namespace

uint64_t read_ctr_el0() { return state().ctr_el0; }

uint64_t read_clidr_el1() {
  state().instructions.emplace_back("mrs clidr_el1");
  return state().clidr_el1;
}

void dc_civac(uint64_t address) {
  auto& instructions = state().instructions;
  // Only a directly repeated DC CIVAC is folded, so one after a barrier shows up again. Every
  // address is still kept in cleaned_lines.
  if (instructions.empty() || instructions.back() != "dc civac") instructions.emplace_back("dc civac");
  state().cleaned_lines.push_back(address);
}

void ic_ialluis() { state().instructions.emplace_back("ic ialluis"); }
void dsb_ish() { state().instructions.emplace_back("dsb ish"); }
void isb() { state().instructions.emplace_back("isb"); }

void call_without_return(uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3, uint64_t entry) {
  sim::require(sim::current().exited, "the kernel is entered after boot services have ended");
  // The entry has to be stored before the jump, since nothing after it runs. The setjmp that
  // filled kernel_entered must belong to a function that has not returned yet.
  state().entry = {entry, {x0, x1, x2, x3}};
  std::longjmp(state().kernel_entered, 1);
}

}  // namespace quarn::processor

namespace quarn::linked_image {

std::span<const uint8_t> payload_and_trailer() {
  const std::string& bytes = sim::current().payload_and_trailer;
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

uint32_t kernel_code_size() { return sim::KERNEL_CODE_SIZE; }

void relocate() { sim::current().relocated = true; }

}  // namespace quarn::linked_image
