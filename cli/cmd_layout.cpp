// zorvel-cli layout: the layout files of the report, scrambled on disk, as
// plain text and back.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/output_target.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "locations.h"
#include "report/layout_file.h"
#include "report/layout_scramble.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

// Converts report layout files between their stored form and UTF-8 text. RunLayout picks the
// direction from the subcommand and passes the paths to Decode or Encode. Both read the whole
// input under the same size limit and convert it in memory before any output, so input that can't
// be read or converted leaves nothing half written. Errors in the work end in Fail with exit code
// 1, errors in the arguments in CommandLine::Fail with 2.
constexpr const char* kUsage =
    "Использование:\n"
    "  zorvel-cli layout decode ФАЙЛ\n"
    "  zorvel-cli layout encode ТЕКСТ -o ФАЙЛ\n"
    "\n"
    "Файлы описания отчета (rpV5M.dll, rpV5B.dll, rpV5C.dll, rpV3.dll и названные в\n"
    "VersionRP.ini) хранятся зашифрованными, в кодировке Windows-1251.\n"
    "  decode   выводит текст файла в stdout в UTF-8, с переводами строк как в файле;\n"
    "  encode   шифрует текстовый файл в UTF-8 и записывает его в ФАЙЛ. Нулевой\n"
    "           символ и символы вне Windows-1251 не допускаются: ошибка называет\n"
    "           строку и позицию (счет с 1). Файлы описания, шаблоны и настройки папки\n"
    "           программы и сам ТЕКСТ не перезаписываются: новый файл описания\n"
    "           записывается в другое место и затем копируется в папку программы.\n"
    "\n"
    "Код возврата: 0 - готово; 1 - файл не прочитан или не записан, текст не шифруется;\n"
    "2 - ошибка в параметрах.\n";

// Returns the exit code so that a caller can report and leave in one statement. Unlike
// CommandLine::Fail it prints no usage text, as the arguments were fine.
int Fail(const std::string& message) {
  std::fprintf(stderr, "zorvel-cli layout: %s\n", Printable(message).c_str());
  return 1;
}

int Decode(const std::string& path) {
  ReadOutcome read = ReadWholeFile(PathFromUtf8(path), kLayoutFileMaxBytes);
  if (!read.ok) return Fail(read.error.message);
  // The order matters: unscrambling yields Windows-1251 bytes, and only those can be turned into
  // UTF-8.
  std::string text = Cp1251ToUtf8(DecodeLayoutBytes(read.bytes));
  // fwrite goes by size, so a zero byte in the text doesn't cut it short. The flush is checked
  // too, because a full disk behind a redirected stdout may show only when the buffer is written
  // out.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return Fail("не удалось вывести текст");
  }
  return 0;
}

int Encode(const std::string& text_path, const std::string& out_path) {
  const std::filesystem::path text_file = PathFromUtf8(text_path);
  const std::filesystem::path out_file = PathFromUtf8(out_path);
  ReadOutcome read = ReadWholeFile(text_file, kLayoutFileMaxBytes);
  if (!read.ok) return Fail(read.error.message);
  Result<std::string> stored = EncodeLayoutText(read.bytes);
  // The encoder sees bytes and not a path, so the file's name is put in front of its message here.
  if (!stored.ok()) return Fail(Quoted(text_path) + ": " + stored.error().message);
  // The layouts in use are installed by copying; writing one in place would
  // change the reports of whoever uses the program folder meanwhile.
  ProtectedFiles untouchable = ProgramFilesOfThisProcess();
  // With the source on the list, "encode a.txt -o a.txt" is refused instead of replacing the text
  // with its scrambled form.
  untouchable.Add(text_file, "исходный текст");
  Result<void> written = untouchable.Check(out_file);
  // Runs only when the check has passed; written then holds the outcome of whichever step came
  // last, so one test below covers both.
  if (written) written = WriteFileAtomically(out_file, *stored, untouchable);
  if (!written.ok()) return Fail(written.error().message);
  return 0;
}

}  // namespace

int RunLayout(Args args) {
  std::string file, text, output;
  CommandLine command_line("layout", kUsage);
  CLI::App& app = command_line.app();
  app.require_subcommand(0, 1);  // "decode a encode b" is one command too many
  // Added after CommandLine has set up the app, as a CLI11 subcommand takes over its parent's
  // settings when it is created.
  CLI::App* decode = app.add_subcommand("decode");
  CLI::Option* decoded = decode->add_option("file", file);
  CLI::App* encode = app.add_subcommand("encode");
  CLI::Option* encoded = encode->add_option("text", text);
  CLI::Option* written = encode->add_option("-o", output);
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  // The operands aren't marked as required, so "layout decode" alone parses and falls through to
  // the message at the end. So does "-o" given twice: its count is 2, although the parser would
  // keep the last value.
  if (decode->parsed() && decoded->count() == 1) return Decode(file);
  if (encode->parsed() && encoded->count() == 1 && written->count() == 1) return Encode(text, output);
  return command_line.Fail("укажите decode ФАЙЛ или encode ТЕКСТ -o ФАЙЛ");
}

}  // namespace zorvel::cli
