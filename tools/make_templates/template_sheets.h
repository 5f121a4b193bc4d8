#pragma once
// Building blocks of the report templates: the passport sheet and log sheets
// whose headings sit right above the ranges the report fills, with the number
// formats the filled values are shown in.
#include <xlsxwriter.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel::templates {

// Arial has the same letter widths as Liberation Sans, which every Linux
// desktop has (fonts-liberation2): the pages break in the same places in
// every spreadsheet application. A font one of them lacks is replaced by one
// of other widths, and the columns and pages no longer come out as designed.
inline constexpr const char* kFontName = "Arial";
inline constexpr double kFontSize = 10;
// A heading row holds this many lines of bold text of that size (points each).
inline constexpr int kHeadingLines = 4;
inline constexpr double kLineHeight = 13;
// A line of the 14 pt title, in points.
inline constexpr double kTitleLineHeight = 18;

// Lines a heading of a column `width` digits wide wraps into, breaking at spaces.
int HeadingLines(std::string_view text, double width);
// The width a heading column needs: every word on one line (a heading breaks at
// spaces, never inside a word), at most kHeadingLines lines; at least `width`.
double HeadingWidth(std::string_view text, double width);

// Number formats the report's values are read in.
inline constexpr const char* kText = "@";  // serial numbers keep their zeros
inline constexpr const char* kGeneral = "";
inline constexpr const char* kTenths = "0.0";       // temperatures, angles, wind: 0,1 steps
inline constexpr const char* kHundredths = "0.00";  // loads and lengths: 0,01 steps
inline constexpr const char* kWhole = "0";
inline constexpr const char* kDate = "dd.mm.yyyy";
inline constexpr const char* kDateTime = "dd.mm.yyyy hh:mm:ss";
inline constexpr const char* kDateMinutes = "dd.mm.yyyy hh:mm";
inline constexpr const char* kElapsed = "[h]:mm:ss";

class Formats {
 public:
  explicit Formats(lxw_workbook* workbook);

  lxw_format* title;
  lxw_format* wrapped_title;  // the title of a log printed pages across
  lxw_format* section;
  lxw_format* label;
  lxw_format* heading;
  lxw_format* group;

  // A passport value cell (bordered, left-aligned) with a number format.
  lxw_format* Value(const std::string& code);
  // A log column's format: the number format and the alignment of its values.
  lxw_format* Column(const std::string& code);

 private:
  lxw_format* New();  // in the report font

  lxw_workbook* workbook_;
  std::map<std::string, lxw_format*> values_;
  std::map<std::string, lxw_format*> columns_;
};

// A labelled value row of the passport sheet.
struct PassportRow {
  std::string label;
  const char* number_format;
};

// The 17 passport entries (values in B4:B20), each with its number format.
const std::vector<PassportRow>& PassportEntries();

// Sheet 1: title, the passport entries and the counters (values in B23 on, one
// row each). Returns the last row (1-based).
int WritePassportSheet(lxw_worksheet* sheet, Formats& f, const std::string& model,
                       const std::vector<PassportRow>& counters);

// One heading cell over a 0-based column; `width` in characters; the column's
// number format for the values below it.
struct Heading {
  int column;
  std::string text;
  double width = 12;
  const char* number_format = kGeneral;
};

// A log sheet: title in row 1, headings in `heading_row` (1-based), the rows
// down to the headings frozen.
void WriteLogHeadings(lxw_worksheet* sheet, Formats& f, const std::string& title, int heading_row,
                      const std::vector<Heading>& headings);

// A caption merged over columns first..last (0-based) of a 1-based row.
void WriteGroupCaption(lxw_worksheet* sheet, Formats& f, int row, int first_column, int last_column,
                       const std::string& caption);

// Eight flag columns of one byte, bit 7 first: a merged group caption in the
// row above `heading_row` and the bit numbers in it, each kFlagWidth wide.
inline constexpr double kFlagWidth = 3;
void WriteFlagGroup(lxw_worksheet* sheet, Formats& f, int heading_row, int first_column, const std::string& caption);

}  // namespace zorvel::templates
