#pragma once
// The libraries the program is built with, their licences and what the
// program uses them for: what the window's "О программе" lists and what the
// package's copyright file (data/copyright) states. The program as a whole is
// GPL-3.0-or-later, since the window links Qt Charts, which is offered under
// GPL-3.0 only.
#include <array>
#include <string_view>

namespace zorvel {

inline constexpr std::string_view kProgramLicence = "GPL-3.0-or-later";
inline constexpr std::string_view kProgramLicenceText =
    "ZORVEL - свободная программа: ее можно распространять и изменять на условиях\n"
    "GNU General Public License версии 3 либо (по вашему выбору) любой более поздней\n"
    "версии, опубликованной Free Software Foundation. Программа распространяется\n"
    "в надежде, что она будет полезной, но БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ. Текст лицензии -\n"
    "в файле LICENSE исходных текстов и в /usr/share/common-licenses/GPL-3.";

struct LinkedLibrary {
  std::string_view name;     // as its authors call it
  std::string_view licence;  // SPDX expression
  std::string_view purpose;  // what the program uses it for
  // The Debian 12 runtime package that brings it; for a header-only library,
  // whose code is compiled into the executable, the package of its headers.
  std::string_view package;
  bool window_only;  // linked by the window alone, not by zorvel-cli
};

inline constexpr std::array<LinkedLibrary, 17> kLinkedLibraries = {{
    {"Qt 6", "LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only", "окно программы", "libqt6widgets6", true},
    {"Qt Charts 6", "GPL-3.0-only", "графики журналов", "libqt6charts6", true},
    {"libzip", "BSD-3-Clause", "чтение и запись книг .xlsx (архив zip)", "libzip4", false},
    {"libdeflate", "MIT", "сжатие частей книги .xlsx", "libdeflate0", false},
    {"pugixml", "MIT", "разбор частей книги .xlsx (XML)", "libpugixml1v5", false},
    {"libserialport", "LGPL-3.0-or-later", "последовательный порт считывателя ПКД-8", "libserialport0", false},
    {"zlib", "Zlib", "сжатие (через libzip)", "zlib1g", false},
    {"bzip2", "bzip2-1.0.6", "сжатие (через libzip)", "libbz2-1.0", false},
    {"OpenSSL", "Apache-2.0", "хеши SHA-256 дампов реестра; шифрование связи с сервером реестра (через libpq)",
     "libssl3", false},
    {"CLI11", "BSD-3-Clause", "разбор параметров командной строки zorvel-cli", "libcli11-dev", false},
    {"JSON for Modern C++", "MIT", "вывод JSON команд zorvel-cli", "nlohmann-json3-dev", false},
    {"SQLite", "blessing", "реестр считываний в файле", "libsqlite3-0", false},
    {"libpq", "PostgreSQL", "реестр считываний на сервере PostgreSQL", "libpq5", false},
    {"Zstandard", "BSD-3-Clause OR GPL-2.0-only", "сжатие дампов в реестре", "libzstd1", false},
    {"libharu", "Zlib", "протокол посещения (PDF)", "libhpdf-2.3.0", false},
    {"libpng", "libpng-2.0", "картинки PDF (через libharu)", "libpng16-16", false},
    {"GNU C++ Library", "GPL-3.0-or-later WITH GCC-exception-3.1", "стандартная библиотека C++", "libstdc++6", false},
}};

}  // namespace zorvel
