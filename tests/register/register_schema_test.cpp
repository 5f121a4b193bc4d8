// Opening a register: the schema brought forward, a newer one refused, a
// database or file that is not a register left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/utf8_path.h"
#include "command_run.h"
#include "register/dump_compression.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register/postgres_connection.h"
#include "register/register_schema.h"
#include "register/sqlite_connection.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

class SchemaTest : public RegisterTest {};

TEST_P(SchemaTest, AnOlderRegisterIsBroughtForwardKeepingItsData) {
  {
    auto raw = RawOfAnOlderProgram();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(CreateSchemaAtVersion(*raw, 1).ok());
    ASSERT_TRUE(raw->Execute("INSERT INTO cranes (model, serial, registration) VALUES ('КС-1', '1', '')").ok());
    EXPECT_EQ(RegisterSchemaVersion(*raw).value(), 1);
  }
  ASSERT_TRUE(Open());
  auto raw = Raw();
  EXPECT_EQ(RegisterSchemaVersion(*raw).value(), kRegisterSchemaVersion);
  EXPECT_EQ(raw->Query("SELECT model FROM cranes").value().size(), 1u);
  // Opened again: nothing more to do.
  ASSERT_TRUE(Open());
  EXPECT_EQ(RegisterSchemaVersion(*Raw()).value(), kRegisterSchemaVersion);
}

// Version 3 keeps each crane's count and latest reading; a register of
// version 2 gets them computed from the readings it holds.
TEST_P(SchemaTest, TheCranesOfAVersion2RegisterGetTheirLatestReading) {
  {
    auto raw = RawOfAnOlderProgram();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(CreateSchemaAtVersion(*raw, 2).ok());
    ASSERT_TRUE(raw->ExecuteScript(R"(
INSERT INTO recorders (id, model, serial) VALUES (1, 'ВИТ-5М', '77');
INSERT INTO cranes (id, model, serial, registration) VALUES (1, 'КС-1', '1', ''), (2, 'КС-2', '2', '');
INSERT INTO dumps (id, sha256, size, content, file_kind, recognised, reading_date, recorder_id, crane_id, owner,
                   logs_error) VALUES
  (1, 'a', 1, 'x', '.rpk', 1, '2023-05-01 10:00', 1, 1, 'Первый', ''),
  (2, 'b', 1, 'x', '.rpk', 1, '2024-05-01 10:00', 1, 1, 'Последний', ''),
  (3, 'c', 1, 'x', '.rpk', 1, '2022-05-01 10:00', NULL, 1, 'Ранний', ''),
  (4, 'd', 1, 'x', '.rpk', 1, '2021-01-01 10:00', NULL, 2, 'Другой', '');
)")
                    .ok());
  }
  auto reg = Open();
  ASSERT_TRUE(reg);
  EXPECT_EQ(RegisterSchemaVersion(*Raw()).value(), kRegisterSchemaVersion);
  Result<std::vector<CraneSummary>> cranes = reg->Cranes();
  ASSERT_TRUE(cranes.ok()) << cranes.error().message;
  ASSERT_EQ(cranes->size(), 2u);
  EXPECT_EQ((*cranes)[0].readings, 3);
  EXPECT_EQ((*cranes)[0].last_reading, "2024-05-01 10:00");
  EXPECT_EQ((*cranes)[0].owner, "Последний");
  EXPECT_EQ((*cranes)[0].recorder, "ВИТ-5М №77");
  EXPECT_EQ((*cranes)[1].readings, 1);
  EXPECT_EQ((*cranes)[1].owner, "Другой");
}

