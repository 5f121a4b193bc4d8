// A register file or database changed by hand or by someone hostile: rows
// claiming any size, frames claiming gigabytes, views and triggers in place
// of tables. Each is named as damage or refused; none exhausts the machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "register/dump_import.h"
#include "register/register_copy.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

// A zstd frame header that claims `size` bytes of content, followed by an
// empty last block: what a decoder would allocate before reading anything.
std::string FrameClaiming(std::uint64_t size) {
  std::string frame = {'\x28', '\xb5', '\x2f', '\xfd', '\xe0'};  // magic; one segment, 8-byte content size
  for (int i = 0; i < 8; ++i) frame += static_cast<char>((size >> (8 * i)) & 0xff);
  frame += std::string("\x01\x00\x00", 3);
  return frame;
}

class HostileRegisterTest : public RegisterTest {};

TEST_P(HostileRegisterTest, RowsClaimingAnySizeAreDamageAndAllocateNothingOfIt) {
  {
    auto reg = Open();
    ASSERT_TRUE(reg);
    ASSERT_TRUE(ImportDumps(*reg, SampleDumps(), ProgramLocations()).ok());
  }
  struct Case {
    std::int64_t size;
    std::uint64_t claimed;
  };
  const Case cases[] = {{-1, std::uint64_t{2} << 40}, {3'000'000'000, 3'000'000'000}, {271067, std::uint64_t{1} << 62}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto raw = Raw();
    const std::string frame = FrameClaiming(c.claimed);
    const SqlValue content[] = {SqlBlob{frame}};
    ASSERT_TRUE(raw->Execute("UPDATE dump_contents SET content = ?, base_id = NULL WHERE dump_id = 1", content).ok());
    const SqlValue size = c.size;
    ASSERT_TRUE(raw->Execute("UPDATE dumps SET size = ? WHERE id = 1", {&size, 1}).ok());
    auto reg = Open();
    ASSERT_TRUE(reg);
    Result<std::optional<RegisterEntry>> found = reg->FindVisit(1);
    ASSERT_FALSE(found.ok());
    EXPECT_NE(found.error().message.find("поврежден"), std::string::npos) << found.error().message;
    Result<CheckSummary> checked = reg->Check();
    ASSERT_TRUE(checked.ok()) << checked.error().message;
    EXPECT_FALSE(checked->damaged.empty());
  }
}

TEST_P(HostileRegisterTest, AViewOrTriggerInPlaceOfItsTablesIsRefused) {
  ASSERT_TRUE(Open());
  const bool sqlite = GetParam() == SqlEngine::kSqlite;
  struct Case {
    std::string scene;
    std::string named;
  };
  const Case cases[] = {
      {"DROP TABLE logs; CREATE VIEW logs AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
       "SELECT i AS dump_id, i AS seq, '' AS title, 0 AS records, '' AS first_date, '' AS last_date FROM n",
       sqlite ? "представление logs" : "logs - не таблица"},
      {sqlite ? "CREATE TRIGGER keep AFTER INSERT ON sightings BEGIN DELETE FROM sightings; END"
              : "CREATE FUNCTION keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$; "
                "CREATE TRIGGER keep AFTER INSERT ON sightings FOR EACH ROW EXECUTE FUNCTION keep()",
       sqlite ? "триггер keep" : "триггер keep таблицы sightings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    target_ = NewTarget();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Raw()->ExecuteScript(c.scene).ok());
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, RegisterAccess::kExisting);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find(c.named), std::string::npos) << opened.error().message;
  }
}

// What no dump can give (a path of 20 000 bytes, a passport field of 2000)
// comes from a register someone changed: it is refused by name, not copied
// into the team's register as it stands.
TEST_P(HostileRegisterTest, TextsLongerThanADumpGivesAreNotStored) {
  {
    auto reg = Open();
    ASSERT_TRUE(reg);
    ASSERT_TRUE(ImportDumps(*reg, SampleDumps(), ProgramLocations()).ok());
    const std::string path(20000, 'a');
    const SqlValue value = std::string_view(path);
    ASSERT_TRUE(Raw()->Execute("UPDATE sightings SET path = ? WHERE dump_id = 1", {&value, 1}).ok());
  }
  auto source = Open();
  auto target = Open(NewTarget());
  ASSERT_TRUE(source && target);
  Result<CopySummary> copied = CopyRegister(*source, *target);
  ASSERT_FALSE(copied.ok());
  EXPECT_NE(copied.error().message.find("путь, где он встречался, длиной 20000 байт"), std::string::npos)
      << copied.error().message;

  Result<std::vector<RegisterEntry>> entries = source->Entries(source->Digests().value());
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  RegisterEntry entry = entries->back();
  entry.digest = std::string(64, 'f');
  entry.sightings.clear();
  entry.passport[11] = std::string(2000, 'x');
  Result<AddOutcome> added = target->Add(entry);
  ASSERT_FALSE(added.ok());
  EXPECT_NE(added.error().message.find("поле паспорта 11 длиной 2000 байт"), std::string::npos)
      << added.error().message;
}

// A name the server would cut to 63 bytes names another schema.
TEST(HostileSettingsTest, ASchemaOrGroupNameLongerThanTheServerKeepsIsRefused) {
  for (const PostgresRegisterPlace& place :
       {PostgresRegisterPlace{std::string(64, 'z'), ""}, PostgresRegisterPlace{"zorvel", std::string(64, 'g')}}) {
    Result<std::unique_ptr<SqlConnection>> opened = OpenPostgresConnection("host=/nowhere dbname=x", {}, place);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("длиннее 63 байт"), std::string::npos) << opened.error().message;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileRegisterTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace zorvel::test
