// zorvel-cli simulate: a realistic dump of a recorder model, for trying the
// program out without a crane at hand.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/file_io.h"
#include "base/output_target.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "dump/models/all_models.h"
#include "dump/rpk_file.h"
#include "json_output.h"
#include "locations.h"
#include "simulator/later_visit.h"
#include "simulator/model_rows.h"
#include "simulator/simulator.h"
#include "terminal_text.h"
#include "workspace/data_locations.h"

namespace zorvel::cli {
namespace {

// The most days --days takes, as the help says; a model whose simulator row
// limits them takes fewer, which the simulator says.
constexpr int kMaxDays = 3650;

// "V5M|V5B|V5C|V3", or "V5M (ВИТ-5М), V5B (ВИТ-5Б), ... или V3 (ВИТ-3)": the
// models of the rows.
std::string ModelCodes(std::string_view separator, bool with_designations) {
  std::string codes;
  for (std::size_t i = 0; i < std::size(kAllModels); ++i) {
    const ModelDescriptor& row = MapOf(kAllModels[i]);
    // The word " или " replaces the separator only before the last model and only in the form with
    // designations, so the "V5M|V5B|V5C|V3" form keeps its bars throughout.
    if (i > 0) codes += with_designations && i + 1 == std::size(kAllModels) ? std::string_view(" или ") : separator;
    codes += row.code;
    if (with_designations) codes += " (" + std::string(row.designation) + ")";
  }
  return codes;
}

// "для ВИТ-3 - до 180: часы записей без года", one line for each model whose
// simulator row limits a later visit.
std::string DayLimits() {
  std::string limits;
  for (const sim::SimulatorRow& row : sim::SimulatorRows()) {
    // Zero means the row sets no limit of its own: the model gets no line here and the help shows
    // only kMaxDays for it.
    if (row.max_later_days == 0) continue;
    // Each entry begins with its own line break and indent, so an empty result leaves the help's
    // "1..3650" line unchanged and several entries need no separator.
    limits += "\n              для " + std::string(Designation(row.model)) + " - до " +
              std::to_string(row.max_later_days) + ": " + std::string(row.max_later_days_reason);
  }
  return limits;
}

// The model lists and the day limits are taken from the model and simulator tables, so a changed
// row reaches the help by itself. The prose around them is fixed text and has to be kept in step
// with RunSimulate by hand.
std::string Usage() {
  return "Использование: zorvel-cli simulate --model " + ModelCodes("|", false) +
         " [--seed N]\n"
         "                                   [--kind rpk|sai|pkd] (-o ФАЙЛ | --out-dir ПАПКА)\n"
         "               zorvel-cli simulate --after СТАРЫЙ.rpk --days N [--seed N]\n"
         "                                   (-o ФАЙЛ | --out-dir ПАПКА)\n"
         "               zorvel-cli simulate --models [--json]\n"
         "\n"
         "Создает полный дамп регистратора выбранной модели: паспорт с верными\n"
         "контрольными суммами, журналы с правдоподобными записями (среди них\n"
         "несколько испорченных), контрольную сумму передачи.\n"
         "\n"
         "  --model     " +
         ModelCodes(", ", true) +
         "\n"
         "  --seed N    число 0..18446744073709551615 (по умолчанию 1); одно и то же\n"
         "              число дает один и тот же дамп байт в байт\n"
         "  --kind      rpk - файл программы с паспортом, sai или pkd - образ с текстами\n"
         "              за ним; по умолчанию - по расширению файла -o, иначе rpk\n"
         "  -o ФАЙЛ     куда записать дамп\n"
         "  --out-dir ПАПКА  записать в папку под именем, которое дал бы инженер:\n"
         "              марка крана, № зав. номер, дата и время считывания;\n"
         "              недостающая папка создается\n"
         "  --after СТАРЫЙ.rpk  следующее считывание того же крана: паспорт тот же,\n"
         "              дата считывания на --days дней позже, журналы дополнены\n"
         "              записями этих дней (заполненное кольцо перезаписывает\n"
         "              старейшие записи, заполненный журнал без кольца новых не\n"
         "              принимает), счетчики увеличены на добавленное; файл .rpk\n"
         "  --days N    сколько дней прошло, 1.." +
         std::to_string(kMaxDays) + DayLimits() +
         "\n"
         "  --models    модели: обозначение для --model, модель, начало паспорта в\n"
         "              образе, файл описания отчета; с --json - одной строкой JSON\n"
         "\n"
         "Путь записанного файла выводится в stdout. Устройство, канал, папка и файлы папки\n"
         "программы не перезаписываются; символьная ссылка остается ссылкой.\n"
         "Код возврата: 0 - дамп записан; 1 - файл не удалось записать; 2 - ошибка в параметрах.\n";
}

// The match is exact, so "v3" finds nothing where "V3" does. The caller turns an empty result into
// a parameter error that lists the codes.
std::optional<DeviceModel> ParseModel(std::string_view text) {
  for (DeviceModel model : kAllModels) {
    if (text == MapOf(model).code) return model;
  }
  return std::nullopt;
}

// One line per model, or one JSON array: what make_seeds.py and other scripts
// take the models from.
int ListModels(bool json) {
  // Filled only for JSON, which has to be printed as one array after the loop; the text form
  // prints each model as it goes.
  Json list = Json::array();
  for (DeviceModel model : kAllModels) {
    const ModelDescriptor& row = MapOf(model);
    if (json) {
      list.push_back(Json{{"code", row.code},
                          {"model", row.designation},
                          {"passport_area", row.check_blocks.base},
                          {"layout_file", row.layout_file}});
    } else {
      // The temporary strings give %s terminated text and live until the call ends. Tabs separate
      // the four columns, in the same order as the JSON members.
      std::printf("%s\t%s\t%zu\t%s\n", std::string(row.code).c_str(), std::string(row.designation).c_str(),
                  row.check_blocks.base, std::string(row.layout_file).c_str());
    }
  }
  if (json) std::fputs(JsonLine(list).c_str(), stdout);
  return 0;
}

// kOther has no spelling here, so --kind cannot ask for it; RunSimulate replaces it as well when
// it comes from a file name.
std::optional<DumpKind> ParseKind(std::string_view text) {
  if (text == "rpk") return DumpKind::kRpk;
  if (text == "sai") return DumpKind::kSai;
  if (text == "pkd") return DumpKind::kPkd;
  return std::nullopt;
}

// Writes the dump to -o or into --out-dir, which is made when missing (as
// report --batch makes its folder), and prints where it went.
int WriteDump(const std::string& out_file, const std::string& out_dir, const std::string& file_name,
              std::string_view bytes, const ProtectedFiles& untouchable) {
  // RunSimulate lets through exactly one of out_file and out_dir, so an empty out_file means the
  // folder is set. The simulator's file_name counts only in that case; with -o the user's name is
  // taken as it is.
  const std::filesystem::path target =
      out_file.empty() ? PathFromUtf8(out_dir) / PathFromUtf8(file_name) : PathFromUtf8(out_file);
  // With -o there is no folder to prepare, so the chain starts from success. Each later step runs
  // only when the one before it succeeded, and the message below is therefore that of the first
  // failure.
  Result<void> written = out_dir.empty() ? Ok() : CreateFolderOnFirstUse(PathFromUtf8(out_dir), "дампов");
  if (written) written = untouchable.Check(target);
  if (written) written = WriteFileAtomically(target, bytes, untouchable);
  if (!written) {
    std::fprintf(stderr, "zorvel-cli simulate: %s\n", Printable(written.error().message).c_str());
    return 1;
  }
  // Printed only after a successful write, so a script that reads stdout never gets the path of a
  // dump that failed.
  std::printf("%s\n", Printable(PathToUtf8(target)).c_str());
  return 0;
}

// Reads the old dump, lets the simulator continue it and hands the new bytes to WriteDump. A wrong
// file kind or a visit that cannot be simulated goes through Fail as a parameter error, while a
// dump that cannot be read returns 1.
int WriteLaterVisit(const CommandLine& command_line, const std::string& after, int days, std::uint64_t seed,
                    const std::string& out_file, const std::string& out_dir) {
  const std::filesystem::path old_dump = PathFromUtf8(after);
  // The kind is judged by the file's name alone, before anything is opened.
  if (KindOfFile(PathToUtf8(old_dump.filename())) != DumpKind::kRpk) {
    return command_line.Fail("--after ожидает дамп .rpk, а не \"" + after + "\"");
  }
  Result<DumpImage> image = ReadDumpImage(old_dump);
  PassportFields passport;
  // The passport is read only when the image was; otherwise the image's error is carried into
  // `read`, so the single check below covers both steps and *image can be used after it.
  Result<void> read = image ? ReadPassportBlock(old_dump, passport, 0, 16) : Result<void>(image.error());
  if (!read) {
    std::fprintf(stderr, "zorvel-cli simulate: %s\n", Printable(read.error().message).c_str());
    return 1;
  }
  Result<LaterVisit> visit = SimulateLaterVisit(*image, passport, days, seed);
  // The old dump cannot go on for those days (a model without continued
  // logs, a ВИТ-3 past its clock's year): a parameter error too.
  if (!visit) return command_line.Fail(after + ": " + visit.error().message);
  // The old dump joins the protected files, so an -o that names the same file as --after is
  // refused instead of replacing the reading it continues.
  ProtectedFiles untouchable = ProgramFilesOfThisProcess();
  untouchable.Add(old_dump, "старый дамп");
  return WriteDump(out_file, out_dir, visit->dump.file_name, visit->dump.file_bytes, untouchable);
}

}  // namespace

// Collects all options first and then picks one of three modes: the model list, a later visit of
// an old dump, or a new dump. The combinations are checked in that order, because each mode rules
// out options that another one requires.
int RunSimulate(Args args) {
  // Optional, so that the checks after parsing can tell an option that was not given from one that
  // was.
  std::optional<DeviceModel> model;
  std::optional<DumpKind> kind;
  std::uint64_t seed = 1;
  std::string out_file, out_dir, after;
  std::optional<int> days;

  const std::string usage = Usage();
  CommandLine command_line("simulate", usage);
  CLI::App& app = command_line.app();
  app.add_option_function<std::string>("--model", [&model](const std::string& value) {
    model = ParseModel(value);
    if (!model) throw ParameterError("неизвестная модель \"" + value + "\" (" + ModelCodes(", ", false) + ")");
  });
  app.add_option_function<std::string>("--kind", [&kind](const std::string& value) {
    kind = ParseKind(value);
    if (!kind) throw ParameterError("неизвестный вид файла \"" + value + "\" (rpk, sai, pkd)");
  });
  app.add_option_function<std::string>("--seed", [&seed](const std::string& value) {
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 and only the end
    // check refuses it. 18446744073709551616, one past the largest value, is refused through ec,
    // and a minus sign is not accepted for an unsigned type.
    if (ec != std::errc{} || end != value.data() + value.size()) {
      throw ParameterError("--seed ожидает целое число без знака, а не \"" + value + "\"");
    }
  });
  app.add_option("--after", after);
  app.add_option_function<std::string>("--days", [&days](const std::string& value) {
    // Parsed into a local, so `days` is set only by a value that passed every check: 1 and 3650
    // are taken, 0, -5 and 3651 are not.
    int n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > kMaxDays) {
      throw ParameterError("--days ожидает целое число от 1 до " + std::to_string(kMaxDays) + ", а не \"" + value +
                           "\"");
    }
    days = n;
  });
  app.add_option("-o", out_file);
  app.add_option("--out-dir", out_dir);
  bool list_models = false, json = false;
  app.add_flag("--models", list_models);
  command_line.AddJson(json);
  // A value from Parse is already the exit code and ends the command; the checks below see only
  // options that parsed.
  if (std::optional<int> done = command_line.Parse(args)) return *done;

