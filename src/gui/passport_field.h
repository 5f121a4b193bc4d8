#pragma once
// The 16 passport edits, each named for the entry of PassportFields it shows;
// the value is that entry's index (entry 0, the model, has no edit).
#include <array>
#include <cstddef>

namespace zorvel {

enum class PassportField {
  kRecorderVersion = 1,
  kDeviceDesignation,
  kDeviceSerial,
  kInstallationDate,
  kCraneModel,
  kCraneSerial,
  kCraneRegistration,
  kCraneYear,
  kLoadGroup,
  kCraneManufacturer,
  kCraneOwner,
  kServiceCompany,
  kOperatorName,
  kCertificateNumber,
  kCertificateValidUntil,
  kReadingDate,
};

inline constexpr std::size_t kPassportEditCount = 16;

// The entry of PassportFields the edit shows.
constexpr std::size_t EntryOf(PassportField field) { return static_cast<std::size_t>(field); }

// The 16 fields in the order of their entries.
constexpr std::array<PassportField, kPassportEditCount> AllPassportFields() {
  std::array<PassportField, kPassportEditCount> fields{};
  for (std::size_t i = 0; i < kPassportEditCount; ++i) fields[i] = static_cast<PassportField>(i + 1);
  return fields;
}

}  // namespace zorvel
