/*
 * Loads and saves small XML parts as pugixml trees, and works out part names inside the package. A
 * caller gets a part's relationships by passing its name to RelationshipsPartOf, loading the
 * result, and running each target through ResolveTarget with the original part's name. Elements
 * are matched by local name, so the prefix a workbook happens to use does not matter. The
 * functions keep no state of their own.
 */
#include "spreadsheet/xlsx_xml_part.h"

#include <sstream>
#include <vector>

namespace zorvel {

Result<void> LoadXmlPart(ZipPackage& package, std::string_view part, pugi::xml_document& document) {
  auto bytes = package.Read(part);
  if (!bytes) return bytes.error();
  constexpr unsigned kFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
  pugi::xml_parse_result parsed = document.load_buffer(bytes->data(), bytes->size(), kFlags, pugi::encoding_auto);
  if (!parsed) {
    return Error{"Шаблон " + Quoted(package.path()) + ": часть \"" + std::string(part) +
                 "\" повреждена (ошибка XML у байта " + std::to_string(parsed.offset) + ": " + parsed.description() +
                 ")"};
  }
  return Ok();
}

std::string SaveXmlPart(const pugi::xml_document& document) {
  std::ostringstream out;
  // Raw format with no indent adds no whitespace of its own. pugixml writes a default declaration
  // if the tree has none.
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(out).str();
}

std::string_view LocalName(const char* name) {
  std::string_view view(name);
  size_t colon = view.find(':');
  return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

pugi::xml_node FirstChildNamed(pugi::xml_node parent, std::string_view local_name) {
  for (pugi::xml_node child : parent.children()) {
    if (child.type() == pugi::node_element && LocalName(child.name()) == local_name) return child;
  }
  // A null node, on which pugixml calls are harmless, so lookups can be chained and tested once at
  // the end.
  return {};
}

// A name without a folder gives "_rels/name.rels", and an empty name gives "_rels/.rels", the
// relationships of the package itself.
std::string RelationshipsPartOf(std::string_view part) {
  size_t slash = part.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return std::string(folder) + "_rels/" + std::string(name) + ".rels";
}

// Builds a stack of folder names and lets the target push and pop. From "xl/worksheets/sheet1.xml"
// the target "../drawings/drawing1.xml" starts with xl, worksheets, drops worksheets, and ends as
// "xl/drawings/drawing1.xml".
Result<std::string> ResolveTarget(std::string_view source_part, std::string_view target) {
  std::vector<std::string_view> parts;
  if (!target.empty() && target.front() == '/') {
    target.remove_prefix(1);
  } else {
    size_t slash = source_part.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : source_part.substr(0, slash);
    size_t start = 0;
    // An empty folder is left out, or an empty piece would sit on the stack and let one ".." too
    // many through.
    while (!folder.empty() && start <= folder.size()) {
      size_t end = folder.find('/', start);
      if (end == std::string_view::npos) end = folder.size();
      parts.push_back(folder.substr(start, end - start));
      start = end + 1;
    }
  }
  size_t start = 0;
  while (start <= target.size()) {
    // A backslash separates too, so "..\" climbs just as "../" does and is counted against the
    // stack.
    size_t end = target.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = target.size();
    std::string_view piece = target.substr(start, end - start);
    if (piece == "..") {
      if (parts.empty()) return Error{"ссылка \"" + std::string(target) + "\" ведет за пределы книги"};
      parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = end + 1;
  }
  if (parts.empty()) return Error{"пустая ссылка на часть книги"};
  std::string name;
  for (std::string_view piece : parts) {
    if (!name.empty()) name += '/';
    name += piece;
  }
  return name;
}

}  // namespace zorvel
