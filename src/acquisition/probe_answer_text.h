#pragma once
// What the window and zorvel-cli say of a port where another device answered
// the reader's presence probe: the port, its answer and the reader's.
#include <string>

#include "acquisition/reading_report.h"

namespace zorvel {

// "Порт "/dev/ttyUSB0" ответил на запрос 0x08 байтом 0x55, а ПКД-8 отвечает
// 0xA0: к нему подключено другое устройство."
std::string ProbeAnswerText(const ProbeAnswer& answer);

// What to try when the reader was not found and another device answered.
inline constexpr const char* kOtherDeviceAdvice =
    "Выберите порт ПКД-8 в списке портов или отключите другое устройство и повторите чтение.";

}  // namespace zorvel
