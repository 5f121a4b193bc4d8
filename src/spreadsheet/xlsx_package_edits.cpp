/*
 * Edits the small XML parts that must agree with rewritten sheets. CalcChainNamesWrittenCells only
 * reads, and tells whether the calculation chain touches a written cell. DropCalcChain removes the
 * chain and the two entries that refer to it, and RequestRecalculationOnLoad sets a flag in the
 * workbook part. The first failure is returned at once, and edits already put into the package are
 * not undone here.
 */
#include "spreadsheet/xlsx_package_edits.h"

#include <strings.h>

#include <array>

#include "spreadsheet/xlsx_xml_part.h"

namespace zorvel {
namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Compares without regard to ASCII case. Equal sizes also keep strncasecmp inside both views,
// which need not end in a null.
bool SamePart(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

Result<bool> CalcChainNamesWrittenCells(ZipPackage& package, const std::string& calc_chain_part,
                                        const std::map<std::string, const SheetWrites*>& written) {
  pugi::xml_document chain;
  if (auto r = LoadXmlPart(package, calc_chain_part, chain); !r) return r.error();
  std::string sheet;  // an entry without "i" is on the previous entry's sheet
  for (pugi::xml_node entry : chain.document_element().children()) {
    if (entry.type() != pugi::node_element || LocalName(entry.name()) != "c") continue;
    if (pugi::xml_attribute i = entry.attribute("i")) sheet = i.value();
    auto ref = ParseCellRef(entry.attribute("r").value());
    if (!ref) return true;  // a chain we cannot read is better rebuilt
    for (const auto& [sheet_id, writes] : written) {
      // Until the first "i" appears the sheet is unknown, so the entry is tested against each
      // written sheet, which errs towards true.
      if ((sheet.empty() || sheet == sheet_id) && writes->Contains(*ref)) return true;
    }
  }
  return false;
}

Result<void> DropCalcChain(ZipPackage& package, const WorkbookMap& map) {
  const std::string& part = map.calc_chain_part;
  if (auto r = package.Remove(part); !r) return r;

  pugi::xml_document types;
  if (auto r = LoadXmlPart(package, "[Content_Types].xml", types); !r) return r;
  for (pugi::xml_node node = types.document_element().first_child(); node;) {
    // The next sibling is taken before the node can be removed, because a removed node no longer
    // leads to it.
    pugi::xml_node next = node.next_sibling();
    if (node.type() == pugi::node_element && LocalName(node.name()) == "Override" &&
        SamePart(node.attribute("PartName").value(), "/" + part)) {
      types.document_element().remove_child(node);
    }
    node = next;
  }
  if (auto r = package.Put("[Content_Types].xml", SaveXmlPart(types)); !r) return r;

  std::string rels_part = RelationshipsPartOf(map.workbook_part);
  pugi::xml_document rels;
  if (auto r = LoadXmlPart(package, rels_part, rels); !r) return r;
  for (pugi::xml_node node = rels.document_element().first_child(); node;) {
    pugi::xml_node next = node.next_sibling();
    // Only the tail of the type URI is compared, so the namespace before it may vary; the target
    // is not looked at.
    if (node.type() == pugi::node_element && LocalName(node.name()) == "Relationship" &&
        EndsWith(node.attribute("Type").value(), "/calcChain")) {
      rels.document_element().remove_child(node);
    }
    node = next;
  }
  return package.Put(rels_part, SaveXmlPart(rels));
}

Result<void> RequestRecalculationOnLoad(ZipPackage& package, const WorkbookMap& map) {
  pugi::xml_document workbook;
  if (auto r = LoadXmlPart(package, map.workbook_part, workbook); !r) return r;
  pugi::xml_node root = workbook.document_element();
  pugi::xml_node calc = FirstChildNamed(root, "calcPr");
  if (!calc) {
    // calcPr has its place in the workbook's sequence: before these.
    static constexpr std::array<std::string_view, 9> kLater = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                                               "smartTagPr",     "smartTagTypes",       "webPublishing",
                                                               "fileRecoveryPr", "webPublishObjects",   "extLst"};
    // The first child that belongs after calcPr becomes the insertion point: with sheets,
    // definedNames and extLst present, calcPr goes just before extLst. When none of the listed
    // elements is there, it is appended last.
    pugi::xml_node before;
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      for (std::string_view later : kLater) {
        if (LocalName(child.name()) == later) before = child;
      }
      if (before) break;
    }
    // The new element takes the root's prefix: "x:workbook" gives "x:calcPr", and "workbook" gives
    // "calcPr".
    std::string_view root_name = root.name();
    std::size_t colon = root_name.find(':');
    std::string name =
        (colon == std::string_view::npos ? std::string() : std::string(root_name.substr(0, colon + 1))) + "calcPr";
    calc = before ? root.insert_child_before(name.c_str(), before) : root.append_child(name.c_str());
  }
  // A calcPr that was already there keeps its other attributes; just this flag is added or
  // overwritten.
  pugi::xml_attribute full = calc.attribute("fullCalcOnLoad");
  if (!full) full = calc.append_attribute("fullCalcOnLoad");
  full.set_value("1");
  return package.Put(map.workbook_part, SaveXmlPart(workbook));
}

}  // namespace zorvel
