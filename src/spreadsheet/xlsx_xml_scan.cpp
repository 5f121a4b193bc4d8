/*
 * Reads XML markup tag by tag without building a tree, and converts text to and from its escaped
 * form. XmlScanner::Next finds the next "<", checks the tag's grammar and moves the position past
 * it; SkipElement repeats that until the element's end tag. The names and attributes handed out
 * are views into the scanned text, so that text must outlive the tags. Attribute values stay raw
 * until a caller passes them to UnescapeXml.
 */
#include "spreadsheet/xlsx_xml_scan.h"

#include "base/utf8.h"

#include <charconv>
#include <vector>

namespace zorvel {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// XML names, the ASCII part strictly; other characters are left to the reader.
bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

}  // namespace

// Walks the raw attribute text again on each call, comparing qualified names as written, prefix
// included. The first match wins. Text that breaks the name="value" pattern ends the search with
// an empty result and `found` left false.
std::string_view XmlTag::Attribute(std::string_view attribute_name, bool* found) const {
  if (found) *found = false;
  std::string_view rest = attributes;
  size_t pos = 0;
  while (pos < rest.size()) {
    while (pos < rest.size() && IsSpace(rest[pos])) ++pos;
    size_t name_begin = pos;
    while (pos < rest.size() && rest[pos] != '=' && !IsSpace(rest[pos]) && rest[pos] != '/') ++pos;
    std::string_view key = rest.substr(name_begin, pos - name_begin);
    while (pos < rest.size() && IsSpace(rest[pos])) ++pos;
    if (pos >= rest.size() || rest[pos] != '=') return {};
    ++pos;
    while (pos < rest.size() && IsSpace(rest[pos])) ++pos;
    if (pos >= rest.size() || (rest[pos] != '"' && rest[pos] != '\'')) return {};
    // The value runs to the same kind of quote that opened it, so the other kind may appear
    // inside.
    char quote = rest[pos++];
    size_t value_end = rest.find(quote, pos);
    if (value_end == std::string_view::npos) return {};
    if (key == attribute_name) {
      if (found) *found = true;
      return rest.substr(pos, value_end - pos);
    }
    pos = value_end + 1;
  }
  return {};
}