// Version 5 keeps the bytes in a table of their own: the dumps of a version 4
// register are moved there whole, come back as they were, and a new reading
// of their recorder is stored against them.
TEST_P(SchemaTest, TheDumpsOfAVersion4RegisterMoveToTheirOwnTableAndStayReadable) {
  const fs::path older = kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");
  const fs::path newer = kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk");
  {
    auto raw = RawOfAnOlderProgram();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(CreateSchemaAtVersion(*raw, 4).ok());
    const std::string bytes = ReadText(older);
    const std::string packed = CompressDump(bytes);
    const std::string digest = DumpDigest(bytes);
    const RegisterEntry entry = DescribeDump(older, bytes, {2024, 1, 1, 9, 0, 0});
    const std::string model = IdentityText(entry.model());
    const std::string serial = IdentityText(entry.recorder_serial());
    const SqlValue recorder[] = {std::string_view(model), std::string_view(serial)};
    ASSERT_TRUE(raw->Execute("INSERT INTO recorders (model, serial) VALUES (?, ?)", recorder).ok());
    const SqlValue row[] = {std::string_view(digest), static_cast<std::int64_t>(bytes.size()), SqlBlob{packed},
                            std::string_view(entry.reading_date)};
    ASSERT_TRUE(raw->Execute("INSERT INTO dumps (sha256, size, content, file_kind, recognised, reading_date, "
                             "recorder_id, crane_id, owner, logs_error) VALUES (?, ?, ?, '.rpk', 1, ?, "
                             "(SELECT id FROM recorders), NULL, '', '')",
                             row)
                    .ok());
  }
  auto reg = Open();
  ASSERT_TRUE(reg);
  EXPECT_EQ(RegisterSchemaVersion(*Raw()).value(), kRegisterSchemaVersion);
  Result<std::optional<RegisterEntry>> found = reg->Find(DumpDigest(ReadText(older)));
  ASSERT_TRUE(found.ok()) << found.error().message;
  ASSERT_TRUE(found->has_value());
  EXPECT_TRUE((*found)->bytes == ReadText(older));
  const fs::path files[] = {newer};
  ASSERT_TRUE(ImportDumps(*reg, files, ProgramLocations()).ok());
  const std::vector<SqlRow> bases = Raw()->Query("SELECT base_id FROM dump_contents WHERE base_id IS NOT NULL").value();
  ASSERT_EQ(bases.size(), 1u);
  EXPECT_EQ(CellInteger(bases[0][0]), (*found)->visit);
  Result<CheckSummary> checked = reg->Check();
  ASSERT_TRUE(checked.ok()) << checked.error().message;
  EXPECT_EQ(checked->dumps, 2);
  EXPECT_TRUE(checked->damaged.empty());
}

// Version 6 tells PostgreSQL to keep the packed bytes as they come; SQLite's
// form of the step is empty.
TEST_P(SchemaTest, AVersion5RegisterKeepsItsPackedBytesUnpackedByTheServer) {
  {
    auto raw = RawOfAnOlderProgram();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(CreateSchemaAtVersion(*raw, 5).ok());
  }
  ASSERT_TRUE(Open());
  auto raw = Raw();
  EXPECT_EQ(RegisterSchemaVersion(*raw).value(), kRegisterSchemaVersion);
  if (GetParam() == SqlEngine::kPostgres) {
    Result<std::vector<SqlRow>> storage = raw->Query(
        "SELECT attstorage FROM pg_catalog.pg_attribute "
        "WHERE attrelid = 'dump_contents'::regclass AND attname = 'content'");
    ASSERT_TRUE(storage.ok()) << storage.error().message;
    EXPECT_EQ(CellText(storage->at(0).at(0)), "e");
  }
}

