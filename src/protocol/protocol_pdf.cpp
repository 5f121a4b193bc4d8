/*
 * Lays a gathered VisitProtocol out on A4 pages and returns the finished PDF bytes. Each section
 * function turns its part of the data into Blocks, which know their height beforehand and carry a
 * closure that draws them at a given top edge. Paginate then assigns blocks to pages, and
 * ProtocolPdf draws the pages one after the other. Measuring and drawing are separate because the
 * page frame prints the total page count, known only after pagination. The same canvas measures
 * the texts and draws them, so line breaks match the fonts used.
 */
#include "protocol/protocol_pdf.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "base/utf8_path.h"
#include "protocol/date_axis.h"
#include "protocol/pdf_canvas.h"
#include "protocol/protocol_charts.h"

namespace zorvel {
namespace {

constexpr float kLeft = 48;
constexpr float kRight = kA4Width - 48;
constexpr float kWidth = kRight - kLeft;
// Content stays clear of PageFrame: the header rule lies 42 below the page's upper edge, 20 above
// this line, and the footer rule at 38, which is 10 below kContentBottom.
constexpr float kContentTop = kA4Height - 62;
constexpr float kContentBottom = 48;
constexpr float kLine = 12;

constexpr Rgb kBlack{};
constexpr Rgb kGrey{0.45f, 0.45f, 0.45f};
constexpr Rgb kRule{0.6f, 0.6f, 0.6f};
constexpr Rgb kHeaderFill{0.91f, 0.93f, 0.96f};
constexpr Rgb kWarning{0.75f, 0.05f, 0.05f};

constexpr TextStyle kBody{9, false, kBlack};
constexpr TextStyle kBold{9, true, kBlack};
constexpr TextStyle kSmall{7.5f, false, kGrey};
constexpr TextStyle kTableText{8, false, kBlack};
constexpr TextStyle kTableHead{7.5f, true, kBlack};

// A piece of the protocol that stays on one page.
struct Block {
  // Must cover what `draw` puts below `top`, since Paginate places the next block by this number
  // alone.
  float height = 0;
  // Runs after the function that built the block has returned, so it has to hold its texts by
  // value. `top` is the block's upper edge; drawing goes down from it by subtracting.
  std::function<void(PdfCanvas&, float top)> draw;
  // A heading stays on the page of what it heads.
  bool keep_with_next = false;
};

// Puts words in place of an empty field, so the reader sees that a value is absent and not
// forgotten. The ending of `none` has to agree with the Russian noun it stands beside, which is
// why callers pass their own.
std::string OrNone(const std::string& text, const char* none = "не указан") { return text.empty() ? none : text; }

Block Heading(const std::string& text) {
  // The final `true` is keep_with_next, which ties the heading to the block pushed after it.
  return {24, [text](PdfCanvas& c, float top) { c.Text(kLeft, top - 15, text, {11, true, kBlack}); }, true};
}

// Wraps now, because the number of lines sets the height: three lines give 3 * 12 + 4 = 40, with
// baselines 9, 21 and 33 below the top.
Block Paragraph(PdfCanvas& canvas, const std::string& text, TextStyle style = kBody) {
  std::vector<std::string> lines = canvas.Wrapped(text, kWidth, style);
  const float height = static_cast<float>(lines.size()) * kLine + 4;
  return {height, [lines, style](PdfCanvas& c, float top) {
            float y = top - 9;
            for (const std::string& line : lines) {
              c.Text(kLeft, y, line, style);
              y -= kLine;
            }
          }};
}

using KeyValue = std::pair<std::string, std::string>;

// Two columns: the key on the left, its value in bold from 170 onwards. Only the value wraps, and
// each of its lines moves the next row down by 12, so a value of two lines takes 24.
Block KeyValues(PdfCanvas& canvas, const std::vector<KeyValue>& rows) {
  constexpr float kLabelWidth = 170;
  std::vector<std::pair<std::string, std::vector<std::string>>> laid;
  float height = 2;
  for (const auto& [key, value] : rows) {
    laid.emplace_back(key, canvas.Wrapped(value, kWidth - kLabelWidth, kBold));
    height += static_cast<float>(laid.back().second.size()) * kLine;
  }
  return {height, [laid](PdfCanvas& c, float top) {
            float y = top - 9;
            for (const auto& [key, lines] : laid) {
              c.Text(kLeft, y, key, kBody);
              for (const std::string& line : lines) {
                c.Text(kLeft + kLabelWidth, y, line, kBold);
                y -= kLine;
              }
            }
          }};
}

// Splits at spaces alone; runs of spaces yield no empty words. Table uses it to find the narrowest
// width at which no word of a heading has to be broken.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

struct Column {
  std::string heading;
  bool right = false;  // numbers are set flush right
};

// A table sized to its texts: each column as wide as its widest cell or the
// longest word of its heading, all scaled to the page's width; headings wrap.
Block Table(PdfCanvas& canvas, const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) {
  constexpr float kPad = 3;
  std::vector<float> widths(columns.size(), 0);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (const std::string& word : Words(columns[c].heading)) {
      widths[c] = std::max(widths[c], canvas.TextWidth(word, kTableHead));
    }
    // Each row needs a cell for each column, as cells are reached by column index without a check.
    for (const auto& row : rows) widths[c] = std::max(widths[c], canvas.TextWidth(row[c], kTableText));
    // The cap keeps one long text from squeezing the other columns. The padding makes a column at
    // least 6 wide, so the total below can't be zero.
    widths[c] = std::min(widths[c], 200.0f) + 2 * kPad;
  }
  const float total = std::accumulate(widths.begin(), widths.end(), 0.0f);
  // Stretches as well as shrinks: columns of 60 and 140 on a page width of 500 are multiplied by
  // 2.5 and become 150 and 350.
  for (float& w : widths) w *= kWidth / total;
  std::vector<std::vector<std::string>> headings;
  std::size_t heading_lines = 1;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // Wrapped to the scaled width, so this has to follow the scaling. The heading with the most
    // lines sets the height of the header row.
    headings.push_back(canvas.Wrapped(columns[c].heading, widths[c] - 2 * kPad, kTableHead));
    heading_lines = std::max(heading_lines, headings.back().size());
  }
  std::vector<std::vector<std::string>> cells;
  for (const auto& row : rows) {
    std::vector<std::string> fitted;
    // Cells are fitted to one line, since the height below counts 12 for a row whatever it holds.
    for (std::size_t c = 0; c < columns.size(); ++c)
      fitted.push_back(canvas.Fitted(row[c], widths[c] - 2 * kPad, kTableText));
    cells.push_back(std::move(fitted));
  }
  constexpr float kHeadLine = 9;
  const float head_height = static_cast<float>(heading_lines) * kHeadLine + 4;
  // A heading of two lines and five rows give (2 * 9 + 4) + 5 * 12 + 6 = 88.
  const float height = head_height + static_cast<float>(rows.size()) * kLine + 6;
  return {height, [=](PdfCanvas& c, float top) {
            // The fill goes first, or it would cover the heading texts.
            c.Fill(kLeft, top - head_height, kWidth, head_height, kHeaderFill);
            float x = kLeft;
            for (std::size_t col = 0; col < columns.size(); ++col) {
              float y = top - 9;
              for (const std::string& line : headings[col]) {
                if (columns[col].right) {
                  c.TextRight(x + widths[col] - kPad, y, line, kTableHead);
                } else {
                  c.Text(x + kPad, y, line, kTableHead);
                }
                y -= kHeadLine;
              }
              x += widths[col];
            }
            // From here y is the upper edge of the current row: its text sits 9 below, its rule 12
            // below, where the next row begins.
            float y = top - head_height;
            c.Line(kLeft, y, kRight, y, 0.6f, kRule);
            for (const auto& row : cells) {
              x = kLeft;
              for (std::size_t col = 0; col < columns.size(); ++col) {
                if (columns[col].right) {
                  c.TextRight(x + widths[col] - kPad, y - 9, row[col], kTableText);
                } else {
                  c.Text(x + kPad, y - 9, row[col], kTableText);
                }
                x += widths[col];
              }
              y -= kLine;
              c.Line(kLeft, y, kRight, y, 0.3f, {0.85f, 0.85f, 0.85f});
            }
          }};
}

