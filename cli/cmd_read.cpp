// zorvel-cli read: a reading from the ПКД-8 reader, as the window's reading
// button runs it, and optionally the saving of the new dump.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/finish_reading.h"
#include "acquisition/port_list.h"
#include "acquisition/probe_answer_text.h"
#include "acquisition/reader_session.h"
#include "app/save_reading.h"
#include "app/stored_reading.h"
#include "base/file_io.h"
#include "base/local_time.h"
#include "base/output_target.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "dump/dump_file_name.h"
#include "dump/rpk_file.h"
#include "interrupts.h"
#include "locations.h"
#include "register_on_stderr.h"
#include "report/program_folder_files.h"
#include "terminal_progress_bar.h"
#include "terminal_text.h"
#include "workspace/settings.h"
#include "workspace/working_copy.h"

namespace zorvel::cli {
namespace {

constexpr const char* kUsage =
    "Использование: zorvel-cli read [--port УСТРОЙСТВО]... [--program-folder ПАПКА] [-o ФАЙЛ]\n"
    "                              [--no-register]\n"
    "       zorvel-cli read --list-ports\n"
    "\n"
    "Ищет считыватель ПКД-8 на последовательных портах, считывает образ памяти\n"
    "регистратора, проверяет контрольную сумму передачи и сохраняет образ в рабочую\n"
    "копию \"default.tmp\" (ее папку показывает zorvel-cli paths). Пока образ не\n"
    "сохранен дампом (-o), он отмечен как несохраненный, и окно программы предложит\n"
    "его при запуске; прежнее несохраненное считывание новое не затирает: оно\n"
    "остается рядом под именем \"default ДАТА.tmp\".\n"
    "\n"
    "Порты опрашиваются по порядку: заданные --port (параметр можно повторять),\n"
    "иначе перечисленные через \";\" в настройке \"Порт\" файла ZorvelXL.ini,\n"
    "иначе все последовательные порты системы (сначала USB).\n"
    "\n"
    "  --program-folder ПАПКА  взять настройки из ПАПКИ и писать рабочую копию туда же\n"
    "                          (по умолчанию - папки zorvel-cli paths)\n"
    "  -o ФАЙЛ                 затем, как после чтения в окне программы, записать в паспорт\n"
    "                          дату считывания, расшифровать его, определить модель и\n"
    "                          сохранить дамп .rpk в ФАЙЛ (\".rpk\" добавляется, если его нет);\n"
    "                          если ФАЙЛ - папка, дамп сохраняется в ней под предлагаемым\n"
    "                          именем: марка крана, \" №\", заводской номер, дата и время.\n"
    "                          Образ с ошибкой контрольной суммы не заменяет ФАЙЛ: он\n"
    "                          сохраняется рядом под именем с пометкой \"(ошибка контрольной\n"
    "                          суммы)\"\n"
    "  --no-register           не добавлять сохраненный дамп в реестр (по умолчанию он\n"
    "                          добавляется, если настройка \"Добавлять в реестр\" не 0;\n"
    "                          реестр, который не открылся, называется в stderr и не\n"
    "                          мешает сохранению)\n"
    "  --list-ports            показать последовательные порты системы в порядке опроса\n"
    "  --help                  эта справка\n"
    "\n"
    "Сообщения о ходе чтения выводятся строками в stdout, полоса хода чтения - в stderr,\n"
    "если это терминал. Ctrl+C прерывает чтение; файлы при этом не меняются.\n"
    "\n"
    "Код возврата: 0 - образ сохранен, контрольная сумма верна (и дамп сохранен, если -o);\n"
    "2 - ошибка в параметрах; 3 - ПКД-8 не найден; 4 - ошибка загрузки данных;\n"
    "5 - не удалось записать файл; 6 - ошибка контрольной суммы (образ все равно\n"
    "сохранен, с -o и дамп с пометкой в имени); 130 - чтение прервано.\n";

// The numbers are promised in the usage text and scripts depend on them. Wrong parameters leave
// through command_line.Fail and so have no name here. 130 is the shell's usual code for a program
// ended by Ctrl+C: 128 plus signal 2.
enum ExitCode {
  kExitOk = 0,
  kExitNoReader = 3,
  kExitIncomplete = 4,
  kExitFileError = 5,
  kExitChecksum = 6,
  kExitStopped = 130,
};

// Status texts as lines on stdout, the bar on stderr redrawn in place.
class Console {
 public:
  // Takes every report of the session and prints a line when the text differs from the last one.
  // Three reports with the loading text and growing progress give one line on stdout and three
  // updates of the bar on stderr.
  void Show(const ReadingReport& report) {
    if (report.status_text != status_) {
      // The bar is cleared before the text is printed: on a terminal both streams share the
      // screen, and the line would otherwise land on the end of the bar.
      bar_.Clear();
      status_ = report.status_text;
      std::printf("%s\n", Printable(status_).c_str());
      // When stdout is a pipe its output is buffered, and a program following the reading would
      // see the lines late without this flush.
      std::fflush(stdout);
    }
    // Progress is shown in the two phases of loading and checking; in others the report's progress
    // is not drawn.
    if (status_ == kStatusLoading || status_ == kStatusChecking) bar_.Show(report.progress);
  }

