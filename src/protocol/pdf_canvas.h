#pragma once
// A thin drawing surface over libharu for the protocol: A4 pages, text in two
// embedded TrueType faces through the UTF-8 encoder, lines, rectangles and
// dots. Coordinates are PDF points from the page's lower left corner. A
// failure of the library is kept and reported once, by Finish.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "protocol/protocol_fonts.h"

namespace zorvel {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

struct TextStyle {
  float size = 9;
  bool bold = false;
  Rgb colour;
};

inline constexpr float kA4Width = 595.276f;
inline constexpr float kA4Height = 841.89f;

class PdfCanvas {
 public:
  // Loads and embeds the fonts; the error names the font file that failed.
  static Result<std::unique_ptr<PdfCanvas>> Create(const ProtocolFonts& fonts, std::string_view title);
  ~PdfCanvas();
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;

  void NewPage();
  int pages() const { return pages_; }

  float TextWidth(std::string_view text, const TextStyle& style) const;
  // `y` is the baseline.
  void Text(float x, float y, std::string_view text, const TextStyle& style);
  void TextRight(float right, float y, std::string_view text, const TextStyle& style);
  void TextCentred(float centre, float y, std::string_view text, const TextStyle& style);
  // The text cut, with an ellipsis, to `width`.
  std::string Fitted(std::string_view text, float width, const TextStyle& style) const;
  // The text broken into lines of at most `width` at spaces (a word longer than
  // a line is cut).
  std::vector<std::string> Wrapped(std::string_view text, float width, const TextStyle& style) const;

  void Line(float x1, float y1, float x2, float y2, float width, Rgb colour, bool dashed = false);
  void Fill(float x, float y, float w, float h, Rgb colour);
  void Frame(float x, float y, float w, float h, float width, Rgb colour);
  // Small filled squares, all of one colour, in one path.
  void Dots(const std::vector<std::pair<float, float>>& centres, float size, Rgb colour);

  // The document's bytes, or what failed.
  Result<std::string> Finish();

 private:
  PdfCanvas() = default;
  void* FontOf(const TextStyle& style) const;

  void* document_ = nullptr;
  void* page_ = nullptr;
  void* regular_ = nullptr;
  void* bold_ = nullptr;
  int pages_ = 0;
  // Set by libharu's error handler.
  unsigned long error_ = 0, detail_ = 0;
  friend void HaruFailed(unsigned long, unsigned long, void*);
};

}  // namespace zorvel
