#pragma once
// libzip's failures in the program's language: its own texts are English and
// would reach the user raw inside a Russian message.
#include <string>

typedef struct zip_error zip_error_t;

namespace zorvel {

// What went wrong, for a message about a template or a report workbook.
std::string ZipErrorText(const zip_error_t* error);

}  // namespace zorvel
