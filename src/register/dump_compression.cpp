#include "register/dump_compression.h"

#include <zstd.h>

namespace zorvel {
namespace {

// Level 9 packs a dump to nearly what 19 does in a tenth of the time; an import
// of thousands of dumps is bound by it.
constexpr int kLevel = 9;

}  // namespace

std::string CompressDump(std::string_view bytes) {
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  const std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), kLevel);
  // Only a too small buffer fails, and the bound rules that out.
  out.resize(ZSTD_isError(size) ? 0 : size);
  return out;
}

Result<std::string> DecompressDump(std::string_view compressed, std::size_t max_size) {
  const unsigned long long size = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
    return Error{"сохраненный дамп поврежден: это не сжатые данные zstd"};
  }
  if (size > max_size) return Error{"сохраненный дамп поврежден: размер после распаковки больше допустимого"};
  std::string out(static_cast<std::size_t>(size), '\0');
  const std::size_t got = ZSTD_decompress(out.data(), out.size(), compressed.data(), compressed.size());
  if (ZSTD_isError(got) || got != out.size()) {
    return Error{std::string("сохраненный дамп поврежден: ") +
                 (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "не хватает данных")};
  }
  return out;
}

}  // namespace zorvel
