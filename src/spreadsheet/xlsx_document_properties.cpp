/*
 * Stamps the core and application properties of a report package. Each part named in the workbook
 * map is loaded into a DOM, changed in place and put back under the same name, while an empty part
 * name is skipped. The core part goes first, and the first error ends the work. The timestamp
 * arrives as finished text, so the stamping itself never reads the clock.
 */
#include "spreadsheet/xlsx_document_properties.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "base/calendar_time.h"
#include "base/version.h"
#include "spreadsheet/xlsx_cell_fields.h"
#include "spreadsheet/xlsx_xml_part.h"

namespace zorvel {
namespace {

// The child of `parent` with this local name, added (named with `prefix`)
// when missing.
pugi::xml_node ChildNamed(pugi::xml_node parent, std::string_view local_name, std::string_view prefix) {
  // The lookup goes by local name, so an element under another prefix is reused as it is. The
  // prefix counts only for a new element, which becomes the last child.
  pugi::xml_node child = FirstChildNamed(parent, local_name);
  if (!child) child = parent.append_child((std::string(prefix) + std::string(local_name)).c_str());
  return child;
}

// All children go, not just the first text node, so text split over several nodes leaves nothing
// behind.
void SetText(pugi::xml_node node, const std::string& text) {
  while (node.first_child()) node.remove_child(node.first_child());
  node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

Result<void> StampCore(ZipPackage& package, const std::string& part, const WrittenCells& cells,
                       std::string_view timestamp) {
  pugi::xml_document core;
  if (auto r = LoadXmlPart(package, part, core); !r) return r;
  pugi::xml_node root = core.document_element();
  // A template without a title gets none. The fields are filled before SetText empties the node
  // they are read from.
  if (pugi::xml_node title = FirstChildNamed(root, "title")) SetText(title, FillCellFields(title.text().get(), cells));
  for (std::string_view name : {"created", "modified"}) {
    pugi::xml_node node = ChildNamed(root, name, "dcterms:");
    SetText(node, std::string(timestamp));
    if (!node.attribute("xsi:type")) node.append_attribute("xsi:type").set_value("dcterms:W3CDTF");
  }
  // The elements and attributes set above use these two prefixes, which XML namespaces require to
  // be declared.
  if (!root.attribute("xmlns:dcterms")) root.append_attribute("xmlns:dcterms").set_value("http://purl.org/dc/terms/");
  if (!root.attribute("xmlns:xsi")) {
    root.append_attribute("xmlns:xsi").set_value("http://www.w3.org/2001/XMLSchema-instance");
  }
  return package.Put(part, SaveXmlPart(core));
}

Result<void> StampApplication(ZipPackage& package, const std::string& part) {
  pugi::xml_document app;
  if (auto r = LoadXmlPart(package, part, app); !r) return r;
  pugi::xml_node root = app.document_element();
  std::string_view root_name = root.name();
  std::size_t colon = root_name.find(':');
  // The colon stays in, so the prefix can be joined to a local name: "ap:Properties" gives "ap:",
  // and plain "Properties" gives an empty string.
  std::string prefix = colon == std::string_view::npos ? std::string() : std::string(root_name.substr(0, colon + 1));
  SetText(ChildNamed(root, "Application", prefix), std::string("ZORVEL ") + kVersionText);
  // The version of the application that wrote the template, in its own
  // numbering: not this program's.
  if (pugi::xml_node version = FirstChildNamed(root, "AppVersion")) root.remove_child(version);
  return package.Put(part, SaveXmlPart(app));
}

}  // namespace

std::string PropertiesTimestampNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::tm utc = UtcCalendarTime(now).value_or(std::tm{});
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

Result<void> StampDocumentProperties(ZipPackage& package, const WorkbookMap& map, const WrittenCells& cells,
                                     std::string_view timestamp) {
  if (!map.core_properties_part.empty()) {
    if (auto r = StampCore(package, map.core_properties_part, cells, timestamp); !r) return r;
  }
  if (!map.app_properties_part.empty()) return StampApplication(package, map.app_properties_part);
  return Ok();
}

}  // namespace zorvel
