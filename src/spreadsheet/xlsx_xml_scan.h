#pragma once
// A forward scanner over the markup of a large XML part, for rebuilding a
// worksheet without building a tree of it: it yields each tag with its place in
// the text, so everything between can be copied through untouched.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zorvel {

struct XmlTag {
  enum class Kind { kStart, kEnd, kEmpty, kOther };  // kOther: comment, PI, CDATA, DOCTYPE
  Kind kind = Kind::kOther;
  std::string_view name;        // qualified, as written
  std::string_view attributes;  // the raw text after the name
  std::size_t begin = 0;        // of '<'
  std::size_t end = 0;          // after '>'

  // Raw (still escaped) value of an attribute; `found` tells an empty value
  // from a missing one.
  std::string_view Attribute(std::string_view attribute_name, bool* found = nullptr) const;
  // The name without its namespace prefix.
  std::string_view LocalName() const;
};

class XmlScanner {
 public:
  explicit XmlScanner(std::string_view xml, std::size_t position = 0) : xml_(xml), pos_(position) {}

  // The next tag at or after the current position; false at the end of the
  // text. Malformed markup is an error giving its byte offset.
  Result<bool> Next(XmlTag& tag);
  // Moves past the element whose start tag was just read (its end tag
  // included); `tag` then spans the whole element.
  Result<void> SkipElement(XmlTag& tag);

  std::size_t position() const { return pos_; }
  std::string_view text() const { return xml_; }

 private:
  Error Broken(std::size_t at, std::string_view why) const;

  std::string_view xml_;
  std::size_t pos_;
};

// Replaces the five predefined entities and character references.
std::string UnescapeXml(std::string_view raw);
// Escapes text for an element's content.
void AppendXmlText(std::string& out, std::string_view text);

}  // namespace zorvel