std::string_view XmlTag::LocalName() const {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

Error XmlScanner::Broken(std::size_t at, std::string_view why) const {
  return Error{"ошибка XML у байта " + std::to_string(at) + ": " + std::string(why)};
}

// The position moves only on success or at the end of the text; after an error it still stands
// where the call began. Text before the tag is passed over without a check, and the caller can
// copy it using tag.begin and the previous tag's end.
Result<bool> XmlScanner::Next(XmlTag& tag) {
  size_t open = xml_.find('<', pos_);
  if (open == std::string_view::npos) {
    pos_ = xml_.size();
    return false;
  }
  tag = XmlTag{};
  tag.begin = open;
  std::string_view rest = xml_.substr(open);
  // Comments, CDATA and processing instructions are taken whole up to their terminator, so a "<"
  // or ">" inside them is not read as a tag.
  auto close_at = [&](std::string_view terminator) -> Result<bool> {
    size_t found = xml_.find(terminator, open + 1);
    if (found == std::string_view::npos) return Broken(open, "незакрытая разметка");
    tag.kind = XmlTag::Kind::kOther;
    tag.end = found + terminator.size();
    pos_ = tag.end;
    return true;
  };
  if (rest.starts_with("<!--")) return close_at("-->");
  if (rest.starts_with("<![CDATA[")) return close_at("]]>");
  if (rest.starts_with("<?")) return close_at("?>");
  // Must come after the comment and CDATA tests, which begin with the same two characters. What is
  // left is a declaration such as DOCTYPE, and it is refused.
  if (rest.starts_with("<!")) return Broken(open, "объявление DOCTYPE в части книги не допускается");

  size_t pos = open + 1;
  bool end_tag = pos < xml_.size() && xml_[pos] == '/';
  if (end_tag) ++pos;
  size_t name_begin = pos;
  if (pos >= xml_.size() || !IsNameStart(xml_[pos])) return Broken(open, "неверное имя тега");
  while (pos < xml_.size() && IsNameChar(xml_[pos])) ++pos;
  tag.name = xml_.substr(name_begin, pos - name_begin);
  size_t attributes_begin = pos;
  if (end_tag) {
    while (pos < xml_.size() && IsSpace(xml_[pos])) ++pos;
    if (pos >= xml_.size() || xml_[pos] != '>') return Broken(open, "неверный закрывающий тег");
    tag.kind = XmlTag::Kind::kEnd;
    tag.end = pos + 1;
    pos_ = tag.end;
    return true;
  }
  // Attributes: whitespace, a name, "=", a quoted value without '<'.
  for (;;) {
    // Remembers where the whitespace began: if none was passed before another attribute, as in
    // a="1"b="2", the tag is refused.
    size_t spaces = pos;
    while (pos < xml_.size() && IsSpace(xml_[pos])) ++pos;
    if (pos >= xml_.size()) return Broken(open, "незакрытый тег");
    if (xml_[pos] == '>') break;
    if (xml_[pos] == '/') {
      if (pos + 1 >= xml_.size() || xml_[pos + 1] != '>') return Broken(pos, "неверный тег");
      break;
    }
    if (pos == spaces) return Broken(pos, "атрибуты не разделены пробелом");
    if (!IsNameStart(xml_[pos])) return Broken(pos, "неверное имя атрибута");
    while (pos < xml_.size() && IsNameChar(xml_[pos])) ++pos;
    while (pos < xml_.size() && IsSpace(xml_[pos])) ++pos;
    if (pos >= xml_.size() || xml_[pos] != '=') return Broken(pos, "атрибут без значения");
    ++pos;
    while (pos < xml_.size() && IsSpace(xml_[pos])) ++pos;
    if (pos >= xml_.size() || (xml_[pos] != '"' && xml_[pos] != '\''))
      return Broken(pos, "значение атрибута без кавычек");
    // Searching for the closing quote first lets a ">" stand inside a value without ending the
    // tag.
    size_t value_end = xml_.find(xml_[pos], pos + 1);
    if (value_end == std::string_view::npos) return Broken(pos, "незакрытое значение атрибута");
    if (xml_.substr(pos + 1, value_end - pos - 1).find('<') != std::string_view::npos) {
      return Broken(pos, "символ < в значении атрибута");
    }
    pos = value_end + 1;
  }
  // Here pos is at ">" or at the "/" of "/>". For <c r="A1"/> at offset 0 it is 9, the attributes
  // are the 7 characters from 2 to 8, and the end becomes 11.
  bool self_closing = xml_[pos] == '/';
  tag.attributes = xml_.substr(attributes_begin, pos - attributes_begin);
  tag.kind = self_closing ? XmlTag::Kind::kEmpty : XmlTag::Kind::kStart;
  if (self_closing) ++pos;
  tag.end = pos + 1;
  pos_ = tag.end;
  return true;
}

// Does nothing for a tag that is not a start tag, so an empty element can be passed in without a
// check.
Result<void> XmlScanner::SkipElement(XmlTag& tag) {
  if (tag.kind != XmlTag::Kind::kStart) return Ok();
  size_t begin = tag.begin;
  // The open names are kept on a heap stack, not in recursive calls, so deep nesting does not use
  // up the call stack. Empty elements and comments leave it unchanged.
  std::vector<std::string_view> open{tag.name};
  XmlTag inner;
  while (!open.empty()) {
    auto more = Next(inner);
    if (!more) return more.error();
    if (!*more) return Broken(begin, "элемент <" + std::string(tag.name) + "> не закрыт");
    if (inner.kind == XmlTag::Kind::kStart) open.push_back(inner.name);
    if (inner.kind == XmlTag::Kind::kEnd) {
      if (inner.name != open.back()) return Broken(inner.begin, "закрывающий тег не того элемента");
      open.pop_back();
    }
  }
  tag.kind = XmlTag::Kind::kStart;
  // Only the end moves; name, attributes and begin are still those of the start tag. The last
  // inner tag is the matching end tag, so this is also the scanner's position.
  tag.end = inner.end;
  return Ok();
}

// Goes from one "&" to the next in a single pass and never reads its own output: "&amp;lt;" gives
// "&lt;". What it can't decode is kept as written, so bad input loses no characters.
std::string UnescapeXml(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t amp = raw.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(pos));
      break;
    }
    out.append(raw.substr(pos, amp - pos));
    size_t semicolon = raw.find(';', amp);
    if (semicolon == std::string_view::npos) {
      out.append(raw.substr(amp));
      break;
    }
    std::string_view entity = raw.substr(amp + 1, semicolon - amp - 1);
    if (entity == "lt") {
      out += '<';
    } else if (entity == "gt") {
      out += '>';
    } else if (entity == "amp") {
      out += '&';
    } else if (entity == "quot") {
      out += '"';
    } else if (entity == "apos") {
      out += '\'';
    } else if (entity.size() > 1 && entity[0] == '#') {
      unsigned long code = 0;
      // "&#x41;" is read as hexadecimal 41 and "&#65;" as decimal 65; both give "A".
      bool hex = entity[1] == 'x';
      std::string_view digits = entity.substr(hex ? 2 : 1);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // Covers missing digits, stray characters after them, overflow, and codes past the last
      // Unicode code point.
      if (ec != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF) {
        out.append(raw.substr(amp, semicolon - amp + 1));
      } else {
        AppendUtf8(out, static_cast<char32_t>(code));
      }
    } else {
      out.append(raw.substr(amp, semicolon - amp + 1));
    }
    pos = semicolon + 1;
  }
  return out;
}

// Quotes are left alone, so the result fits element content but not an attribute value. Escaping
// ">" keeps "]]>", which XML forbids in text, from appearing.
void AppendXmlText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace zorvel