// Version 9 joins the crane rows of one history: a reading without the
// registration number and one under an earlier number, read by the same
// recorder, join the crane; a crane of the same serial read by another
// recorder stays apart. The sightings keep their places.
TEST_P(SchemaTest, TheCranesOfOneHistoryInAVersion8RegisterAreJoined) {
  {
    auto raw = Raw();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(CreateSchemaAtVersion(*raw, 8).ok());
    ASSERT_TRUE(raw->ExecuteScript(R"(
INSERT INTO recorders (id, model, serial) VALUES (1, 'ВИТ-5С', '1'), (2, 'ВИТ-5С', '2');
INSERT INTO cranes (id, model, serial, registration) VALUES
  (1, 'КС-1', '100', 'А1'), (2, 'КС-1', '100', ''), (3, 'КС-1', '100', 'Б2'), (4, 'КС-1', '100', 'А0');
INSERT INTO dumps (id, sha256, size, file_kind, recognised, reading_date, recorder_id, crane_id, owner,
                   logs_error) VALUES
  (1, 'a', 1, '.rpk', 1, '2023-05-01 10:00', 1, 1, 'Владелец', ''),
  (2, 'b', 1, '.rpk', 1, '2024-05-01 10:00', 1, 2, '', ''),
  (3, 'c', 1, '.rpk', 1, '2024-06-01 10:00', 2, 3, 'Другой', ''),
  (4, 'd', 1, '.rpk', 1, '2022-05-01 10:00', 1, 4, 'Прежний', '');
UPDATE cranes SET readings = 1, latest_dump_id = id, latest_recorder_id = (SELECT recorder_id FROM dumps d
  WHERE d.id = cranes.id), latest_reading_date = (SELECT reading_date FROM dumps d WHERE d.id = cranes.id),
  latest_owner = (SELECT owner FROM dumps d WHERE d.id = cranes.id);
INSERT INTO sightings (dump_id, path, first_seen, last_seen) VALUES (2, '/d/b.rpk', '2024-05-02 10:00:00',
  '2024-05-02 10:00:00');
)")
                    .ok());
  }
  auto reg = Open();
  ASSERT_TRUE(reg);
  Result<std::vector<CraneSummary>> cranes = reg->Cranes();
  ASSERT_TRUE(cranes.ok()) << cranes.error().message;
  ASSERT_EQ(cranes->size(), 2u);
  EXPECT_EQ((*cranes)[0].registration, "А1");
  EXPECT_EQ((*cranes)[0].readings, 3);
  EXPECT_EQ((*cranes)[0].last_reading, "2024-05-01 10:00");
  EXPECT_EQ((*cranes)[0].owner, "Владелец");
  EXPECT_EQ((*cranes)[1].registration, "Б2");
  EXPECT_EQ((*cranes)[1].readings, 1);
  EXPECT_EQ(reg->Visits("А0").value().size(), 3u);
  const RegisterEntry seen = reg->Visits("А1").value()[2];
  ASSERT_EQ(seen.sightings.size(), 1u);
  EXPECT_EQ(seen.sightings[0].path, "/d/b.rpk");
  EXPECT_EQ(seen.sightings[0].computer, "");
  EXPECT_TRUE(reg->Check().value().storage_problems.empty());
}

// Version 10 stores the describer with each description: every dump of an
// older register was described from the layout and the template, and check
// names those apart from the dumps this program describes.
TEST_P(SchemaTest, CheckNamesTheDumpsAnOlderDescriberDescribed) {
  {
    auto raw = Raw();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(CreateSchemaAtVersion(*raw, 9).ok());
    Result<void> made = raw->ExecuteScript(R"(
INSERT INTO dumps (sha256, size, file_kind, recognised, reading_date, owner, logs_error) VALUES
  ('a', 1, '.rpk', 1, '2023-05-01 10:00', '', '');
)");
    ASSERT_TRUE(made.ok()) << made.error().message;
  }
  auto reg = Open();
  ASSERT_TRUE(reg);
  const fs::path files[] = {kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk")};
  Result<ImportSummary> imported = ImportDumps(*reg, files, ProgramLocations());
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  const std::vector<SqlRow> describers = Raw()->Query("SELECT id, describer FROM dumps ORDER BY id").value();
  ASSERT_EQ(describers.size(), 2u);
  EXPECT_EQ(CellInteger(describers[0][1]), 1);
  EXPECT_EQ(CellInteger(describers[1][1]), kDescriberVersion);
  EXPECT_EQ(reg->Visits("17986").value().at(0).describer, kDescriberVersion);

  Result<CheckSummary> checked = reg->Check();
  ASSERT_TRUE(checked.ok()) << checked.error().message;
  ASSERT_EQ(checked->older_descriptions.size(), 1u);
  EXPECT_EQ(checked->older_descriptions[0].visit, CellInteger(describers[0][0]));
  EXPECT_EQ(checked->older_descriptions[0].digest, "a");
  EXPECT_EQ(checked->older_descriptions[0].describer, 1);

  reg.reset();
  CliRun cli = RunCommand(folder_.path(), ZORVEL_CLI, {"register", "check", "--register", target_});
  const std::string visit = std::to_string(CellInteger(describers[0][0]));
  EXPECT_NE(cli.out.find("Сводки 1 дампов (посещения " + visit + "-" + visit + ") получены прежней версией программы"),
            std::string::npos)
      << cli.out;
  cli = RunCommand(folder_.path(), ZORVEL_CLI, {"register", "check", "--json", "--register", target_});
  EXPECT_NE(cli.out.find("\"older_descriptions\": [{\"visit\": " + visit + ", \"sha256\": \"a\", \"describer\": 1}]"),
            std::string::npos)
      << cli.out;
}

TEST_P(SchemaTest, ARegisterOfANewerProgramIsRefusedAndLeftAlone) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Raw()->WriteSchemaMark(kRegisterSchemaVersion + 1).ok());
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("более новой версией ZORVEL"), std::string::npos) << opened.error().message;
  EXPECT_EQ(RegisterSchemaVersion(*Raw()).value(), kRegisterSchemaVersion + 1);
}