// Reserves 190 for the chart and 18 for the caption under it. `draw` gets a box whose bottom is
// top - 190, as ChartBox is given by its lower left corner.
Block Chart(std::function<void(PdfCanvas&, const ChartBox&)> draw, std::string caption) {
  constexpr float kChartHeight = 190;
  return {kChartHeight + 18, [draw = std::move(draw), caption = std::move(caption)](PdfCanvas& c, float top) {
            draw(c, {kLeft, top - kChartHeight, kWidth, kChartHeight});
            c.Text(kLeft, top - kChartHeight - 12, caption, kSmall);
          }};
}

// The date, then hours and minutes padded to two digits, as in "09:05"; seconds are dropped.
std::string MomentText(double serial) {
  const LocalDateTime t = DateOfSerial(serial);
  return FormatDate(t) + " " + (t.hour < 10 ? "0" : "") + std::to_string(t.hour) + ":" + (t.minute < 10 ? "0" : "") +
         std::to_string(t.minute);
}

// One line that names the crane, used for the header of each page and for the document's title. A
// missing serial number is stated, while a missing registration number is left out.
std::string CraneLine(const VisitProtocol& p) {
  std::string line = "Кран " + OrNone(p.crane_model, "(марка не указана)");
  line += p.crane_serial.empty() ? ", зав. № не указан" : ", зав. № " + p.crane_serial;
  if (!p.crane_registration.empty()) line += ", рег. № " + p.crane_registration;
  return line;
}

