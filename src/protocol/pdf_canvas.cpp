/*
 * Draws on libharu pages and hands back the finished PDF as bytes. Create opens the document and
 * loads both fonts, NewPage sets the page that later drawing goes to, and Finish serialises the
 * result. Drawing calls return no status: libharu reports failures to the handler, which stores
 * them in the canvas until Finish looks. Text is measured with the same fonts it is drawn in, so
 * alignment, cutting and wrapping rest on TextWidth.
 */
#include "protocol/pdf_canvas.h"

#include <hpdf.h>

#include <cstdio>

#include "base/file_io.h"

namespace zorvel {

void HaruFailed(unsigned long error, unsigned long detail, void* data) {
  auto* canvas = static_cast<PdfCanvas*>(data);
  // The first failure is kept, since later ones may merely follow from it.
  if (canvas->error_ == 0) {
    canvas->error_ = error;
    canvas->detail_ = detail;
  }
}

namespace {

void OnHaruError(HPDF_STATUS error, HPDF_STATUS detail, void* data) { HaruFailed(error, detail, data); }

HPDF_Doc Doc(void* p) { return static_cast<HPDF_Doc>(p); }
HPDF_Page Page(void* p) { return static_cast<HPDF_Page>(p); }
HPDF_Font Font(void* p) { return static_cast<HPDF_Font>(p); }

std::string ErrorText(unsigned long error, unsigned long detail) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "ошибка libharu 0x%04lX (%lu)", error, detail);
  return buffer;
}

}  // namespace

Result<std::unique_ptr<PdfCanvas>> PdfCanvas::Create(const ProtocolFonts& fonts, std::string_view title) {
  std::unique_ptr<PdfCanvas> canvas(new PdfCanvas);
  // The handler holds the canvas's address. The canvas lives on the heap, so that address stays
  // good when the unique_ptr is moved to the caller.
  HPDF_Doc doc = HPDF_New(OnHaruError, canvas.get());
  if (doc == nullptr) return Error{"Не удалось начать документ PDF: не хватает памяти."};
  // Stored before anything else can fail, so that an early return frees the document through the
  // destructor.
  canvas->document_ = doc;
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  // Has to come before the encoder is asked for by name, here and in HPDF_GetFont.
  HPDF_UseUTFEncodings(doc);
  HPDF_SetCurrentEncoder(doc, "UTF-8");
  for (auto [path, font] : {std::pair{&fonts.regular, &canvas->regular_}, std::pair{&fonts.bold, &canvas->bold_}}) {
    const char* name = HPDF_LoadTTFontFromFile(doc, path->string().c_str(), HPDF_TRUE);
    if (name != nullptr) *font = HPDF_GetFont(doc, name, "UTF-8");
    // The handler has run by now, so error_ holds the reason for the message.
    if (name == nullptr || *font == nullptr) {
      return Error{"Не удалось загрузить шрифт " + Quoted(*path) + ": " + ErrorText(canvas->error_, canvas->detail_) +
                   "."};
    }
  }
  const std::string title_text(title);
  HPDF_SetInfoAttr(doc, HPDF_INFO_TITLE, title_text.c_str());
  HPDF_SetInfoAttr(doc, HPDF_INFO_CREATOR, "ZORVEL");
  return canvas;
}

PdfCanvas::~PdfCanvas() {
  // Frees the pages and fonts too: libharu's document owns them, and the other handles here are
  // merely borrowed.
  if (document_ != nullptr) HPDF_Free(Doc(document_));
}

void PdfCanvas::NewPage() {
  // Drawing cannot go back to an earlier page, as its handle is replaced here.
  page_ = HPDF_AddPage(Doc(document_));
  HPDF_Page_SetSize(Page(page_), HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
  ++pages_;
}

void* PdfCanvas::FontOf(const TextStyle& style) const { return style.bold ? bold_ : regular_; }

float PdfCanvas::TextWidth(std::string_view text, const TextStyle& style) const {
  if (text.empty()) return 0;
  const std::string copy(text);
  const HPDF_TextWidth width = HPDF_Font_TextWidth(Font(FontOf(style)), reinterpret_cast<const HPDF_BYTE*>(copy.data()),
                                                   static_cast<HPDF_UINT>(copy.size()));
  // libharu gives widths in thousandths of the font size: 5000 units at size 9 make 45 points.
  return static_cast<float>(width.width) * style.size / 1000.0f;
}

void PdfCanvas::Text(float x, float y, std::string_view text, const TextStyle& style) {
  // Before the first NewPage there is nothing to draw on, and the call does nothing.
  if (text.empty() || page_ == nullptr) return;
  // A string_view need not end in a zero byte, which HPDF_Page_TextOut relies on.
  const std::string copy(text);
  HPDF_Page page = Page(page_);
  HPDF_Page_SetRGBFill(page, style.colour.r, style.colour.g, style.colour.b);
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, Font(FontOf(style)), style.size);
  HPDF_Page_TextOut(page, x, y, copy.c_str());
  HPDF_Page_EndText(page);
}

