// No two headers define a type of one name.
#include "type_definitions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_folder.h"

namespace zorvel::layering {
namespace {

// Creates the parent folders first, because an ofstream doesn't make them. The stream is a
// temporary, so the text is flushed and closed when the statement ends, before the tree is
// scanned.
void Put(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(TypeDefinitions, NoTwoHeadersOfTheTreeDefineOneName) {
  // Scans the real source tree; the clashes are joined so that one failure lists them all.
  const std::vector<std::string> twice = TypesDefinedTwice(ZORVEL_SOURCE_DIR);
  std::string listed;
  for (const std::string& line : twice) listed += line + "\n";
  EXPECT_TRUE(twice.empty()) << listed;
}

TEST(TypeDefinitions, NamesBothHeadersButNotDeclarationsOrNestedTypes) {
  TestFolder root;
  Put(root.path() / "src/gui/chart.h",
      "struct MonthCount {\n  int records;\n};\nstruct Nested {\n  struct Row {\n  };\n};\n");
  Put(root.path() / "src/protocol/protocol.h",
      "struct MonthCount {\n  long records;\n};\nclass Panel;\nstruct Row;\n  struct Row {\n  };\n");
  // The third MonthCount is only declared, so the expected line names two headers.
  Put(root.path() / "src/app/use.h", "class Worker final : public Base {\n};\nstruct MonthCount;\n");
  EXPECT_EQ(TypesDefinedTwice(root.path()),
            std::vector<std::string>{"MonthCount: src/gui/chart.h, src/protocol/protocol.h"});
}

}  // namespace
}  // namespace zorvel::layering
