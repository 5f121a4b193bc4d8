#pragma once
// What a reading tells the window while it runs, and how it ended.
#include <cstdint>
#include <string>
#include <vector>

namespace zorvel {

// A device that answered the presence probe, but not as the reader does.
struct ProbeAnswer {
  std::string port;
  std::uint8_t reply = 0;
};

struct ReadingReport {
  std::string status_text;  // UTF-8, for the status line
  // For the progress bar: 0..100 in the transfer and the check; during the port
  // search it is port number × 100 / 20, which exceeds 100 from the 21st port
  // on and then means a full bar.
  int progress = 0;
  bool image_stored = false;      // "default.tmp" holds the new image: run the finishing steps
  bool release_controls = false;  // the reading buttons go back to the user
  // The ports asked so far, in order, and the one where the reader answered
  // (empty until it did): what a "not connected" is explained with, and what
  // the next reading may try first.
  std::vector<std::string> tried_ports;
  std::string reader_port;
  // A port could not be opened for lack of permission (on Linux: the user is
  // not in the group that owns the serial devices).
  bool access_denied = false;
  // The ports where another device answered the probe, with its answer.
  std::vector<ProbeAnswer> other_answers;
};

enum class ReadingEnd {
  kCompleted,       // stored, checksum correct
  kChecksumFailed,  // stored all the same
  kNoReader,
  kIncompleteTransfer,  // fewer or more bytes than an image, or none
  kCannotStore,
  kStopped,
};

inline constexpr const char* kStatusNoReader = "ПКД-8 не подключено.";
inline constexpr const char* kStatusLoading = "Загрузка данных из ПКД-8...";
inline constexpr const char* kStatusLoadFailed = "Ошибка загрузки данных из ПКД-8.";
inline constexpr const char* kStatusChecking = "Проверка контрольной суммы...";
inline constexpr const char* kStatusCannotStore = "Невозможно создать файл. Доступ к диску запрещен.";
inline constexpr const char* kStatusChecksumFailed = "Ошибка контрольной суммы передачи.";
inline constexpr const char* kStatusCompleted = "Чтение данных завершено.";
inline constexpr const char* kStatusStopped = "Чтение прервано.";

// "Поиск ПКД-8 (/dev/ttyUSB0)..."
std::string SearchStatus(const std::string& device);
// "Ожидание окончания передачи ПКД-8 (/dev/ttyUSB0)...": the reader still
// sends the rest of a reading that was stopped.
std::string DrainStatus(const std::string& device);

}  // namespace zorvel
