/*
 * Draws the facts of one simulated dump from a single random stream, then turns them into passport
 * texts. DrawFacts picks what is common to the models and hands the half-filled record to the
 * model's row, which the other functions find again through facts.model. DecodedEntries gives what
 * can be read back from the image, and EngineerPassport starts from it and fills the gaps. The
 * order of the draws is part of the output: a draw added or moved changes the later facts for the
 * same seed.
 */
#include "simulator/recorder_facts.h"

#include <cstdio>
#include <string_view>

#include "simulator/model_rows.h"
#include "simulator/sim_clock.h"

namespace zorvel::sim {
namespace {

struct Crane {
  std::string_view model;
  std::string_view manufacturer;
};

// Crane models fit the 13-byte slot of ВИТ-5Б; manufacturers the 40-byte slot
// of ВИТ-5С. "КБ" and "П" exercise the ВИТ-5Б letter codes.
constexpr Crane kCranes[] = {
    {"КС-45717", "ОАО \"Автокран\""},
    {"КС-55713-1", "ОАО \"Галичский автокрановый завод\""},
    {"КС-35714", "ОАО \"Челябинский механический завод\""},
    {"КС-3577-4", "ОАО \"Автокран\""},
    {"КС-54711", "ОАО \"Клинцовский автокрановый завод\""},
    {"КС-45721", "ОАО \"Челябинский механический завод\""},
    {"КБ-403", "ОАО \"Нязепетровский крановый завод\""},
    {"КБ-474П", "ОАО \"Нязепетровский крановый завод\""},
};

// Pick takes the random number modulo the table's length, so adding or removing an entry changes
// what existing seeds give.
constexpr std::string_view kOwners[] = {
    "ООО \"СтройМонтаж\"",  "ОАО \"Мостострой-11\"", "ООО \"ТрансСпецТехника\"",
    "МУП \"Горводоканал\"", "ООО \"Энергострой\"",   "ИП Сидоров А. В.",
};

constexpr std::string_view kServiceCompanies[] = {
    "ООО \"КранСервис\"",
    "ООО \"Ограничитель-Сервис\"",
    "ООО \"ПромКранДиагностика\"",
    "ЗАО \"Техноприбор\"",
};

constexpr std::string_view kOperators[] = {
    "Иванов Петр Сергеевич", "Смирнов Алексей Викторович", "Кузнецов Дмитрий Николаевич",
    "Попова Елена Ивановна", "Васильев Андрей Юрьевич",    "Морозов Игорь Павлович",
};

// The format must hold one conversion for a long long, such as %05lld; text beyond 31 characters
// is cut off.
std::string Format(const char* format, long long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

LocalDateTime DateOnly(LocalDateTime t) {
  t.hour = t.minute = t.second = 0;
  return t;
}

}  // namespace

RecorderFacts DrawFacts(DeviceModel model, Prng& rng) {
  RecorderFacts f;
  f.model = model;
  f.reading.year = rng.Int(2019, 2024);
  f.reading.month = rng.Int(1, 12);
  // Stopping at 28 keeps the date valid in February too.
  f.reading.day = rng.Int(1, 28);
  f.reading.hour = rng.Int(8, 17);
  f.reading.minute = rng.Int(0, 59);
  // Going through a moment lets the days cross months and years: 200 days before 15.03.2024 is
  // 28.08.2023.
  f.installed = DateOnly(FromMoment(ToMoment(f.reading) - rng.Range(200, 2000) * kDay));
  f.certificate_valid_until = DateOnly(FromMoment(ToMoment(f.reading) + rng.Range(30, 700) * kDay));

  const Crane& crane = rng.Pick(kCranes);
  f.crane_model = crane.model;
  f.manufacturer = crane.manufacturer;
  f.crane_serial = rng.Int(100, 32767);
  // Counted back from the installation, so the crane is never newer than its recorder.
  f.crane_year = f.installed.year - rng.Int(0, 8);
  f.load_group = rng.Int(3, 6);
  // Whole tonnes from 16 to 50, kept as 1600 to 5000.
  f.capacity_ct = rng.Int(16, 50) * 100;
  f.registration = Format("%05lld", rng.Range(1000, 99999));
  f.owner = rng.Pick(kOwners);
  f.service_company = rng.Pick(kServiceCompanies);
  f.operator_name = rng.Pick(kOperators);
  f.certificate = Format("А-%04lld", rng.Range(1, 9999));  // fits the 11-byte ВИТ-3 trailer slot

  // Runs last, so the row's function can rely on the common facts and its own draws do not shift
  // them.
  SimulatorRowOf(model).draw_recorder(f, rng);
  return f;
}

std::string DeviceSerialText(const RecorderFacts& f) {
  return Format(SimulatorRowOf(f.model).device_serial_format, f.device_serial);
}

PassportFields DecodedEntries(const RecorderFacts& f) {
  PassportFields p;
  p[kModelEntry] = Designation(f.model);
  SimulatorRowOf(f.model).decoded_entries(f, p);
  return p;
}

PassportFields EngineerPassport(const RecorderFacts& f) {
  PassportFields p = DecodedEntries(f);
  // What the decoder leaves empty the engineer types in from the crane's papers.
  auto fill = [&p](std::size_t entry, std::string text) {
    // The decoder's text wins, which keeps the engineer's passport in agreement with the image.
    if (p[entry].empty()) p[entry] = std::move(text);
  };
  fill(kDeviceSerialEntry, DeviceSerialText(f));
  fill(kCraneModelEntry, f.crane_model);
  fill(kCraneSerialEntry, std::to_string(f.crane_serial));
  fill(kRegistrationEntry, f.registration);
  fill(kCraneYearEntry, std::to_string(f.crane_year));
  fill(kLoadGroupEntry, "A" + std::to_string(f.load_group));
  fill(kManufacturerEntry, f.manufacturer);
  fill(kOwnerEntry, f.owner);
  fill(kServiceCompanyEntry, f.service_company);
  fill(kOperatorEntry, f.operator_name);
  fill(kCertificateEntry, f.certificate);
  fill(kCertificateValidEntry, FormatDate(f.certificate_valid_until));
  fill(kReadingDateEntry, FormatDateTime(f.reading));
  return p;
}

}  // namespace zorvel::sim
