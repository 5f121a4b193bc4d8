/*
 * Builds small .xlsx archives for the tests and reads finished ones back in two independent ways.
 * MinimalWorkbook wraps the sheets from SheetPart in the parts a workbook needs, and WriteZip
 * stores them. ReadCheckedZip returns an archive's raw parts after checking it through libzip and
 * pugixml, while ReadWithOpenpyxl runs a Python script and returns its lines for ExpectLines to
 * compare. Problems are reported as googletest failures, so a caller may go on with an empty or
 * partial result.
 */
#include "xlsx_test_support.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <pugixml.hpp>

#include "base/utf8_path.h"

namespace zorvel::xlsx_test {

// The ASSERT macros leave this function only; the calling test goes on after a failure unless it
// checks for one itself.
void WriteZip(const std::filesystem::path& path, const Parts& parts) {
  int error = 0;
  zip_t* archive = zip_open(PathToUtf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << path;
  for (const auto& [name, bytes] : parts) {
    // The last argument 0 leaves the bytes with the caller, and libzip reads them no earlier than
    // zip_close. `parts` must therefore stay unchanged until the archive is closed.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  // The file is written here, so errors in packing or storing show up at this call and not while
  // entries are added.
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// The function returns a value, which rules out the ASSERT macros; failures are recorded with
// EXPECT and followed by an explicit return or continue.
std::map<std::string, std::string> ReadCheckedZip(const std::filesystem::path& path) {
  std::map<std::string, std::string> parts;
  int error = 0;
  // ZIP_CHECKCONS makes libzip compare the local headers with the central directory on opening,
  // which a plain open does not do.
  zip_t* archive = zip_open(PathToUtf8(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(archive, nullptr) << "not a sound zip: " << path;
  if (archive == nullptr) return parts;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    std::string name = zip_get_name(archive, index, 0);
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    EXPECT_NE(file, nullptr) << name;
    if (file == nullptr) continue;
    std::string bytes;
    std::array<char, 65536> buffer;
    zip_int64_t n;
    while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0) bytes.append(buffer.data(), static_cast<size_t>(n));
    // zip_fread gives 0 at the end of an entry and -1 on an error such as a wrong CRC. The loop
    // ends on both, so the last `n` tells a complete entry from a damaged one.
    EXPECT_EQ(n, 0) << "damaged entry " << name;
    zip_fclose(file);
    // Checked before the store below, which would silently replace the earlier part of the same
    // name.
    EXPECT_FALSE(parts.count(name)) << "duplicate entry " << name;
    if (name.ends_with(".xml") || name.ends_with(".rels")) {
      pugi::xml_document document;
      auto parsed = document.load_buffer(bytes.data(), bytes.size());
      EXPECT_TRUE(parsed) << name << ": " << parsed.description() << " at " << parsed.offset;
    }
    parts[name] = std::move(bytes);
  }
  zip_close(archive);
  return parts;
}

namespace {

// The <Types> element is left open: MinimalWorkbook appends an Override for each sheet and for the
// calculation chain, and then closes it.
const char kContentTypesHead[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)";

// A cell's s="n" counts the <xf> elements of cellXfs from 0: 0 is the plain format, 1 uses the
// bold font, 2 uses number format 164, "0.000". Tests rely on these positions, so new formats
// belong at the end.
const char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts>)"
    R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
    R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

}  // namespace

// `before_data` lands ahead of <sheetData>, where the format wants elements such as <dimension>
// and <cols>.
std::string SheetPart(const std::string& sheet_data, const std::string& before_data) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
         before_data + "<sheetData>" + sheet_data + "</sheetData></worksheet>";
}

// The content types, the workbook's sheet list and its relationships grow side by side, because a
// sheet has to be named in all three to be found.
Parts MinimalWorkbook(const std::vector<std::string>& sheets, const std::string& calc_chain) {
  std::string types = kContentTypesHead;
  std::string workbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                         "\n"
                         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
  std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      "\n"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
  Parts parts;
  for (size_t i = 0; i < sheets.size(); ++i) {
    // Sheets count from 1: the first is "S1", is stored as sheet1.xml and is linked through rId1.
    // The style and chain relationships use worded ids, so they cannot collide with these.
    std::string n = std::to_string(i + 1);
    types += R"(<Override PartName="/xl/worksheets/sheet)" + n +
             R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    workbook += R"(<sheet name="S)" + n + R"(" sheetId=")" + n + R"(" r:id="rId)" + n + R"("/>)";
    rels +=
        R"(<Relationship Id="rId)" + n +
        R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet)" +
        n + R"(.xml"/>)";
    parts.emplace_back("xl/worksheets/sheet" + n + ".xml", sheets[i]);
  }
  workbook += "</sheets><calcPr calcId=\"191029\"/></workbook>";
  if (!calc_chain.empty()) {
    types +=
        R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)";
    rels +=
        R"(<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)";
    parts.emplace_back("xl/calcChain.xml",
                       R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       "\n"
                       R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                           calc_chain + "</calcChain>");
  }
  types += "</Types>";
  rels += "</Relationships>";
  // These parts go in last because their texts are complete only now, but they are placed ahead of
  // the sheets in the archive.
  parts.insert(
      parts.begin(),
      {
          {"[Content_Types].xml", types},
          {"_rels/.rels",
           R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n"
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
           R"(</Relationships>)"},
          {"xl/workbook.xml", workbook},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/styles.xml", kStyles},
      });
  return parts;
}

