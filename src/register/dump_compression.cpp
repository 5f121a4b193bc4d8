#include "register/dump_compression.h"

#include <zstd.h>

#include <memory>

#include "register/dump_description.h"

namespace zorvel {
namespace {

// One below Zstandard's default. The logs of ВИТ-3 and ВИТ-5С memories are
// close to random, and on them level 3 takes twice as long as level 2 (7 ms
// against 4 for a whole simulated ВИТ-3 dump, 11 against 6 against its
// previous reading) for 1.5 to 2.3 % less room; on ВИТ-5М dumps the two
// are alike. Level 1 is faster again but 7 % larger on ВИТ-3 dumps; level 9
// packs the sample dumps 1.6 % tighter than level 3 at twice its time.
// Stored dumps of any level read back alike.
constexpr int kLevel = 2;

// The largest window a decoder accepts unasked (zstd's
// ZSTD_WINDOWLOG_LIMIT_DEFAULT, 128 MiB): far above a base and a dump.
constexpr int kLargestWindowLog = 27;

struct FreeCompression {
  void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
  void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

}  // namespace

std::string CompressDump(std::string_view bytes, std::string_view base) {
  const std::unique_ptr<ZSTD_CCtx, FreeCompression> context(ZSTD_createCCtx());
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  std::size_t size = 0;
  bool made = false;
  if (context && !ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, kLevel)) &&
      !ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1))) {
    // A window as large as base and bytes together lets every match reach
    // back into the base.
    if (!base.empty()) {
      int window = 10;
      while ((std::size_t{1} << window) < base.size() + bytes.size() && window < kLargestWindowLog) ++window;
      ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, window);
      ZSTD_CCtx_refPrefix(context.get(), base.data(), base.size());
    }
    size = ZSTD_compress2(context.get(), out.data(), out.size(), bytes.data(), bytes.size());
    made = !ZSTD_isError(size);
  }
  // Only a too small buffer or no memory fails; the bound rules out the first.
  out.resize(made ? size : 0);
  return out;
}

Result<std::string> DecompressDump(std::string_view compressed, std::size_t max_size, std::string_view base) {
  const unsigned long long size = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
    return Error{"сохраненный дамп поврежден: это не сжатые данные zstd"};
  }
  // The register's own size of the dump is the bound, but never more than a
  // dump file can be: a damaged or hostile row may claim any size, and a
  // frame header any content size, which would be allocated first.
  if (size > max_size || size > kMaxDumpFileSize) {
    return Error{"сохраненный дамп поврежден: размер после распаковки больше допустимого"};
  }
  const std::unique_ptr<ZSTD_DCtx, FreeCompression> context(ZSTD_createDCtx());
  if (!context) return Error{"не хватает памяти для распаковки сохраненного дампа"};
  if (!base.empty()) ZSTD_DCtx_refPrefix(context.get(), base.data(), base.size());
  std::string out(static_cast<std::size_t>(size), '\0');
  const std::size_t got =
      ZSTD_decompressDCtx(context.get(), out.data(), out.size(), compressed.data(), compressed.size());
  if (ZSTD_isError(got) || got != out.size()) {
    return Error{std::string("сохраненный дамп поврежден: ") +
                 (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "не хватает данных")};
  }
  return out;
}

}  // namespace zorvel
