#pragma once
// The visit protocol on paper: A4 pages, each headed with the crane and the
// reading date and numbered "Страница N из M", set in embedded TrueType fonts.
#include <string>

#include "base/result.h"
#include "protocol/protocol_fonts.h"
#include "protocol/visit_protocol.h"

namespace zorvel {

struct ProtocolDocument {
  std::string bytes;  // the PDF file
  int pages = 0;
};

Result<ProtocolDocument> ProtocolPdf(const VisitProtocol& protocol, const ProtocolFonts& fonts);

}  // namespace zorvel
