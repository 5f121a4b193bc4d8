// The tree's folders use each other only downwards, and Qt stays in the GUI.
#include "include_layering.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_folder.h"

namespace zorvel::layering {
namespace {

// Puts each violation on its own line for the failure message.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(IncludeLayering, TheTreeKeepsItsLayers) {
  IncludeScan scan = ScanTree(ZORVEL_SOURCE_DIR);
  // A wrong root or a broken reader would pass by finding nothing.
  EXPECT_GT(scan.files, 200);
  EXPECT_GT(scan.includes, 200);
  EXPECT_TRUE(scan.violations.empty()) << Joined(scan.violations);
}

// The temporary stream is closed at the end of its statement, so the text is on disk before
// ScanTree reads it.
void Put(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Builds a small tree that mixes allowed and forbidden uses and compares the complete list of
// messages, so a false alarm fails the test as much as a missed violation. In this source the
// include texts stand inside string literals, on lines that do not begin with "#", so the scan of
// the real tree does not read them as includes.
TEST(IncludeLayering, NamesTheFileAndTheIncludeOfEachWrongUse) {
  TestFolder root;
  Put(root.path() / "src/base/text.h", "#pragma once\n");
  Put(root.path() / "src/dump/image.h", "#include \"base/text.h\"\n#include \"acquisition/link.h\"\n");
  // Both lines pass: acquisition builds on dump, and a path starting with ".." names no folder.
  Put(root.path() / "src/acquisition/link.h", "#include \"dump/image.h\"\n#include \"../dump/image.h\"\n");
  // Allowed through a chain: gui builds on app, which builds on acquisition.
  Put(root.path() / "src/gui/panel.cpp",
      "#include "
      "<QWidget>\n#include \"acquisition/link.h\"\n");
  // A nested ui folder still belongs to acquisition, so it gets no right to Qt.
  Put(root.path() / "src/acquisition/ui/panel.cpp",
      "#include "
      "<QWidget>\n");
  // The spaces after "#" check that the reader accepts them; the message shows the include in its
  // plain form.
  Put(root.path() / "src/report/run.cpp",
      "#  include \"acquisition/link.h\"\n#include "
      "<QString>\n");
  Put(root.path() / "src/report/sink.h", "#include \"logs/tables.h\"\n");
  Put(root.path() / "src/logs/tables.h", "#include \"report/sink.h\"\n#include \"acquisition/link.h\"\n");
  // register reaches logs directly, but no chain from it leads to spreadsheet.
  Put(root.path() / "src/register/summary.cpp", "#include \"logs/tables.h\"\n#include \"spreadsheet/cells.h\"\n");
  // A folder without a row gives two findings: one for its own file and one for the include in
  // cli/main.cpp.
  Put(root.path() / "src/old/thing.h", "#pragma once\n");
  Put(root.path() / "cli/main.cpp", "#include \"old/thing.h\"\n#include \"gui/panel.h\"\n");
  Put(root.path() / "tests/gui/window_test.cpp",
      "#include "
      "<QTest>\n#include \"gui/panel.h\"\n");
  Put(root.path() / "tests/data/fuzz/x.h",
      "#include "
      "<QWidget>\n");

  IncludeScan scan = ScanTree(root.path());
  // Thirteen files are written; the one below tests/data is skipped, and its Qt include must not
  // show up either.
  EXPECT_EQ(scan.files, 12);
  // Ordered by file path, then by line within a file.
  EXPECT_EQ(scan.violations,
            (std::vector<std::string>{
                "cli/main.cpp:1: #include \"old/thing.h\": folder src/old is not in the layering table",
                "cli/main.cpp:2: #include \"gui/panel.h\": cli may not use gui",
                "src/acquisition/ui/panel.cpp:1: #include "
                "<QWidget>: Qt outside src/gui, tools, "
                "tests/gui and bench/gui",
                "src/dump/image.h:2: #include \"acquisition/link.h\": dump may not use acquisition",
                "src/logs/tables.h:1: #include \"report/sink.h\": logs may not use report",
                "src/logs/tables.h:2: #include \"acquisition/link.h\": logs may not use acquisition",
                "src/old/thing.h: folder \"old\" is not in the layering table",
                "src/register/summary.cpp:2: #include \"spreadsheet/cells.h\": register may not use spreadsheet",
                "src/report/run.cpp:1: #include \"acquisition/link.h\": report may not use acquisition",
                "src/report/run.cpp:2: #include "
                "<QString>: Qt outside src/gui, tools, tests/gui and "
                "bench/gui",
                "src/report/sink.h:1: #include \"logs/tables.h\": report may not use logs",
            }))
      << Joined(scan.violations);
}

}  // namespace
}  // namespace zorvel::layering
