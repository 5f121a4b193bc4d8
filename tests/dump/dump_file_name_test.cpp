// The names a new reading may be saved under, and the name of a damaged one.
#include "dump/dump_file_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zorvel {
namespace {

// An empty optional means the name is accepted. One trailing .rpk is set aside before judging:
// ".rpk" gets the same answer as an empty name, and " . .rpk" the same as one of spaces and dots.
TEST(DumpFileName, RefusedNamesSayWhy) {
  struct Case {
    std::string name;
    std::optional<std::string> problem;
  };
  const std::vector<Case> cases = {
      {"КС-35714 №17986 29.09.2023 16-05.rpk", std::nullopt},
      {"Кран", std::nullopt},
      {"кран 1.2", std::nullopt},
      {".rpk.rpk", std::nullopt},  // a name of its own, with a dot in it
      {"", "Введите имя файла."},
      {".rpk", "Введите имя файла."},
      {"   ", "Имя файла не может состоять только из пробелов и точек."},
      {"..", "Имя файла не может состоять только из пробелов и точек."},
      {" . .rpk", "Имя файла не может состоять только из пробелов и точек."},
      {"../кран", "Имя файла не может содержать символы \"/\"."},
      {"КС:1?", "Имя файла не может содержать символы \":\", \"?\"."},
      {"кран\tновый", "Имя файла не может содержать управляющие символы."},
      {std::string("кран\x7f"), "Имя файла не может содержать управляющие символы."},
      {"кран\n.rpk", "Имя файла не может содержать управляющие символы."},
  };
  for (const Case& c : cases) {
    // Compares the whole message, so "КС:1?" must have both its forbidden characters listed, in
    // this order.
    EXPECT_EQ(DumpNameProblem(c.name), c.problem) << "\"" << c.name << "\"";
  }
}

TEST(DumpFileName, ADamagedReadingIsTaggedOnce) {
  // The tag goes before the extension, and the dots in the date are not taken for one.
  EXPECT_EQ(DamagedDumpName("КС-35714 №1 29.09.2023 16-05.rpk"),
            "КС-35714 №1 29.09.2023 16-05 (ошибка контрольной суммы).rpk");
  // A name without the extension gains it along with the tag.
  EXPECT_EQ(DamagedDumpName("Кран"), "Кран (ошибка контрольной суммы).rpk");
  // Tagging a tagged name must return it unchanged.
  EXPECT_EQ(DamagedDumpName(DamagedDumpName("Кран")), DamagedDumpName("Кран"));
}

}  // namespace
}  // namespace zorvel
