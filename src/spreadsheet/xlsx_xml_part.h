#pragma once
// The small XML parts of a workbook (relationships, content types, the workbook
// part, the calculation chain) go through pugixml; they are loaded so that saving
// gives back what was read, save for the edits: the declaration and all
// whitespace text are kept and the output is raw.
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "base/result.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

Result<void> LoadXmlPart(ZipPackage& package, std::string_view part, pugi::xml_document& document);
std::string SaveXmlPart(const pugi::xml_document& document);

// Element and attribute names without their namespace prefix.
std::string_view LocalName(const char* name);
pugi::xml_node FirstChildNamed(pugi::xml_node parent, std::string_view local_name);

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelationshipsPartOf(std::string_view part);
// A relationship target, relative to its source part's folder or absolute from
// the package root, as a part name; refused when it climbs out of the package.
Result<std::string> ResolveTarget(std::string_view source_part, std::string_view target);

}  // namespace zorvel
