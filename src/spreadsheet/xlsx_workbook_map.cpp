/*
 * Follows relationships from the package to the workbook part, and from there to the sheets,
 * styles, shared strings and calculation chain. Each sheet is then followed through its drawing to
 * its charts. Optional parts are recorded only if the package has them, so an empty name means
 * there is none to use. A package without a workbook relationship or without a worksheet is
 * refused.
 */
#include "spreadsheet/xlsx_workbook_map.h"

#include <map>

#include "spreadsheet/xlsx_xml_part.h"

namespace zorvel {
namespace {

// Relationship types are URIs whose beginning differs between the transitional and strict forms of
// the format, so callers compare only the tail. The size test comes first because substr throws
// when its start wraps round past the end.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The type is the URI as stored, while the part is the target already resolved against the source
// part.
struct Relationship {
  std::string type;
  std::string part;
};

// Relationships of `source_part` by id; external targets are not parts.
Result<std::map<std::string, Relationship>> ReadRelationships(ZipPackage& package, std::string_view source_part) {
  // An empty source part stands for the package itself, which is how the workbook part is found.
  std::string rels_part = RelationshipsPartOf(source_part);
  pugi::xml_document document;
  if (auto r = LoadXmlPart(package, rels_part, document); !r) return r.error();
  std::map<std::string, Relationship> relationships;
  pugi::xml_node root = document.document_element();
  for (pugi::xml_node node : root.children()) {
    if (node.type() != pugi::node_element || LocalName(node.name()) != "Relationship") continue;
    // This comes before resolving, since an external target such as a web link names no part and
    // must not make the template fail.
    if (std::string_view(node.attribute("TargetMode").value()) == "External") continue;
    auto part = ResolveTarget(source_part, node.attribute("Target").value());
    if (!part)
      return Error{"Шаблон " + Quoted(package.path()) + ": часть \"" + rels_part + "\": " + part.error().message};
    // A repeated id keeps its last entry. The map iterates in text order of the ids, so "rId10"
    // comes before "rId2"; nothing may take this for the order of the tabs.
    relationships[node.attribute("Id").value()] = {node.attribute("Type").value(), std::move(*part)};
  }
  return relationships;
}

// The sheet's relationship id: the attribute "id" in the relationships namespace,
// whatever prefix the file gives it.
std::string SheetRelationshipId(pugi::xml_node sheet) {
  for (pugi::xml_attribute attribute : sheet.attributes()) {
    std::string_view name = attribute.name();
    // The colon is required, so a plain "id" doesn't count, while r:id="rId3" gives "rId3". With
    // no match the empty result goes to the caller's lookup, which reports a sheet not tied to a
    // part.
    if (name.find(':') != std::string_view::npos && LocalName(attribute.name()) == "id") return attribute.value();
  }
  return {};
}

// The charts of a sheet: those of its drawing.
Result<void> AddChartsOf(ZipPackage& package, const std::string& sheet_part, std::vector<std::string>& charts) {
  // A sheet without a relationships part simply has no drawing, which is no error.
  if (!package.Has(RelationshipsPartOf(sheet_part))) return Ok();
  auto relationships = ReadRelationships(package, sheet_part);
  if (!relationships) return relationships.error();
  for (const auto& [id, relationship] : *relationships) {
    if (!EndsWith(relationship.type, "/drawing") || !package.Has(relationship.part)) continue;
    if (!package.Has(RelationshipsPartOf(relationship.part))) continue;
    auto drawn = ReadRelationships(package, relationship.part);
    if (!drawn) return drawn.error();
    // Charts hang off the drawing, not the sheet, hence the second set of relationships. A chart
    // whose part is absent is passed over.
    for (const auto& [chart_id, chart] : *drawn) {
      if (EndsWith(chart.type, "/chart") && package.Has(chart.part)) charts.push_back(chart.part);
    }
  }
  return Ok();
}

}  // namespace

Result<WorkbookMap> ReadWorkbookMap(ZipPackage& package) {
  auto broken = [&](std::string_view why) {
    return Error{"Шаблон " + Quoted(package.path()) + ": " + std::string(why)};
  };

  auto package_relationships = ReadRelationships(package, "");
  if (!package_relationships) return package_relationships.error();
  WorkbookMap map;
  for (const auto& [id, relationship] : *package_relationships) {
    if (EndsWith(relationship.type, "/officeDocument")) map.workbook_part = relationship.part;
    if (EndsWith(relationship.type, "/core-properties") && package.Has(relationship.part)) {
      map.core_properties_part = relationship.part;
    }
    if (EndsWith(relationship.type, "/extended-properties") && package.Has(relationship.part)) {
      map.app_properties_part = relationship.part;
    }
  }
  // Going on with an empty name would read the package's own relationships again as if they were
  // the workbook's.
  if (map.workbook_part.empty()) return broken("не найдена часть книги (workbook)");

  auto relationships = ReadRelationships(package, map.workbook_part);
  if (!relationships) return relationships.error();
  for (const auto& [id, relationship] : *relationships) {
    if (EndsWith(relationship.type, "/calcChain") && package.Has(relationship.part)) {
      map.calc_chain_part = relationship.part;
    }
    if (EndsWith(relationship.type, "/styles") && package.Has(relationship.part)) map.styles_part = relationship.part;
    if (EndsWith(relationship.type, "/sharedStrings") && package.Has(relationship.part)) {
      map.shared_strings_part = relationship.part;
    }
  }

  pugi::xml_document workbook;
  if (auto r = LoadXmlPart(package, map.workbook_part, workbook); !r) return r.error();
  pugi::xml_node properties = FirstChildNamed(workbook.document_element(), "workbookPr");
  std::string_view date1904 = properties.attribute("date1904").value();
  // An XML boolean may be spelled either way. When the element or the attribute is absent, pugixml
  // yields an empty string, which leaves the 1900 system in force.
  map.date1904 = date1904 == "1" || date1904 == "true";
  pugi::xml_node sheets = FirstChildNamed(workbook.document_element(), "sheets");
  for (pugi::xml_node sheet : sheets.children()) {
    if (sheet.type() != pugi::node_element || LocalName(sheet.name()) != "sheet") continue;
    auto found = relationships->find(SheetRelationshipId(sheet));
    if (found == relationships->end()) {
      return broken("лист \"" + std::string(sheet.attribute("name").value()) + "\" не связан с частью книги");
    }
    const std::string& part = found->second.part;
    const bool worksheet = EndsWith(found->second.type, "/worksheet");
    // Sheets of other kinds are passed over without an error and take no place in the list.
    if (!worksheet && !EndsWith(found->second.type, "/chartsheet")) continue;
    if (!package.Has(part)) return broken("нет части листа \"" + part + "\"");
    if (worksheet) {
      // The position in this list plus one is the number by which the sink selects a sheet. With
      // the tabs Data, a chart sheet and Total, Total is number 2.
      map.worksheets.push_back({part, sheet.attribute("name").value(), sheet.attribute("sheetId").value()});
    } else {
      map.chartsheet_parts.push_back(part);
    }
    // Runs for worksheets and chart sheets alike, as either can carry a drawing.
    if (auto r = AddChartsOf(package, part, map.chart_parts); !r) return r.error();
  }
  if (map.worksheets.empty()) return broken("в книге нет листов");
  return map;
}

}  // namespace zorvel
