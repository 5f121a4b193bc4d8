/*
 * Converts layout text between its stored bytes and UTF-8. Reading takes the whole file through
 * unscrambling, cp1251 decoding and line splitting. Encoding goes the other way one character at a
 * time, so that an error can name its position, and returns the bytes without writing a file.
 */
#include "report/layout_file.h"

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8.h"
#include "report/layout_scramble.h"
#include "report/layout_text.h"

namespace zorvel {
namespace {

std::string Position(int line, int column) {
  return "строка " + std::to_string(line) + ", позиция " + std::to_string(column);
}

}  // namespace

LayoutReadOutcome ReadLayoutFile(const std::filesystem::path& path) {
  LayoutReadOutcome outcome;
  ReadOutcome read = ReadWholeFile(path, kLayoutFileMaxBytes);
  if (!read.ok) {
    outcome.error.kind =
        read.error.kind == ReadFailure::kCannotOpen ? LayoutReadFailure::kCannotOpen : LayoutReadFailure::kOther;
    outcome.error.message = read.error.message;
    return outcome;
  }
  // The order is fixed: the bytes are cp1251 text only once unscrambled, and line breaks can be
  // recognised only from then on.
  outcome.lines = SplitLayoutLines(Cp1251ToUtf8(DecodeLayoutBytes(read.bytes)));
  outcome.ok = true;
  return outcome;
}

Result<std::string> EncodeLayoutText(std::string_view utf8_text) {
  std::string stored;
  // Each character ends as one byte, so the UTF-8 size is an upper bound.
  stored.reserve(utf8_text.size());
  int line = 1;
  int column = 1;
  size_t i = 0;
  while (i < utf8_text.size()) {
    const auto lead = static_cast<unsigned char>(utf8_text[i]);
    const size_t length = Utf8SequenceLength(utf8_text, i);
    if (length == 0) return Error{"Текст не в кодировке UTF-8: " + Position(line, column)};
    std::string_view character = utf8_text.substr(i, length);
    // NUL has no stored form; let through, it would make the dereference of EncodeLayoutByte below
    // undefined.
    if (lead == 0) return Error{"Нулевой символ недопустим в файле описания отчета: " + Position(line, column)};
    Result<std::string> cp1251 = Utf8ToCp1251(character);
    if (!cp1251.ok()) {
      return Error{"Символ \"" + std::string(character) +
                   "\" отсутствует в кодировке Windows-1251: " + Position(line, column)};
    }
    for (char c : *cp1251) {
      // Utf8ToCp1251 of one non-NUL character is one non-NUL byte.
      stored.push_back(static_cast<char>(*EncodeLayoutByte(static_cast<std::uint8_t>(c))));
    }
    // CR LF counts as one break; a lone CR or LF each as one.
    if (lead == '\n' || (lead == '\r' && (i + 1 >= utf8_text.size() || utf8_text[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if (lead != '\r') {
      ++column;
    }
    i += length;
  }
  return stored;
}

}  // namespace zorvel