// Title, crane and recorder, then the service company. The canvas is needed here just to measure
// texts; nothing is drawn until the closures run.
std::vector<Block> IdentityBlocks(PdfCanvas& canvas, const VisitProtocol& p) {
  std::vector<Block> blocks;
  blocks.push_back({44, [](PdfCanvas& c, float top) {
                      c.Text(kLeft, top - 18, "ПРОТОКОЛ ПОСЕЩЕНИЯ", {16, true, kBlack});
                      c.Text(kLeft, top - 34, "Считывание регистратора параметров ограничителя грузоподъемности",
                             kBody);
                    }});
  blocks.push_back(Heading("Кран и регистратор"));
  // Stands for a first reading. Otherwise it becomes the earlier date followed by the file name,
  // without its folder, and the source in brackets.
  std::string previous = "нет: первое считывание этого регистратора";
  if (!p.first_reading) {
    previous = OrNone(p.previous_reading_date, "дата не указана") + " (" + PathToUtf8(p.previous_dump.filename()) +
               ", " + p.previous_source + ")";
  }
  blocks.push_back(KeyValues(canvas, {
                                         {"Марка крана", OrNone(p.crane_model, "не указана")},
                                         {"Заводской № крана", OrNone(p.crane_serial)},
                                         {"Регистрационный № крана", OrNone(p.crane_registration)},
                                         {"Владелец крана", OrNone(p.crane_owner)},
                                         {"Регистратор", OrNone(p.recorder_model)},
                                         {"Заводской № регистратора", OrNone(p.recorder_serial)},
                                         {"Версия РП", OrNone(p.recorder_version, "не указана")},
                                         {"Это считывание", OrNone(p.reading_date, "дата не указана")},
                                         {"Предыдущее считывание", previous},
                                     }));
  if (p.first_reading) {
    blocks.push_back(Paragraph(canvas,
                               "Это первое считывание регистратора: более раннего считывания не найдено. Счетчики и "
                               "журналы показаны такими, какие они сейчас, без прироста."));
  }
  blocks.push_back(Heading("Сервисная организация"));
  blocks.push_back(KeyValues(canvas, {
                                         {"Наименование", OrNone(p.service.company, "не указано")},
                                         {"Ф.И.О. оператора", OrNone(p.service.operator_name, "не указано")},
                                         {"Удост. №", OrNone(p.service.certificate)},
                                         {"действ. до", OrNone(p.service.valid_until, "не указано")},
                                     }));
  // The warning takes room on the page only when there is one.
  if (!p.service.warning.empty()) blocks.push_back(Paragraph(canvas, p.service.warning, {9, true, kWarning}));
  return blocks;
}

