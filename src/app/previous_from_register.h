#pragma once
// The previous reading of a recorder as the register knows it: a protocol
// made where the folder holds only the latest dump still compares it with the
// last visit the team stored.
#include <filesystem>
#include <string>

#include "app/make_protocol.h"
#include "register/open_register.h"

namespace zorvel {

// The register `target`'s latest reading of the recorder a passport names
// (model and recorder serial number) read before that passport's reading
// date, written into `folder` (which must exist) as the comparison's earlier
// dump. None when the register cannot be opened (an SQLite file that is not
// there is not made), holds no earlier reading of the recorder, or the dump
// cannot be written; the trace says which.
// `place`: where a PostgreSQL register's tables are (RegisterPlaceOf).
PreviousFromRegister PreviousReadingInRegister(std::string target, PostgresRegisterPlace place,
                                               std::filesystem::path folder);

}  // namespace zorvel