std::vector<std::set<std::string>> ReadWithOpenpyxl(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::set<std::string>> books(paths.size());
  // openpyxl is installed for the system interpreter, not the first python3 on PATH.
  std::string command = "/usr/bin/python3 '" ZORVEL_SOURCE_DIR "/tests/spreadsheet/read_xlsx.py'";
  for (const auto& path : paths) command += " '" + PathToUtf8(path) + "'";
  // Errors of the interpreter join the output, so the failure message below can show them.
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return books;
  }
  std::string output;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  // A nonzero status discards the whole output: all sets come back empty, even for workbooks that
  // were printed before the failure.
  if (status != 0) {
    ADD_FAILURE() << "openpyxl could not read the workbooks:\n" << output;
    return books;
  }
  size_t book = 0;
  bool started = false;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("workbook ")) {
      // A "workbook " line starts the next set, except that the first one leaves the index at 0.
      // Output of "workbook a", "x", "workbook b", "y" gives {x} and {y}.
      if (started) ++book;
      started = true;
      continue;
    }
    // Lines of more workbooks than were asked for are dropped instead of being written past the
    // vector's end.
    if (book < books.size()) books[book].insert(std::move(line));
  }
  return books;
}

void ExpectLines(const std::set<std::string>& lines, const std::vector<std::string>& expected,
                 const std::vector<std::string>& absent, const std::string& context) {
  bool missed = false;
  // An expected line has to match a whole line, whereas an absent text is searched for inside each
  // line. An absent "cell S1!B1" therefore also catches "cell S1!B10".
  for (const std::string& line : expected) {
    if (lines.count(line)) continue;
    ADD_FAILURE() << context << ": missing \"" << line.substr(0, 100) << "\"";
    missed = true;
  }
  for (const std::string& text : absent) {
    for (const std::string& line : lines) {
      if (line.find(text) == std::string::npos) continue;
      ADD_FAILURE() << context << ": unexpected \"" << line.substr(0, 100) << "\"";
      missed = true;
    }
  }
  if (!missed) return;
  std::string all;
  // Lines are cut to 100 bytes, which keeps a cell holding tens of thousands of characters from
  // flooding the report.
  for (const std::string& line : lines) all += "  " + line.substr(0, 100) + "\n";
  ADD_FAILURE() << context << ": openpyxl read\n" << all;
}

}  // namespace zorvel::xlsx_test