std::vector<Block> CounterBlocks(PdfCanvas& canvas, const VisitProtocol& p) {
  std::vector<Block> blocks;
  blocks.push_back(Heading("Счетчики"));
  std::vector<std::vector<std::string>> rows;
  // Without an earlier reading there is nothing to compare, so the table has two columns instead
  // of four. The cells of each row must match the headings passed with them.
  if (p.first_reading) {
    for (const ProtocolCounter& counter : p.counters) rows.push_back({counter.name, counter.now});
    blocks.push_back(Table(canvas, {{"Счетчик"}, {"Сейчас", true}}, rows));
    return blocks;
  }
  for (const ProtocolCounter& counter : p.counters) {
    std::string growth = counter.growth;
    // A counter can change without a growth text. The `changed` flag then tells "изменен" from
    // "без изменений", so a change isn't reported as none.
    if (growth.empty()) growth = counter.changed ? "изменен" : "без изменений";
    rows.push_back({counter.name, counter.then, counter.now, growth});
  }
  blocks.push_back(Table(canvas, {{"Счетчик"}, {"Было", true}, {"Стало", true}, {"Прирост", true}}, rows));
  return blocks;
}

std::vector<Block> LogBlocks(PdfCanvas& canvas, const VisitProtocol& p) {
  std::vector<Block> blocks;
  blocks.push_back(Heading("Журналы регистратора"));
  std::vector<std::vector<std::string>> rows;
  for (const ProtocolLog& log : p.logs) {
    // A dash means the number isn't known, for instance no gain on a first reading, while 0 is
    // printed as a real count.
    rows.push_back({log.title, log.gained ? std::to_string(*log.gained) : "—", std::to_string(log.records),
                    log.first.empty() ? "—" : log.first, log.last.empty() ? "—" : log.last,
                    log.damaged ? std::to_string(*log.damaged) : "—"});
  }
  blocks.push_back(Table(canvas,
                         {{"Журнал"},
                          {"Новых записей", true},
                          {"Записей всего", true},
                          {"Первая запись"},
                          {"Последняя запись"},
                          {"Поврежденных пропущено", true}},
                         rows));
  return blocks;
}

// Ends in one of three ways: no overload log, a log without overloads in the period, or a sentence
// followed by a table of the listed ones.
std::vector<Block> OverloadBlocks(PdfCanvas& canvas, const VisitProtocol& p) {
  std::vector<Block> blocks;
  const ProtocolOverloads& o = p.overloads;
  blocks.push_back(
      Heading(p.first_reading ? "Перегрузки в памяти регистратора" : "Перегрузки с предыдущего считывания"));
  if (!o.kept) {
    std::string text = "Регистратор не ведет журнал перегрузок.";
    // Without a log, the growth of the overload counter, found by OverloadsOf, is the remaining
    // evidence of overloads.
    if (!o.counter_growth.empty()) text += " Счетчик перегрузок с предыдущего считывания: " + o.counter_growth + ".";
    blocks.push_back(Paragraph(canvas, text));
    return blocks;
  }
  if (o.count == 0) {
    blocks.push_back(Paragraph(canvas, "Перегрузок: 0."));
    return blocks;
  }
  std::string text = "Перегрузок: " + std::to_string(o.count) + ".";
  // The wording has to follow how OverloadsOf filled the list: sorted by load if there is a load
  // column, otherwise in the log's order. With 25 overloads of which 10 are listed, the text names
  // 10 and says 15 more.
  if (o.load_column) {
    const std::string column = "«" + o.columns[*o.load_column] + "»";
    text += o.more > 0 ? " Показаны " + std::to_string(o.largest.size()) + " наибольших по столбцу " + column +
                             ", и еще " + std::to_string(o.more) + " (полный список - в отчете)."
                       : " Все, от наибольшей по столбцу " + column + ".";
  } else if (o.more > 0) {
    text += " Показаны первые " + std::to_string(o.largest.size()) + ", и еще " + std::to_string(o.more) +
            " (полный список - в отчете).";
  }
  blocks.push_back(Paragraph(canvas, text));
  // Heading, sentence and table form a chain that Paginate moves as one; without this the sentence
  // could end a page with its table on the next.
  blocks.back().keep_with_next = true;
  std::vector<Column> columns = {{"№", true}};
  // The log's first column is set left and the others right, as numbers. The running number in
  // front makes each row one cell longer than the log's columns, matched by the extra heading
  // above.
  for (std::size_t c = 0; c < o.columns.size(); ++c) columns.push_back({o.columns[c], c != 0});
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 0; r < o.largest.size(); ++r) {
    std::vector<std::string> row = {std::to_string(r + 1)};
    row.insert(row.end(), o.largest[r].begin(), o.largest[r].end());
    rows.push_back(std::move(row));
  }
  blocks.push_back(Table(canvas, columns, rows));
  return blocks;
}