// A mark no program writes: brought "forward" from it, the steps would be
// looked up before the first one (found by the register_open fuzz target).
TEST_P(SchemaTest, ARegisterMarkedWithAnImpossibleVersionIsDamagedAndLeftAlone) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Raw()->Execute("INSERT INTO cranes (model, serial, registration) VALUES ('КС-1', '1', '')").ok());
  for (const int version : {0, -1, -2000000000}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(Raw()->WriteSchemaMark(version).ok());
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("поврежден"), std::string::npos) << opened.error().message;
    auto raw = Raw();
    EXPECT_FALSE(RegisterSchemaVersion(*raw).ok());
    EXPECT_EQ(raw->Query("SELECT model FROM cranes").value().size(), 1u) << "what it holds is kept";
  }
}

// On PostgreSQL, another program's tables in the register's own schema.
TEST_P(SchemaTest, ADatabaseOfAnotherProgramIsNoRegister) {
  const std::string schema = GetParam() == SqlEngine::kPostgres ? "CREATE SCHEMA zorvel; " : "";
  ASSERT_TRUE(
      Raw()->ExecuteScript(schema + "CREATE TABLE invoices (number INTEGER); INSERT INTO invoices VALUES (7);").ok());
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("не реестр ZORVEL"), std::string::npos) << opened.error().message;
  auto raw = Raw();
  EXPECT_EQ(CellInteger(raw->Query("SELECT number FROM invoices").value().at(0).at(0)), 7);
  EXPECT_FALSE(RegisterSchemaVersion(*raw).ok());
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres), EngineName);

TEST(SqliteRegister, AFileThatIsNoDatabaseIsRefusedUnchanged) {
  TestFolder folder;
  const fs::path file = folder.path() / "notes.sqlite";
  const std::string text = "Это не база данных, а заметки о кранах.\n";
  std::ofstream(file, std::ios::binary) << text;
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(PathToUtf8(file), RegisterAccess::kCreateIfMissing);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("не реестр ZORVEL"), std::string::npos) << opened.error().message;
  EXPECT_NE(opened.error().message.find("notes.sqlite"), std::string::npos);
  EXPECT_EQ(ReadText(file), text);
  EXPECT_FALSE(fs::exists(folder.path() / "notes.sqlite-wal"));
}

TEST(SqliteRegister, IsKeptInWalModeAndMissingOnlyWhenAskedToExist) {
  TestFolder folder;
  const fs::path file = folder.path() / "deeper" / "register.sqlite";
  Result<std::unique_ptr<DumpRegister>> missing = OpenRegister(PathToUtf8(file), RegisterAccess::kExisting);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("не найден"), std::string::npos);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(OpenRegister(PathToUtf8(file), RegisterAccess::kCreateIfMissing).ok());
  auto raw = OpenSqliteConnection(file, false).value();
  EXPECT_EQ(CellText(raw->Query("PRAGMA journal_mode").value().at(0).at(0)), "wal");
  EXPECT_EQ(CellInteger(raw->Query("PRAGMA application_id").value().at(0).at(0)), kRegisterApplicationId);
}

