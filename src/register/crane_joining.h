#pragma once
// Which crane a reading belongs to, and the crane rows kept right when
// readings join or leave a crane. Every function runs inside the caller's
// write transaction.
//
// A reading joins the crane of its name (model, serial, registration); one
// without a registration number, or with a new one, joins the crane of the
// same serial that its recorder was last read on, so that a reading of the
// recorder image (which seldom holds the registration number) and a crane
// re-registered stay one history. Two cranes that share a serial but were
// read by different recorders stay apart.
#include <cstdint>
#include <optional>

#include "base/result.h"
#include "register/crane_name.h"
#include "register/register_entry.h"
#include "register/sql_connection.h"

namespace zorvel {

// The crane a new reading of `recorder_id` joins, made when there is none;
// none when the reading names no crane. A reading that brings a new
// registration number and is the crane's latest renames the crane; its
// earlier number stays a name of the crane.
Result<std::optional<std::int64_t>> CraneOfNewReading(SqlConnection& connection, const RegisterEntry& entry,
                                                      std::optional<std::int64_t> recorder_id);

// The crane that goes by `name`; none when no crane does.
Result<std::optional<std::int64_t>> CraneNamed(SqlConnection& connection, const CraneName& name);

// The name the crane is listed under.
Result<CraneName> NameOfCrane(SqlConnection& connection, std::int64_t crane);

// The crane is listed as `name` from now on; its former name stays one of
// its names when `keep_former` (a correction) and is dropped otherwise.
// Refused when another crane goes by `name`.
Result<void> GiveCraneName(SqlConnection& connection, std::int64_t crane, const CraneName& name, bool keep_former);

// Every reading and name of `from` becomes `into`'s; `from`'s own name is
// kept as one of `into`'s when `keep_name`.
Result<void> MoveCraneInto(SqlConnection& connection, std::int64_t from, std::int64_t into, bool keep_name);

// The crane's count and latest reading (date, recorder, and the latest owner
// a reading gives) from the readings it holds.
Result<void> RecountCrane(SqlConnection& connection, std::int64_t crane);

// Joins the cranes of a register filled before the joining rule: those of
// one serial that a recorder was read on. The one kept is the latest with a
// registration number.
Result<void> JoinCranesOfOneHistory(SqlConnection& connection);

}  // namespace zorvel