// Names the charted log and its time span. Taking front and back as earliest and latest relies on
// ChartsOf having sorted the points by time.
std::string PeriodCaption(const VisitProtocol& p) {
  const std::vector<ChartPoint>& load = p.charts.load;
  std::string caption = "Журнал «" + p.charts.log_title + "»";
  caption += p.first_reading ? ", все записи" : ", записи с предыдущего считывания";
  if (!load.empty()) caption += ": с " + MomentText(load.front().at) + " по " + MomentText(load.back().at);
  return caption + ".";
}

std::vector<Block> ChartBlocks(PdfCanvas& canvas, const VisitProtocol& p) {
  std::vector<Block> blocks;
  const ProtocolCharts& charts = p.charts;
  // An empty title is how ChartsOf reports that no log has both dates and a load column.
  if (charts.log_title.empty()) {
    blocks.push_back(Heading("Графики за период"));
    blocks.push_back(Paragraph(canvas, "В журналах нет записей с датой и загрузкой: графики не построены."));
    return blocks;
  }
  const std::string caption = PeriodCaption(p);
  blocks.push_back(Heading("Записей в месяц"));
  // The closure keeps its own copy of the months, so the block doesn't depend on the protocol
  // staying alive.
  blocks.push_back(
      Chart([months = charts.per_month](PdfCanvas& c, const ChartBox& box) { DrawRecordsPerMonth(c, box, months); },
            caption));
  // The unit is read off the column's name. It decides both the 100 % line in the chart and the
  // sentence explaining it in the caption, so the two always go together.
  const bool percent = charts.load_name.find('%') != std::string::npos;
  blocks.push_back(Heading(charts.load_name + " по времени"));
  blocks.push_back(Chart(
      [points = charts.load, percent](PdfCanvas& c, const ChartBox& box) { DrawLoadOverTime(c, box, points, percent); },
      percent ? caption + " Красный пунктир - 100 %." : caption));
  return blocks;
}

// Takes no canvas, as its height is fixed: the last line is written 102 below the top, within the
// 118 reserved.
std::vector<Block> SignatureBlocks(const VisitProtocol& p) {
  std::vector<Block> blocks;
  blocks.push_back(Heading("Подписи"));
  const std::string engineer = p.service.operator_name;
  blocks.push_back({118, [engineer](PdfCanvas& c, float top) {
                      // Draws one signature row with hints under both rules. The name is printed
                      // if known; an empty one leaves the rule free to be filled in by hand. The
                      // captured reference to the canvas holds, as the lambda is used only within
                      // this draw call.
                      const auto signature = [&c](float y, const std::string& who, const std::string& name) {
                        c.Text(kLeft, y, who, kBody);
                        c.Line(kLeft + 190, y - 2, kLeft + 330, y - 2, 0.6f, kBlack);
                        c.Text(kLeft + 190, y - 11, "подпись", kSmall);
                        c.Line(kLeft + 345, y - 2, kRight, y - 2, 0.6f, kBlack);
                        if (!name.empty()) c.Text(kLeft + 347, y + 1, name, kBody);
                        c.Text(kLeft + 345, y - 11, "Ф.И.О.", kSmall);
                      };
                      signature(top - 22, "Инженер сервисной организации", engineer);
                      c.Text(kLeft, top - 44, "Дата  «____» ______________ 20____ г.", kBody);
                      signature(top - 80, "Владелец крана (представитель)", {});
                      c.Text(kLeft, top - 102, "Дата  «____» ______________ 20____ г.", kBody);
                    }});
  return blocks;
}

