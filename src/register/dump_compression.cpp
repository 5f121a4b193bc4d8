#include "register/dump_compression.h"

#include <zstd.h>

namespace zorvel {
namespace {

// Zstandard's default level. On the sample dumps level 9 packs only 1.6 %
// tighter and takes twice as long, about 10 ms more a dump: a third of what
// an import of thousands of dumps spends on each. Level 19 gains a further 5 %
// for ten times the time. Stored dumps of either level read back alike.
constexpr int kLevel = 3;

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