void PdfCanvas::TextRight(float right, float y, std::string_view text, const TextStyle& style) {
  Text(right - TextWidth(text, style), y, text, style);
}

void PdfCanvas::TextCentred(float centre, float y, std::string_view text, const TextStyle& style) {
  Text(centre - TextWidth(text, style) / 2, y, text, style);
}

std::string PdfCanvas::Fitted(std::string_view text, float width, const TextStyle& style) const {
  if (TextWidth(text, style) <= width) return std::string(text);
  static constexpr std::string_view kEllipsis = "…";
  std::string cut(text);
  while (!cut.empty()) {
    // Drops one whole UTF-8 character a turn: continuation bytes (10xxxxxx) are stepped over back
    // to the lead byte, so a two-byte Cyrillic letter is never halved.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
    if (TextWidth(cut + std::string(kEllipsis), style) <= width) break;
  }
  // If not even one character fits, the ellipsis stands alone, even where it is wider than the
  // width.
  return cut + std::string(kEllipsis);
}

std::vector<std::string> PdfCanvas::Wrapped(std::string_view text, float width, const TextStyle& style) const {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    const std::string_view word =
        text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
    at = space == std::string_view::npos ? text.size() : space + 1;
    // Successive spaces give empty words; skipping them collapses the run into one space.
    if (word.empty()) continue;
    const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    // An empty line takes its word whatever the width, so no blank line is pushed ahead of a long
    // word; the check below then cuts it.
    if (TextWidth(joined, style) <= width || line.empty()) {
      line = joined;
    } else {
      lines.push_back(line);
      line = std::string(word);
    }
    if (TextWidth(line, style) > width) line = Fitted(line, width, style);
  }
  // Empty text still gives one empty line, so callers always get at least one.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void PdfCanvas::Line(float x1, float y1, float x2, float y2, float width, Rgb colour, bool dashed) {
  if (page_ == nullptr) return;
  HPDF_Page page = Page(page_);
  HPDF_Page_SetLineWidth(page, width);
  HPDF_Page_SetRGBStroke(page, colour.r, colour.g, colour.b);
  static const HPDF_UINT16 kDash[] = {3, 2};
  if (dashed) HPDF_Page_SetDash(page, kDash, 2, 0);
  HPDF_Page_MoveTo(page, x1, y1);
  HPDF_Page_LineTo(page, x2, y2);
  HPDF_Page_Stroke(page);
  // The dash pattern stays in the page's graphics state; without this reset, later lines and
  // frames would be dashed too.
  if (dashed) HPDF_Page_SetDash(page, nullptr, 0, 0);
}

void PdfCanvas::Fill(float x, float y, float w, float h, Rgb colour) {
  if (page_ == nullptr) return;
  HPDF_Page page = Page(page_);
  HPDF_Page_SetRGBFill(page, colour.r, colour.g, colour.b);
  // x and y are the lower left corner, the height going upwards.
  HPDF_Page_Rectangle(page, x, y, w, h);
  HPDF_Page_Fill(page);
}

void PdfCanvas::Frame(float x, float y, float w, float h, float width, Rgb colour) {
  if (page_ == nullptr) return;
  HPDF_Page page = Page(page_);
  HPDF_Page_SetLineWidth(page, width);
  HPDF_Page_SetRGBStroke(page, colour.r, colour.g, colour.b);
  // A stroke is centred on its path, so half the line width falls outside the rectangle.
  HPDF_Page_Rectangle(page, x, y, w, h);
  HPDF_Page_Stroke(page);
}

void PdfCanvas::Dots(const std::vector<std::pair<float, float>>& centres, float size, Rgb colour) {
  // The empty case must leave here: filling with no path begun is an error to libharu and would
  // make Finish fail.
  if (page_ == nullptr || centres.empty()) return;
  HPDF_Page page = Page(page_);
  HPDF_Page_SetRGBFill(page, colour.r, colour.g, colour.b);
  // Moves each centre to the square's lower left corner. The squares run the same way round, so
  // overlapping ones stay filled.
  for (const auto& [x, y] : centres) HPDF_Page_Rectangle(page, x - size / 2, y - size / 2, size, size);
  HPDF_Page_Fill(page);
}

Result<std::string> PdfCanvas::Finish() {
  HPDF_Doc doc = Doc(document_);
  // Saving can fail as well and reports through the same handler, hence the second look at error_.
  if (error_ == 0) HPDF_SaveToStream(doc);
  if (error_ != 0) return Error{"Не удалось составить PDF: " + ErrorText(error_, detail_) + "."};
  std::string bytes(HPDF_GetStreamSize(doc), '\0');
  // Goes in as the buffer's capacity and comes back as the number of bytes read, to which the
  // string is cut at the end.
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
  // Rewinds the stream, so that reading starts at the first byte.
  HPDF_ResetStream(doc);
  // Reading the whole stream ends in its end-of-stream status, which is no failure.
  const HPDF_STATUS read = HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
  if (read != HPDF_OK && read != HPDF_STREAM_EOF) {
    return Error{"Не удалось составить PDF: " + ErrorText(read, detail_) + "."};
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace zorvel
