#include "simulator/recorder_facts.h"

#include <cstdio>
#include <string_view>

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

constexpr std::string_view kOwners[] = {
    "ООО \"СтройМонтаж\"",    "ОАО \"Мостострой-11\"",  "ООО \"ТрансСпецТехника\"",
    "МУП \"Горводоканал\"",   "ООО \"Энергострой\"",    "ИП Сидоров А. В.",
};

constexpr std::string_view kServiceCompanies[] = {
    "ООО \"КранСервис\"",
    "ООО \"Ограничитель-Сервис\"",
    "ООО \"ПромКранДиагностика\"",
    "ЗАО \"Техноприбор\"",
};

constexpr std::string_view kOperators[] = {
    "Иванов Петр Сергеевич",      "Смирнов Алексей Викторович", "Кузнецов Дмитрий Николаевич",
    "Попова Елена Ивановна",      "Васильев Андрей Юрьевич",    "Морозов Игорь Павлович",
};

constexpr int kV5CDesignations[] = {7, 12, 15, 21};
constexpr int kV5CVersions[] = {31, 32, 33};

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
  f.reading.day = rng.Int(1, 28);
  f.reading.hour = rng.Int(8, 17);
  f.reading.minute = rng.Int(0, 59);
  f.installed = DateOnly(FromMoment(ToMoment(f.reading) - rng.Range(200, 2000) * kDay));
  f.certificate_valid_until = DateOnly(FromMoment(ToMoment(f.reading) + rng.Range(30, 700) * kDay));

  const Crane& crane = rng.Pick(kCranes);
  f.crane_model = crane.model;
  f.manufacturer = crane.manufacturer;
  f.crane_serial = rng.Int(100, 32767);
  f.crane_year = f.installed.year - rng.Int(0, 8);
  f.load_group = rng.Int(3, 6);
  f.capacity_ct = rng.Int(16, 50) * 100;
  f.registration = Format("%05lld", rng.Range(1000, 99999));
  f.owner = rng.Pick(kOwners);
  f.service_company = rng.Pick(kServiceCompanies);
  f.operator_name = rng.Pick(kOperators);
  f.certificate = Format("А-%04lld", rng.Range(1, 9999));  // fits the 11-byte ВИТ-3 trailer slot

  switch (model) {
    case DeviceModel::kV5M:
      f.version = rng.Int(20, 27);
      f.device_serial = static_cast<std::uint32_t>(rng.Range(1000, 99999));
      break;
    case DeviceModel::kV5B:
      f.version = rng.Int(10, 16);
      f.device_serial = static_cast<std::uint32_t>(rng.Range(1000, 999999));
      break;
    case DeviceModel::kV5C:
      f.version = rng.Pick(kV5CVersions);
      f.designation_number = rng.Pick(kV5CDesignations);
      f.device_serial = static_cast<std::uint32_t>(rng.Range(1000, 999999));
      break;
    case DeviceModel::kV3:
      f.device_serial = static_cast<std::uint32_t>(rng.Range(1000, 99999));
      break;
  }
  return f;
}

std::string DeviceSerialText(const RecorderFacts& f) {
  switch (f.model) {
    case DeviceModel::kV5B:
      return Format("%07lld", f.device_serial);  // 9-byte text slot
    case DeviceModel::kV5C:
      return Format("%08lld", f.device_serial);  // 8-byte text slot, filled
    case DeviceModel::kV5M:
      return Format("%08lld", f.device_serial);  // 4 BCD bytes
    case DeviceModel::kV3:
      break;
  }
  return Format("%05lld", f.device_serial);  // typed by the engineer
}

PassportFields DecodedEntries(const RecorderFacts& f) {
  PassportFields p;
  p[0] = Designation(f.model);
  const std::string install = FormatDate(f.installed);
  switch (f.model) {
    case DeviceModel::kV5M:
      p[1] = std::to_string(f.version);
      p[2] = p[0];
      p[3] = DeviceSerialText(f);
      p[4] = install;
      p[6] = Format("%08lld", f.crane_serial);
      p[8] = std::to_string(f.crane_year);
      p[9] = "A" + std::to_string(f.load_group);
      break;
    case DeviceModel::kV5B:
      p[1] = std::to_string(f.version);
      p[2] = p[0];
      p[3] = DeviceSerialText(f);
      p[4] = install;
      p[5] = f.crane_model;
      p[6] = std::to_string(f.crane_serial);
      p[8] = std::to_string(f.crane_year);
      p[9] = "A" + std::to_string(f.load_group);
      break;
    case DeviceModel::kV5C:
      p[1] = std::to_string(f.version);
      p[2] = Format("ВИТ-5C-%02lld", f.designation_number);  // Latin C
      p[3] = DeviceSerialText(f);
      p[4] = install;
      p[5] = f.crane_model;
      p[6] = std::to_string(f.crane_serial);
      p[8] = std::to_string(f.crane_year);
      p[9] = "A" + std::to_string(f.load_group);
      p[10] = f.manufacturer;
      break;
    case DeviceModel::kV3:
      p[1] = "1.0";
      p[2] = "ВИТ-3-";
      p[4] = install;
      break;
  }
  return p;
}

PassportFields EngineerPassport(const RecorderFacts& f) {
  PassportFields p = DecodedEntries(f);
  // What the decoder leaves empty the engineer types in from the crane's papers.
  auto fill = [&p](int index, std::string text) {
    if (p[static_cast<std::size_t>(index)].empty()) p[static_cast<std::size_t>(index)] = std::move(text);
  };
  fill(3, DeviceSerialText(f));
  fill(5, f.crane_model);
  fill(6, std::to_string(f.crane_serial));
  fill(7, f.registration);
  fill(8, std::to_string(f.crane_year));
  fill(9, "A" + std::to_string(f.load_group));
  fill(10, f.manufacturer);
  fill(11, f.owner);
  fill(12, f.service_company);
  fill(13, f.operator_name);
  fill(14, f.certificate);
  fill(15, FormatDate(f.certificate_valid_until));
  fill(16, FormatDateTime(f.reading));
  return p;
}

}  // namespace zorvel::sim
