// zorvel-cp1251-file IN OUT: writes the UTF-8 text of IN to OUT in code page
// 1251, refusing characters the code page cannot hold.
#include <cstdio>

#include "base/cp1251.h"
#include "base/file_io.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Использование: zorvel-cp1251-file ТЕКСТ_UTF8 ФАЙЛ_CP1251\n");
    return 2;
  }
  zorvel::ReadOutcome text = zorvel::ReadWholeFile(argv[1]);
  if (!text.ok) {
    std::fprintf(stderr, "zorvel-cp1251-file: %s\n", text.error.message.c_str());
    return 1;
  }
  zorvel::Result<std::string> converted = zorvel::Utf8ToCp1251(text.bytes);
  if (!converted.ok()) {
    std::fprintf(stderr, "zorvel-cp1251-file: \"%s\": %s\n", argv[1], converted.error().message.c_str());
    return 1;
  }
  if (zorvel::Result<void> written = zorvel::WriteFileAtomically(argv[2], *converted); !written.ok()) {
    std::fprintf(stderr, "zorvel-cp1251-file: %s\n", written.error().message.c_str());
    return 1;
  }
  return 0;
}
