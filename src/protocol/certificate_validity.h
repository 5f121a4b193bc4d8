#pragma once
// Whether the operator's certificate was still valid on the day of a reading.
// The passport field is free text typed by the engineer: "16.03.2024" and
// "03.2024" (valid to the end of that month) are read; anything else is shown
// as it stands and judged by nobody.
#include <optional>
#include <string>
#include <string_view>

#include "base/local_time.h"

namespace zorvel {

enum class CertificateState {
  kNotGiven,  // the field is empty
  kUnread,    // neither dd.mm.yyyy nor mm.yyyy: shown as written, no judgement
  kValid,     // valid on the reading date (or no reading date to judge by)
  kExpired,   // ran out before the reading date
};

struct CertificateValidity {
  CertificateState state = CertificateState::kNotGiven;
  // The last day it is valid, for kValid and kExpired.
  std::optional<LocalDateTime> last_day;
};

// `reading` is the reading's date; none leaves a readable date kValid.
CertificateValidity JudgeCertificate(std::string_view valid_until, const std::optional<LocalDateTime>& reading);

// The plain warning a protocol prints for an expired certificate; empty for
// every other state.
std::string CertificateWarning(const CertificateValidity& validity, const std::optional<LocalDateTime>& reading);

}  // namespace zorvel
