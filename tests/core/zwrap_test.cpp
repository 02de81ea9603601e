/*
 * Runs the zwrap functions against real zstd frames in the three ways that memory can be supplied:
 * a workspace for a context, a workspace for a stream, and a caller's allocator. The first two
 * tests unpack the shared test kernel and compare it whole. The third packs its own text and
 * watches the simulator's list of held memory.
 */
#include "core/zwrap.h"

#include "tests/host_test.h"

namespace quarn::sim {
namespace {

// The frame is a static local of its function and is built on first use, so this reference does
// not depend on the order in which files are initialized.
const std::string& frame = test_kernel_frame();

TEST(Zwrap, DecompressesInAWorkspaceAndNamesErrors) {
  std::vector<char> workspace(zwrap_context_workspace_size());
  EXPECT_EQ(zwrap_init_context_in_workspace(nullptr, workspace.size()), nullptr);
  ZSTD_DCtx* context = zwrap_init_context_in_workspace(workspace.data(), workspace.size());
  std::string out = zeros(test_kernel().size());
  const size_t size = zwrap_decompress(context, out.data(), out.size(), frame.data(), frame.size());
  EXPECT_EQ(out, test_kernel());
  EXPECT_EQ(std::pair(zwrap_is_error(size), zwrap_error_code(size)), std::pair(0, 0));

  // One byte of room for 160 KiB makes the call fail, and the returned size itself carries the
  // error, here code 70.
  const size_t failure = zwrap_decompress(context, out.data(), 1, frame.data(), frame.size());
  EXPECT_EQ(std::pair(zwrap_is_error(failure), zwrap_error_code(failure)), std::pair(1, 70));
  EXPECT_STREQ(zwrap_error_name(failure), "Destination buffer is too small");
}

TEST(Zwrap, StreamsAgainAfterAReset) {
  ZSTD_frameHeader header;
  ASSERT_EQ(zwrap_read_frame_header(&header, frame.data(), frame.size()), 0U);
  // The four bytes behind the frame must not count towards its size.
  EXPECT_EQ(zwrap_frame_compressed_size((frame + "rest").data(), frame.size() + 4), frame.size());
  std::vector<char> workspace(zwrap_stream_workspace_size(header.windowSize));
  ZSTD_DStream* stream = zwrap_init_stream_in_workspace(0, workspace.data(), workspace.size());

  std::string out = zeros(test_kernel().size());
  // Half a frame leaves the stream waiting for more, so the step is not 0. After the reset the
  // whole frame is read from its start; without it, those bytes would be taken as the continuation
  // of the first half.
  for (const size_t available : {frame.size() / 2, frame.size()}) {
    ZSTD_inBuffer input{frame.data(), available, 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    EXPECT_EQ(zwrap_decompress_stream_step(stream, &output, &input) == 0, available == frame.size());
    EXPECT_EQ(zwrap_reset_stream(stream), 0U);
  }
  EXPECT_EQ(out, test_kernel());
}

TEST(Zwrap, UsesTheCallersAllocatorAndDictionaryBytes) {
  simulator firmware;
  const ZSTD_customMem pools{
      [](void*, size_t size) { return current().memory.allocate_pool(EfiLoaderData, size); },
      [](void*, void* block) { current().memory.free_pool(block); }, nullptr};
  const std::string text = noise(1000);
  std::string packed = zeros(2000), words = zeros(text.size()), out = words;
  ZSTD_CCtx* packer = ZSTD_createCCtx();
  packed.resize(
      ZSTD_compress_usingDict(packer, packed.data(), 2000, text.data(), 1000, text.data(), 1000, 3));
  ZSTD_freeCCtx(packer);

  ZSTD_DCtx* context = zwrap_create_context(pools);
  ZSTD_DDict* dictionary = zwrap_create_dictionary_by_reference(words.data(), words.size(), pools);
  // One block each for the context and the dictionary. The packer used zstd's default allocator
  // and does not show up here.
  EXPECT_EQ(firmware.held().size(), 2U);
  text.copy(words.data(), words.size());  // A copy of the dictionary would miss this.
  zwrap_decompress_with_dictionary(context, out.data(), out.size(), packed.data(), packed.size(), dictionary);
  EXPECT_EQ(out, text);
  zwrap_free_dictionary(dictionary);
  zwrap_free_context(context);
  EXPECT_THAT(firmware.held(), IsEmpty());
}

}  // namespace
}  // namespace quarn::sim
