// The licence statements: every library the executables link is named, with
// its licence, in the list the window shows and in the package's copyright
// file, and the two say the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/linked_libraries.h"
#include "command_run.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

std::string CopyrightFile() { return test::ReadText(fs::path(ZORVEL_SOURCE_DIR) / "data" / "debian" / "copyright"); }

TEST(Licence, TheCopyrightFileListsEveryLinkedLibraryWithItsLicence) {
  const std::string copyright = CopyrightFile();
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nLicense: " + std::string(kProgramLicence) + "\n"), std::string::npos);
  for (const LinkedLibrary& library : kLinkedLibraries) {
    const std::string line =
        " " + std::string(library.name) + " (" + std::string(library.package) + "): " + std::string(library.licence);
    EXPECT_NE(copyright.find(line + "\n"), std::string::npos) << line;
  }
  // And names nothing the list does not.
  std::istringstream lines(copyright);
  std::size_t listed = 0;
  static const std::regex kLibraryLine(R"(^ [^ ].* \(([a-z0-9.+-]+)\): .+$)");
  for (std::string line; std::getline(lines, line);) listed += std::regex_match(line, kLibraryLine) ? 1 : 0;
  EXPECT_EQ(listed, kLinkedLibraries.size());
}

// The places a library may be known to dpkg by: as the loader found it, and
// with and without /usr, which a merged /usr makes the same.
std::vector<std::string> PathVariants(const std::string& path) {
  std::vector<std::string> variants = {path};
  std::error_code ec;
  const std::string canonical = fs::canonical(path, ec).string();
  for (const std::string& p : {path, canonical}) {
    if (p.empty()) continue;
    variants.push_back(p);
    if (p.rfind("/usr/", 0) == 0) variants.push_back(p.substr(4));
    if (p.rfind("/lib", 0) == 0) variants.push_back("/usr" + p);
  }
  return variants;
}

// The Debian package that owns each shared library an executable names
// (NEEDED), by the path the loader resolves it to; "" for one nobody owns.
std::map<std::string, std::string> PackagesLinkedBy(const fs::path& executable) {
  TestFolder scratch;
  const test::CliRun needed = test::RunCommand(scratch.path(), "objdump", {"-p", executable.string()});
  const test::CliRun resolved = test::RunCommand(scratch.path(), "ldd", {executable.string()});
  EXPECT_EQ(needed.exit_code, 0) << needed.err;
  std::map<std::string, std::vector<std::string>> variants;  // by soname
  std::vector<std::string> query = {"-S"};
  std::istringstream lines(needed.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    static const std::regex kNeeded(R"(^\s*NEEDED\s+(\S+)$)");
    if (!std::regex_match(line, m, kNeeded)) continue;
    const std::string soname = m[1].str();
    const std::size_t at = resolved.out.find("\t" + soname + " => ");
    EXPECT_NE(at, std::string::npos) << soname;
    if (at == std::string::npos) continue;
    const std::size_t begin = at + soname.size() + 5;
    const std::string path = resolved.out.substr(begin, resolved.out.find(' ', begin) - begin);
    variants[soname] = PathVariants(path);
    query.insert(query.end(), variants[soname].begin(), variants[soname].end());
  }
  // One query for all: dpkg answers "package:arch: path" for each it knows.
  const test::CliRun owners = test::RunCommand(scratch.path(), "dpkg", query);
  std::map<std::string, std::string> owner_of_path;
  std::istringstream answers(owners.out);
  for (std::string line; std::getline(answers, line);) {
    const std::size_t split = line.find(": ");
    if (split == std::string::npos) continue;
    const std::string package = line.substr(0, std::min(line.find(':'), split));
    owner_of_path[line.substr(split + 2)] = package;
  }
  std::map<std::string, std::string> packages;
  for (const auto& [soname, paths] : variants) {
    for (const std::string& path : paths) {
      if (auto found = owner_of_path.find(path); found != owner_of_path.end()) packages[soname] = found->second;
    }
    packages.emplace(soname, "");
  }
  return packages;
}

TEST(Licence, EveryLibraryTheExecutablesLinkIsListed) {
  std::set<std::string> listed = {"libc6", "libgcc-s1"};  // the C runtime, under its own exception
  // A sanitizer build links the compiler's own instrumentation runtimes; no
  // shipped executable does.
  const bool sanitized = ZORVEL_SANITIZED;
  auto instrumentation = [sanitized](const std::string& package) {
    return sanitized && (package.rfind("libasan", 0) == 0 || package.rfind("libubsan", 0) == 0);
  };
  for (const LinkedLibrary& library : kLinkedLibraries) listed.insert(std::string(library.package));
  std::vector<fs::path> executables = {fs::path(ZORVEL_BINARY_DIR) / "program" / "zorvel-cli"};
  if (ZORVEL_WITH_GUI) executables.push_back(fs::path(ZORVEL_BINARY_DIR) / "program" / "zorvel");
  for (const fs::path& executable : executables) {
    for (const auto& [soname, package] : PackagesLinkedBy(executable)) {
      ASSERT_FALSE(package.empty()) << soname << " of " << executable.filename() << " belongs to no package";
      // Qt's own modules come as one package each; "Qt 6" stands for all but Charts.
      const bool qt = package.rfind("libqt6", 0) == 0 && package != "libqt6charts6";
      EXPECT_TRUE(listed.count(package) > 0 || (qt && listed.count("libqt6widgets6") > 0) || instrumentation(package))
          << executable.filename() << " links " << soname << " of " << package
          << ", which linked_libraries.h does not list";
    }
  }
}

}  // namespace
}  // namespace zorvel
