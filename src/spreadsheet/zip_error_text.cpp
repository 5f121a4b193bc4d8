/*
 * Turns a libzip error into a short Russian phrase. The libzip code selects a fixed text, and when
 * the error also carries an operating system code, that code's own text follows after a colon.
 */
#include "spreadsheet/zip_error_text.h"

#include <zip.h>

#include "base/system_error_text.h"

namespace zorvel {
namespace {

// Codes that call for the same words share one text. A code without a text of its own keeps its
// number in the message, so it can still be looked up.
std::string ArchiveText(int code) {
  switch (code) {
    case ZIP_ER_OK:
      return "ошибка архива";
    case ZIP_ER_MULTIDISK:
      return "многотомные архивы не поддерживаются";
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
    case ZIP_ER_TELL:
      return "ошибка чтения архива";
    case ZIP_ER_WRITE:
      return "ошибка записи архива";
    case ZIP_ER_CRC:
      return "контрольная сумма части не сходится";
    case ZIP_ER_NOENT:
      return "нет такой части";
    case ZIP_ER_EXISTS:
      return "имя части встречается дважды";
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return "сжатые данные повреждены";
    case ZIP_ER_MEMORY:
      return "недостаточно памяти";
    case ZIP_ER_COMPNOTSUPP:
      return "метод сжатия не поддерживается";
    case ZIP_ER_EOF:
      return "архив обрывается";
    case ZIP_ER_NOZIP:
      return "это не zip-архив";
    case ZIP_ER_INCONS:
      return "оглавление архива не согласовано с его частями";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return "архив зашифрован";
    case ZIP_ER_CANCELLED:
      return "прервано";
    default:
      break;
  }
  return "ошибка архива (код libzip " + std::to_string(code) + ")";
}

}  // namespace

// A null error gives the general archive text, so the result is never an empty string.
std::string ZipErrorText(const zip_error_t* error) {
  if (error == nullptr) return ArchiveText(ZIP_ER_OK);
  // zip_error_t's accessors take a non-const pointer but only read it.
  auto* readable = const_cast<zip_error_t*>(error);
  std::string text = ArchiveText(zip_error_code_zip(readable));
  // The system code is an errno value only for type ZIP_ET_SYS. For zlib errors the same field
  // holds a zlib code, which SystemErrorText would explain as an unrelated failure.
  if (zip_error_system_type(readable) == ZIP_ET_SYS && zip_error_code_system(readable) != 0) {
    text += ": " + SystemErrorText(zip_error_code_system(readable));
  }
  return text;
}

}  // namespace zorvel
