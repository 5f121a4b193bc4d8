/*
 * Keeps the library table in static storage and hands it out as a read-only span.
 */
#include "gui/third_party_licences.h"

namespace zorvel {
namespace {

// Each row gives name, use, licence and address by position. All four are plain strings, so two of
// them swapped would still compile.
constexpr ThirdPartyLicence kLicences[] = {
    {"Qt 6 (Qt Core, Qt GUI, Qt Widgets)", "окно программы", "LGPL-3.0-only OR GPL-2.0-or-later",
     "https://www.qt.io/licensing/"},
    {"Qt Charts 6", "графики журналов", "GPL-3.0-only", "https://doc.qt.io/qt-6/qtcharts-index.html"},
    {"Переводы Qt", "русские тексты стандартных окон Qt", "LGPL-3.0-only OR GPL-2.0-or-later",
     "https://code.qt.io/cgit/qt/qttranslations.git/"},
    {"libserialport", "обмен с ПКД-8 через последовательный порт", "LGPL-3.0-or-later",
     "https://sigrok.org/wiki/Libserialport"},
    {"libzip", "чтение и запись книг .xlsx", "BSD-3-Clause", "https://libzip.org/"},
    {"libdeflate", "сжатие книг .xlsx", "MIT", "https://github.com/ebiggers/libdeflate"},
    {"pugixml", "разбор XML книг .xlsx", "MIT", "https://pugixml.org/"},
    {"GNU C++ Library (libstdc++)", "стандартная библиотека C++", "GPL-3.0-or-later WITH GCC-exception-3.1",
     "https://gcc.gnu.org/onlinedocs/libstdc++/"},
};

}  // namespace

// The span points into the array itself, which lasts as long as the program; its length follows
// the number of rows.
std::span<const ThirdPartyLicence> ThirdPartyLicences() { return kLicences; }

}  // namespace zorvel