// Blocks onto pages: a block that does not fit goes to the next page, and a
// heading goes with it.
std::vector<std::vector<std::pair<const Block*, float>>> Paginate(const std::vector<Block>& blocks) {
  std::vector<std::vector<std::pair<const Block*, float>>> pages(1);
  float y = kContentTop;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    float needed = blocks[i].height;
    // Adds up the whole chain a heading is tied to. With y at 250, a heading of 24 alone would
    // fit, but with its chart of 208 it needs 232 and would end at 18, under the limit of 48, so
    // both move on. The bound stops a chain at the last block.
    for (std::size_t next = i; blocks[next].keep_with_next && next + 1 < blocks.size(); ++next) {
      needed += blocks[next + 1].height;
    }
    // The test for an empty page keeps a block taller than a page from leaving a blank page before
    // it.
    if (y - needed < kContentBottom && !pages.back().empty()) {
      pages.emplace_back();
      y = kContentTop;
    }
    // Stores a pointer into `blocks`, so that vector must neither grow nor go away until the pages
    // are drawn.
    pages.back().emplace_back(&blocks[i], y);
    // Takes off this block's own height, not `needed`: the blocks tied to it take theirs in their
    // own turn.
    y -= blocks[i].height;
  }
  return pages;
}

// Draws the header and footer in the margins outside the content area. `page` counts from 1.
void PageFrame(PdfCanvas& c, const VisitProtocol& p, int page, int pages) {
  const float top = kA4Height - 36;
  c.Text(kLeft, top, CraneLine(p), {8, true, kGrey});
  c.TextRight(kRight, top, "Считывание " + OrNone(p.reading_date, "(дата не указана)"), {8, false, kGrey});
  c.Line(kLeft, top - 6, kRight, top - 6, 0.6f, kRule);
  c.Line(kLeft, 38, kRight, 38, 0.4f, kRule);
  c.Text(
      kLeft, 27,
      "Протокол посещения. " + OrNone(p.recorder_model, "Регистратор") + " № " + OrNone(p.recorder_serial, "не указан"),
      {7.5f, false, kGrey});
  c.TextRight(kRight, 27, "Страница " + std::to_string(page) + " из " + std::to_string(pages), {8, false, kGrey});
}

}  // namespace

// Fails only if the canvas can't be created or finished, passing on that error; gaps in the
// protocol's data are printed as words or dashes.
Result<ProtocolDocument> ProtocolPdf(const VisitProtocol& protocol, const ProtocolFonts& fonts) {
  Result<std::unique_ptr<PdfCanvas>> created = PdfCanvas::Create(fonts, "Протокол посещения: " + CraneLine(protocol));
  if (!created) return created.error();
  PdfCanvas& canvas = **created;
  std::vector<Block> blocks;
  // The order in the braces is the order on paper. `part` is a copy, because elements of an
  // initializer list are const and can't be moved from; the blocks are then moved out of the copy.
  for (auto part : {IdentityBlocks(canvas, protocol), CounterBlocks(canvas, protocol), LogBlocks(canvas, protocol),
                    OverloadBlocks(canvas, protocol), ChartBlocks(canvas, protocol), SignatureBlocks(protocol)}) {
    for (Block& block : part) blocks.push_back(std::move(block));
  }
  const auto pages = Paginate(blocks);
  const int count = static_cast<int>(pages.size());
  for (int page = 0; page < count; ++page) {
    canvas.NewPage();
    PageFrame(canvas, protocol, page + 1, count);
    // `top` was fixed by Paginate, so blocks can be drawn without knowing of each other.
    for (const auto& [block, top] : pages[static_cast<std::size_t>(page)]) block->draw(canvas, top);
  }
  Result<std::string> bytes = canvas.Finish();
  if (!bytes) return bytes.error();
  return ProtocolDocument{std::move(*bytes), count};
}

}  // namespace zorvel