 private:
  TerminalProgressBar bar_;
  // The last text printed. It starts empty, so a first report without text prints nothing.
  std::string status_;
};

// One line per port with tabs between the columns, so a device name can be cut out by a script.
// Having no ports is told on stderr and still ends with 0, leaving stdout empty.
int ListPorts() {
  std::vector<SystemPort> ports = ListSystemPorts();
  if (ports.empty()) std::fprintf(stderr, "Последовательные порты не найдены.\n");
  for (const SystemPort& p : ports) {
    // The stable name, where there is one, is what --port and the "Порт"
    // setting keep best: it stays with the adapter.
    std::printf("%s\t%s%s%s\n", Printable(p.device).c_str(), Printable(p.description).c_str(), p.usb ? " (USB)" : "",
                p.stable_name.empty() ? "" : ("\t" + Printable(p.stable_name)).c_str());
  }
  return kExitOk;
}

// Marks the image just stored as a reading not yet saved, with its date of
// reading, as the window does.
void MarkUnsaved(const std::filesystem::path& folder) {
  // A problem here is told on stderr but not returned, so the exit code of the reading itself
  // stands.
  const StoredReading taken = TakeUpStoredReading(folder);
  if (!taken.problem.empty()) std::fprintf(stderr, "zorvel-cli read: %s\n", Printable(taken.problem).c_str());
}

// The finishing steps and the saving, on the image just stored.
int SaveDump(const DataLocations& locations, const std::filesystem::path& output, bool checksum_failed,
             bool no_register) {
  const std::filesystem::path working_copy = WorkingCopyPath(locations.working_copy_folder);
  // The image is read back from the working copy and not passed on from the session, so this works
  // after a reading that stored its image and not before.
  Result<DumpImage> image = ReadDumpImage(working_copy);
  if (!image) {
    std::fprintf(stderr, "zorvel-cli read: %s\n", Printable(image.error().message).c_str());
    return kExitFileError;
  }
  // Gives the fields that go into the dump and the name to propose when -o is a folder.
  const FinishedReading done = FinishReadingOf(*image);

  std::error_code ec;
  // With the error code, a path that doesn't exist yet simply isn't a folder and is taken as a
  // file name.
  const bool into_folder = std::filesystem::is_directory(output, ec);
  ReadingToSave reading;
  reading.working_copy = working_copy;
  // For "-o out/a.rpk" the folder is "out" and the name "a.rpk"; if "out/a.rpk" is itself a
  // folder, the dump goes into it under the proposed name. A bare "a.rpk" leaves the folder empty.
  reading.folder = into_folder ? output : output.parent_path();
  reading.name = into_folder ? done.proposed_name : PathToUtf8(output.filename());
  reading.fields = done.fields;
  reading.damaged = checksum_failed;
  reading.untouchable = ProgramFiles(locations);
  // The name is checked before anything is written. On this and the later failures the message
  // says where the image is, because the reading itself is not lost: it stays in the working copy.
  if (std::optional<std::string> problem = DumpNameProblem(reading.name)) {
    std::fprintf(stderr, "zorvel-cli read: %s Образ сохранен в %s; укажите другое имя файла в -o.\n",
                 Printable(*problem).c_str(), Printable(Quoted(working_copy)).c_str());
    return kExitFileError;
  }
  // A damaged image never replaces a file, good or not: it is saved beside.
  if (checksum_failed) reading.name = FreeDamagedDumpName(reading.folder, reading.name);

  // Built before the saving, as SaveReading takes a pointer to it; the null pointer for
  // --no-register keeps the register out of the saving.
  RegisterOnStderr in_passing(locations, "read");
  const SaveOutcome saved = SaveReading(reading, {}, no_register ? nullptr : &in_passing);
  if (saved.end != SaveEnd::kSaved) {
    std::fprintf(stderr, "zorvel-cli read: %s. Образ сохранен в %s.\n", Printable(saved.message).c_str(),
                 Printable(Quoted(working_copy)).c_str());
    return kExitFileError;
  }
  std::printf("Модель: %s\n", Printable(done.fields[kModelEntry]).c_str());
  // Both branches report a saved dump, but a damaged one is announced with the place of its image
  // and never reaches AddNow.
  if (checksum_failed) {
    std::printf(
        "Образ не прошел проверку контрольной суммы передачи. Дамп сохранен отдельно: %s (образ остается в "
        "%s)\n",
        Printable(PathToUtf8(saved.path)).c_str(), Printable(Quoted(working_copy)).c_str());
  } else {
    std::printf("Дамп сохранен: %s\n", Printable(PathToUtf8(saved.path)).c_str());
    // Comes after the line saying that the dump is saved, so any register trouble is told once the
    // user knows the file is there.
    in_passing.AddNow();
  }
  // A damaged dump that was saved also gives kExitOk here: this code speaks of the saving alone,
  // and RunRead then returns the code of the reading, 6.
  return kExitOk;
}

// Has no default, so a compiler can warn about an end without a code; the last return covers a
// value outside the enumeration and counts it as a file error.
int ExitCodeOf(ReadingEnd end) {
  switch (end) {
    case ReadingEnd::kCompleted:
      return kExitOk;
    case ReadingEnd::kChecksumFailed:
      return kExitChecksum;
    case ReadingEnd::kNoReader:
      return kExitNoReader;
    case ReadingEnd::kIncompleteTransfer:
      return kExitIncomplete;
    case ReadingEnd::kCannotStore:
      return kExitFileError;
    case ReadingEnd::kStopped:
      return kExitStopped;
  }
  return kExitFileError;
}

}  // namespace

// Settles the ports and folders, runs the session, and then either saves the image as a dump or
// marks it as unsaved. Each path that leaves an image in the working copy without a dump goes
// through MarkUnsaved. The exit code is the reading's own unless the saving fails.
int RunRead(Args args) {
  std::vector<std::string> ports;
  std::optional<std::filesystem::path> program_folder;
  std::string output_text;
  bool list_ports = false;
  CommandLine command_line("read", kUsage);
  CLI::App& app = command_line.app();
  // One --port takes one value and repeats are gathered in the order given, so "--port A --port B"
  // asks A first. Without the first setting an option that fills a list could swallow the words
  // that follow it.
  app.add_option("--port", ports)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command_line.AddProgramFolder(program_folder);
  CLI::Option* output_option = app.add_option("-o", output_text);
  app.add_flag("--list-ports", list_ports);
  bool no_register = false;
  app.add_flag("--no-register", no_register);
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  // Listing needs neither settings nor folders, so it ends before they are looked for.
  if (list_ports) return ListPorts();
  for (const std::string& port : ports) {
    if (port.empty()) return command_line.Fail("нет значения параметра --port");
  }
  // The count tells an empty value from an absent option. After this check an empty output path
  // means that -o wasn't given, and the end of the function relies on that.
  if (output_option->count() > 0 && output_text.empty()) return command_line.Fail("нет значения параметра -o");
  const std::filesystem::path output = PathFromUtf8(output_text);

  std::optional<DataLocations> locations = CommandLocations(program_folder, "read");
  if (!locations) return kExitFileError;
  // The user's folder of an installed program is made before the reading,
  // which would otherwise end with nowhere to store the image.
  if (!locations->portable) {
    if (Result<void> made = CreateFolderOnFirstUse(locations->working_copy_folder, "рабочей копии"); !made) {
      std::fprintf(stderr, "zorvel-cli read: %s\n", Printable(made.error().message).c_str());
      return kExitFileError;
    }
  }

  std::vector<std::string> setting;
  // Settings are read when no --port is given, so a broken settings file doesn't disturb a run
  // that names its port. Otherwise it costs a message, and the list stays empty, which leaves the
  // system's ports.
  if (ports.empty()) {
    Result<Settings> settings = LoadSettings(locations->settings_folder);
    if (settings)
      setting = settings->ports;
    else
      std::fprintf(stderr, "zorvel-cli read: %s; порты ищутся в системе\n",
                   Printable(settings.error().message).c_str());
  }
  ReadingOptions options;
  options.program_folder = locations->working_copy_folder;  // where the reading stores "default.tmp"
  options.ports = CandidatePorts(ports, setting);
  // True when the ports were named by the user, on the command line or in the settings, and false
  // when they were merely found in the system.
  options.explain_every_port = !ports.empty() || !setting.empty();
  options.stop = &g_stop;
  // The message doesn't end the run: the session still starts and its end gives the exit code.
  if (options.ports.empty()) {
    std::fprintf(stderr, "zorvel-cli read: последовательные порты не найдены; устройство можно указать в --port\n");
  }

  // The flag behind options.stop is set by the interrupt handling, so this has to come before Run.
  // It is undone before the saving, and the catching covers the reading alone.
  CatchInterrupts();
  ReadingEnd end;
  std::vector<ProbeAnswer> other_answers;
  {
    // The console is declared before the session and so is destroyed after it, which matters
    // because the session's callback refers to it. Both are gone before the messages below are
    // printed.
    Console console;
    ReaderSession reading(options, [&](const ReadingReport& r) {
      console.Show(r);
      // Overwritten by every report, so after Run it holds what the last report said about devices
      // that answered without being the reader.
      other_answers = r.other_answers;
    });
    end = reading.Run();
  }
  // Such answers are worth showing just when no reader was found; after any other end they would
  // distract from the result.
  if (end == ReadingEnd::kNoReader && !other_answers.empty()) {
    for (const ProbeAnswer& answer : other_answers) {
      std::fprintf(stderr, "zorvel-cli read: %s\n", Printable(ProbeAnswerText(answer)).c_str());
    }
    std::fprintf(stderr, "zorvel-cli read: укажите порт ПКД-8 в --port или отключите другое устройство.\n");
  }
  StopCatchingInterrupts();

  int code = ExitCodeOf(end);
  // A failed checksum still leaves a stored image, so it takes the same way as a complete reading.
  bool stored = end == ReadingEnd::kCompleted || end == ReadingEnd::kChecksumFailed;
  if (stored && !output.empty()) {
    // With a failed checksum and a saved dump the result is 6. If the saving fails, its code 5
    // replaces 0 or 6 alike, and the image is marked so that the window can offer it.
    int saved = SaveDump(*locations, output, end == ReadingEnd::kChecksumFailed, no_register);
    if (saved == kExitOk) return code;
    MarkUnsaved(locations->working_copy_folder);
    return saved;
  }
  // Not saved as a dump: the window offers it at its next start, as after a
  // reading of its own.
  if (stored) MarkUnsaved(locations->working_copy_folder);
  return code;
}

}  // namespace zorvel::cli
