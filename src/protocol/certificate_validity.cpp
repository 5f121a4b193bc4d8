/*
 * Reads the free-text expiry field, widens a bare month to its last day and compares that day with
 * the day of the reading. JudgeCertificate tries the two accepted shapes in turn through
 * DottedNumbers; CertificateWarning words the result and needs the same reading again to name its
 * date.
 */
#include "protocol/certificate_validity.h"

#include <cctype>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace zorvel {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Groups of digits separated by single dots, each of the given lengths.
std::optional<std::vector<int>> DottedNumbers(std::string_view text, std::initializer_list<std::size_t> lengths) {
  std::vector<int> numbers;
  std::size_t at = 0;
  for (std::size_t length : lengths) {
    if (!numbers.empty()) {
      // Lengths are exact, so "16.3.2024" is refused: its second group takes "3." and stops on the
      // dot.
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    if (at + length > text.size()) return std::nullopt;
    int number = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const char c = text[at + i];
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    numbers.push_back(number);
    at += length;
  }
  if (at != text.size()) return std::nullopt;
  return numbers;
}

// Counts down until IsRealDate accepts: February 2024 fails at 31 and 30 and gives 29. No month is
// shorter than 28, so that needs no test.
int DaysInMonth(int year, int month) {
  for (int day = 31; day > 28; --day) {
    if (IsRealDate(year, month, day)) return day;
  }
  return 28;
}

// std::tie holds references, so use the result at once. Without the time of day, a reading on the
// last day itself still finds the certificate valid.
auto DayOrder(const LocalDateTime& t) { return std::tie(t.year, t.month, t.day); }

}  // namespace

CertificateValidity JudgeCertificate(std::string_view valid_until, const std::optional<LocalDateTime>& reading) {
  CertificateValidity validity;
  const std::string_view text = Trimmed(valid_until);
  if (text.empty()) return validity;
  // From here on an early return means text that is present but gives no date.
  validity.state = CertificateState::kUnread;
  LocalDateTime last;
  if (auto full = DottedNumbers(text, {2, 2, 4})) {
    last.day = (*full)[0];
    last.month = (*full)[1];
    last.year = (*full)[2];
  } else if (auto month = DottedNumbers(text, {2, 4})) {
    last.month = (*month)[0];
    last.year = (*month)[1];
    if (last.month < 1 || last.month > 12) return validity;
    last.day = DaysInMonth(last.year, last.month);
  } else {
    return validity;
  }
  if (!IsRealDate(last.year, last.month, last.day)) return validity;
  last.hour = 23;
  last.minute = 59;
  last.second = 59;
  validity.last_day = last;
  validity.state =
      reading && DayOrder(last) < DayOrder(*reading) ? CertificateState::kExpired : CertificateState::kValid;
  return validity;
}

std::string CertificateWarning(const CertificateValidity& validity, const std::optional<LocalDateTime>& reading) {
  if (validity.state != CertificateState::kExpired || !validity.last_day || !reading) return {};
  return "ВНИМАНИЕ: срок действия удостоверения оператора истек " + FormatDate(*validity.last_day) +
         ", до даты считывания " + FormatDate(*reading) + ".";
}

}  // namespace zorvel
