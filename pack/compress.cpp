#include "pack/compress.h"

#include <zstd.h>

#include <algorithm>
#include <memory>

namespace quarn::pack {
namespace {

constexpr int WINDOW_LOG = 27;

}  // namespace

std::expected<std::vector<uint8_t>, std::string> compress(std::span<const uint8_t> file, uint64_t padded_size,
                                                          int level,
                                                          const std::function<void(uint64_t)>& progress) {
  const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
  if (!context) return std::unexpected("out of memory");
  // With one worker, as zstd's own command has, the frame is the very one that the command makes.
  for (const auto& [parameter, value] : {std::pair{ZSTD_c_compressionLevel, level},
                                         {ZSTD_c_windowLog, WINDOW_LOG},
                                         {ZSTD_c_checksumFlag, 1},
                                         {ZSTD_c_nbWorkers, 1}}) {
    const size_t result = ZSTD_CCtx_setParameter(context.get(), parameter, value);
    if (ZSTD_isError(result)) return std::unexpected(ZSTD_getErrorName(result));
  }

  const std::vector<uint8_t> zeros(ZSTD_CStreamInSize());
  std::vector<uint8_t> chunk(ZSTD_CStreamOutSize());
  std::vector<uint8_t> frame;
  for (uint64_t taken = 0;;) {
    // The end is announced only after the last byte: told the length, zstd would shrink the window to it.
    const bool ending = taken == padded_size;
    const auto source = taken < file.size() ? file.subspan(taken) : zeros;
    ZSTD_inBuffer in{source.data(), std::min(source.size(), padded_size - taken), 0};
    ZSTD_outBuffer out{chunk.data(), chunk.size(), 0};
    const size_t pending =
        ZSTD_compressStream2(context.get(), &out, &in, ending ? ZSTD_e_end : ZSTD_e_continue);
    if (ZSTD_isError(pending)) return std::unexpected(ZSTD_getErrorName(pending));

    taken += in.pos;
    frame.insert(frame.end(), chunk.data(), chunk.data() + out.pos);
    if (ending && pending == 0) return frame;
    progress(ZSTD_getFrameProgression(context.get()).consumed);
  }
}

}  // namespace quarn::pack
