#pragma once
// Counters and settings each simulated recorder keeps at fixed places, for the
// scalar field lines of the layout files. One table per model: every scalar
// keyword appears on a field that means something to a service engineer.
// Offsets are dump offsets in areas no log or passport uses.
#include <cstddef>
#include <span>
#include <string_view>

#include "dump/device_model.h"

namespace zorvel::sim {

struct CounterField {
  std::string_view heading;     // what the report calls it
  std::string_view keyword;     // the scalar type keyword that reads it
  std::size_t offset;           // A
  std::size_t second_offset;    // B: a second copy, the larger value counts; 0 = none
  std::size_t width;            // W
  std::string_view unit;        // the stored unit, for choosing the scale or multiplier
};

// ВИТ-5М: behind the ring pointers, before the load cycle ring.
inline constexpr CounterField kV5MCounters[] = {
    {"Циклов нагружения всего", "Int", 0x0300, 0x0340, 4, "1 цикл"},
    {"Наработка", "Time", 0x0304, 0x0344, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", 0x0308, 0x0348, 2, "1"},
    {"Мин. температура, °C", "ShortInt", 0x030A, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", 0x030C, 0, 4, "т, single"},
    {"Дата поверки", "Data", 0x0310, 0, 4, "BCD месяц, день, год, век"},
    {"Программа", "Char", 0x0314, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", 0x0324, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", 0x0328, 0, 3, "три байта"},
};

// ВИТ-5Б: between the ring pointer and the overload log.
inline constexpr CounterField kV5BCounters[] = {
    {"Циклов нагружения всего", "Int", 400, 464, 4, "1 цикл"},
    {"Наработка", "Time", 404, 468, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", 408, 472, 2, "1"},
    {"Мин. температура, °C", "ShortInt", 410, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", 412, 0, 4, "т, single"},
    {"Дата поверки", "Data", 416, 0, 3, "BCD день, месяц, год"},
    {"Программа", "Char", 420, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", 436, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", 440, 0, 3, "три байта"},
};

// ВИТ-5С: behind the second passport copy, before the ring pointers.
inline constexpr CounterField kV5CCounters[] = {
    {"Циклов нагружения всего", "Int", 233000, 233064, 4, "1 цикл"},
    {"Наработка", "Time", 233004, 233068, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", 233008, 233072, 2, "1"},
    {"Мин. температура, °C", "ShortInt", 233010, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", 233012, 0, 4, "т, single"},
    {"Дата поверки", "Data", 233016, 0, 3, "BCD день, месяц, год"},
    {"Программа", "Char", 233020, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", 233036, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", 233040, 0, 3, "три байта"},
};

// ВИТ-3: behind the passport, before the transfer checksum.
inline constexpr CounterField kV3Counters[] = {
    {"Циклов нагружения всего", "Int", 264120, 264124, 4, "1 цикл"},
    {"Наработка", "Time", 264128, 264132, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", 264136, 264138, 2, "1"},
    {"Мин. температура, °C", "ShortInt", 264140, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", 264142, 0, 5, "т, 40 бит, 16 дробных"},
    {"Последнее включение", "Data", 264147, 0, 5, "BCD минуты, часы, день, месяц, год"},
    {"Программа", "Char", 264152, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", 264168, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", 264172, 0, 3, "три байта"},
};

std::span<const CounterField> CounterFieldsOf(DeviceModel model);

}  // namespace zorvel::sim