// Refused as newer, it is left exactly as it was: its journal's mode too.
TEST(SqliteRegister, ARegisterOfANewerProgramKeepsItsJournalMode) {
  TestFolder folder;
  const fs::path file = folder.path() / "newer.sqlite";
  ASSERT_TRUE(OpenRegister(PathToUtf8(file), RegisterAccess::kCreateIfMissing).ok());
  {
    auto raw = OpenSqliteConnection(file, false).value();
    ASSERT_TRUE(raw->ExecuteScript("PRAGMA journal_mode = DELETE; PRAGMA user_version = " +
                                   std::to_string(kRegisterSchemaVersion + 1))
                    .ok());
  }
  for (const RegisterAccess access : {RegisterAccess::kCreateIfMissing, RegisterAccess::kExisting}) {
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(PathToUtf8(file), access);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("не изменен"), std::string::npos) << opened.error().message;
  }
  auto raw = OpenSqliteConnection(file, false, std::chrono::seconds(1), true).value();
  EXPECT_EQ(CellText(raw->Query("PRAGMA journal_mode").value().at(0).at(0)), "delete");
}

// A command that only reads makes no register where there is none: no
// schema, no table.
TEST(PostgresRegister, ACommandThatOnlyReadsMakesNoRegisterInAnEmptyDatabase) {
  ASSERT_TRUE(SharedPostgresRunning()) << SharedPostgres()->log();
  const std::string target = NewPostgresDatabase();
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, RegisterAccess::kExisting);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("еще нет реестра"), std::string::npos) << opened.error().message;
  auto raw = OpenPostgresConnection(target).value();
  EXPECT_EQ(
      CellInteger(
          raw->Query("SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname = 'zorvel'").value().at(0).at(0)),
      0);
}

TEST(PostgresRegister, AFailingConnectionOrAPasswordInTheStringIsAClearRefusal) {
  ASSERT_TRUE(SharedPostgresRunning()) << SharedPostgres()->log();
  struct Case {
    std::string target;
    std::string message;
  };
  const Case cases[] = {
      {"host=" + PathToUtf8(SharedPostgres()->folder() / "no-socket-here") + " dbname=x", "Не удалось подключиться"},
      {SharedPostgres()->ConnectionString("no_such_database"), "Не удалось подключиться"},
      {"postgresql://zorvel:secret@localhost/register", "содержит пароль"},
      {SharedPostgres()->ConnectionString("postgres") + " password=secret", "содержит пароль"},
      {"host=/tmp dbname='unclosed", "неверна"},
  };
  for (const Case& c : cases) {
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(c.target, RegisterAccess::kCreateIfMissing);
    ASSERT_FALSE(opened.ok()) << c.target;
    EXPECT_NE(opened.error().message.find(c.message), std::string::npos) << opened.error().message;
    EXPECT_EQ(opened.error().message.find("secret"), std::string::npos) << "the password is never repeated";
  }
}

TEST(RegisterTarget, ConnectionStringsAndPathsAreToldApart) {
  EXPECT_TRUE(IsConnectionString("postgresql://team@db.example/register?sslmode=verify-full"));
  EXPECT_TRUE(IsConnectionString("postgres:///register"));
  EXPECT_TRUE(IsConnectionString("host=db.example dbname=register"));
  EXPECT_TRUE(IsConnectionString("service=zorvel"));
  EXPECT_FALSE(IsConnectionString("/home/user/register.sqlite"));
  EXPECT_FALSE(IsConnectionString("registers/a=b.sqlite"));
  EXPECT_FALSE(IsConnectionString("hosts=1.sqlite"));

  DataLocations installed;
  installed.user_data = "/home/u/.local/share/zorvel";
  installed.settings_folder = "/home/u/.config/zorvel";
  EXPECT_EQ(DefaultRegisterFile(installed), fs::path("/home/u/.local/share/zorvel/register.sqlite"));
  const DataLocations portable = LocationsInOneFolder("/opt/zorvel");
  EXPECT_EQ(DefaultRegisterFile(portable), fs::path("/opt/zorvel/register.sqlite"));
  Settings settings;
  settings.register_target = "team.sqlite";
  // A path, in the separators of the system.
  EXPECT_EQ(PathFromUtf8(RegisterTargetOf(settings, installed)), fs::path("/home/u/.config/zorvel/team.sqlite"));
  settings.register_target = "service=zorvel";
  EXPECT_EQ(RegisterTargetOf(settings, installed), "service=zorvel");
}

}  // namespace
}  // namespace zorvel::test