  if (list_models) {
    if (model || kind || !after.empty() || days || !out_file.empty() || !out_dir.empty()) {
      return command_line.Fail("--models не сочетается с другими параметрами, кроме --json");
    }
    return ListModels(json);
  }
  if (json) return command_line.Fail("--json - только вместе с --models");

  // The two tests are equal both when neither target was given and when both were, so one
  // comparison refuses either mistake.
  if (out_file.empty() == out_dir.empty()) return command_line.Fail("укажите либо -o ФАЙЛ, либо --out-dir ПАПКА");
  // Either option alone leads here, so a lone --after or --days is reported rather than ignored.
  if (!after.empty() || days) {
    if (after.empty() || !days) return command_line.Fail("--after и --days указываются вместе");
    if (model || kind) return command_line.Fail("с --after модель и вид файла берутся из старого дампа");
    return WriteLaterVisit(command_line, after, *days, seed, out_file, out_dir);
  }
  if (!model) return command_line.Fail("не указана модель (--model)");
  if (!kind) {
    // Reached only without --kind, which therefore wins over the extension. An -o ending in .sai
    // gives a sai image, an unknown extension falls back to rpk, and --out-dir, which has no file
    // name to judge by, gives rpk at once.
    const DumpKind by_name = out_file.empty() ? DumpKind::kRpk : KindOfFile(out_file);
    kind = by_name == DumpKind::kOther ? DumpKind::kRpk : by_name;
  }

  // The dump is complete in memory before WriteDump touches the disk.
  const SimulatedDump dump = Simulate(*model, seed, *kind);
  return WriteDump(out_file, out_dir, dump.file_name, dump.file_bytes, ProgramFilesOfThisProcess());
}

}  // namespace zorvel::cli
