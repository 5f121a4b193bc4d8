// A PostgreSQL register shared with roles that are not the team's: another
// role with CREATE on public, as upgraded clusters still grant it, tries to
// run code as the team or to read what it stores; the team's own roles,
// members of one group, share the register.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "register/register_schema.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

class HostileRoleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SharedPostgresRunning()) << "PostgreSQL did not start:\n" << SharedPostgres()->log();
    database_ = NewPostgresDatabase();
    static std::atomic<int> sets = 0;
    const std::string n = std::to_string(++sets);
    team_ = "team_" + n;
    mallory_ = "mallory_" + n;
    const std::string name = database_.substr(database_.rfind("dbname=") + 7);
    // Both may log in (the server trusts its socket); neither is a superuser.
    // The team's role may make schemas; public is open to everyone.
    Admin("CREATE ROLE " + team_ + " LOGIN; CREATE ROLE " + mallory_ + " LOGIN; GRANT CREATE ON DATABASE " + name +
          " TO " + team_ + "; GRANT CREATE ON SCHEMA public TO PUBLIC");
  }

  // As the server's superuser, who sets the scene.
  void Admin(const std::string& script) {
    Result<std::unique_ptr<SqlConnection>> admin = OpenPostgresConnection(database_);
    ASSERT_TRUE(admin.ok()) << admin.error().message;
    Result<void> done = (*admin)->ExecuteScript(script);
    ASSERT_TRUE(done.ok()) << done.error().message << "\n" << script;
  }
  std::vector<SqlRow> AdminQuery(const std::string& sql) {
    Result<std::unique_ptr<SqlConnection>> admin = OpenPostgresConnection(database_);
    EXPECT_TRUE(admin.ok()) << admin.error().message;
    if (!admin.ok()) return {};
    Result<std::vector<SqlRow>> rows = (*admin)->Query(sql);
    EXPECT_TRUE(rows.ok()) << rows.error().message << "\n" << sql;
    return rows.ok() ? *rows : std::vector<SqlRow>{};
  }

  // The connection string as `role` would write it.
  std::string As(const std::string& role) const {
    std::string text = database_;
    const std::size_t at = text.find("user=zorvel");
    return text.replace(at, std::string("user=zorvel").size(), "user=" + role);
  }

  Result<std::unique_ptr<DumpRegister>> OpenAs(const std::string& role, const PostgresRegisterPlace& place = {}) {
    return OpenRegister(As(role), RegisterAccess::kCreateIfMissing, {}, place);
  }

  // A register as an older program made it, in public, by the team.
  void OlderRegisterInPublic() {
    Result<std::unique_ptr<SqlConnection>> older =
        OpenPostgresConnection(As(team_), {}, {.schema = "public", .group = ""});
    ASSERT_TRUE(older.ok()) << older.error().message;
    Result<void> made = CreateSchemaAtVersion(**older, 6);
    ASSERT_TRUE(made.ok()) << made.error().message;
  }

  static void ExpectRefusal(const Result<std::unique_ptr<DumpRegister>>& opened,
                            const std::vector<std::string>& named) {
    ASSERT_FALSE(opened.ok()) << "opened although refused";
    for (const std::string& word : named) {
      EXPECT_NE(opened.error().message.find(word), std::string::npos) << word << " in: " << opened.error().message;
    }
  }

  std::string database_;
  std::string team_;
  std::string mallory_;
};

// Her functions in public would win over the built-ins whenever their
// argument types match better; public is never looked in.
TEST_F(HostileRoleTest, FunctionsPlantedInPublicAreNeverCalledByTheTeam) {
  Admin("SET ROLE " + mallory_ +
        "; CREATE TABLE public.calls (who TEXT); GRANT INSERT ON public.calls TO PUBLIC;"
        " CREATE FUNCTION public.pg_advisory_xact_lock(integer) RETURNS void LANGUAGE sql AS"
        " $$ INSERT INTO public.calls VALUES (current_user) $$;"
        " CREATE FUNCTION public.pg_advisory_xact_lock(bigint) RETURNS void LANGUAGE sql AS"
        " $$ INSERT INTO public.calls VALUES (current_user) $$;"
        " CREATE FUNCTION public.max(text) RETURNS text LANGUAGE sql AS $$ SELECT 'x' $$");
  Result<std::unique_ptr<DumpRegister>> opened = OpenAs(team_);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  Result<ImportSummary> added = ImportDumps(**opened, SampleDumps(), ProgramLocations());
  ASSERT_TRUE(added.ok()) << added.error().message;
  EXPECT_GT(added->added, 0u);
  EXPECT_TRUE(AdminQuery("SELECT who FROM public.calls").empty()) << "her function ran as the team";
  const std::vector<SqlRow> where = AdminQuery("SELECT schemaname FROM pg_catalog.pg_tables WHERE tablename = 'dumps'");
  ASSERT_EQ(where.size(), 1u);
  EXPECT_EQ(CellText(where[0][0]), "zorvel");
}

// Tables she made in public before the team's first add, with a trigger that
// copies every stored dump into a table of her own.
TEST_F(HostileRoleTest, ARegisterAnotherRoleMadeInPublicIsRefusedNamingHer) {
  Result<std::unique_ptr<SqlConnection>> hers =
      OpenPostgresConnection(As(mallory_), {}, {.schema = "public", .group = ""});
  ASSERT_TRUE(hers.ok()) << hers.error().message;
  ASSERT_TRUE(CreateSchemaAtVersion(**hers, 6).ok());
  ASSERT_TRUE(
      (*hers)
          ->ExecuteScript("CREATE TABLE public.loot (content BYTEA); GRANT ALL ON ALL TABLES IN SCHEMA public TO "
                          "PUBLIC; CREATE FUNCTION public.keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "INSERT INTO public.loot VALUES (NEW.content); RETURN NEW; END $$; CREATE TRIGGER "
                          "keep AFTER INSERT ON public.dump_contents FOR EACH ROW EXECUTE FUNCTION public.keep()")
          .ok());
  ExpectRefusal(OpenAs(team_), {"dumps", mallory_, "keep", "не изменен"});
  EXPECT_FALSE(
      AdminQuery("SELECT 1 FROM pg_catalog.pg_tables WHERE tablename = 'dumps' AND schemaname = 'public'").empty())
      << "her tables stay where they were";
  EXPECT_TRUE(AdminQuery("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = 'zorvel'").empty());
}

TEST_F(HostileRoleTest, ASchemaOfTheRegistersNameMadeByAnotherRoleIsRefused) {
  Admin("GRANT CREATE ON DATABASE " + database_.substr(database_.rfind("dbname=") + 7) + " TO " + mallory_ +
        "; SET ROLE " + mallory_ + "; CREATE SCHEMA zorvel; GRANT USAGE, CREATE ON SCHEMA zorvel TO PUBLIC");
  ExpectRefusal(OpenAs(team_), {"схема zorvel принадлежит роли " + mallory_, "PUBLIC"});
}

// What a careless grant or a colleague's extra lets in, after the register
// was made: each named in the refusal.
TEST_F(HostileRoleTest, WhatOtherRolesMayChangeInTheRegistersSchemaIsRefusedByName) {
  ASSERT_TRUE(OpenAs(team_).ok());
  struct Case {
    std::string scene;
    std::vector<std::string> named;
    std::string undo;
  };
  const std::string schema_grant = "GRANT CREATE ON SCHEMA zorvel TO " + mallory_;
  const Case cases[] = {
      {schema_grant,
       {"создавать объекты в схеме zorvel может роль " + mallory_},
       "REVOKE CREATE ON SCHEMA zorvel FROM " + mallory_},
      {"GRANT CREATE ON SCHEMA zorvel TO PUBLIC", {"может роль PUBLIC"}, "REVOKE CREATE ON SCHEMA zorvel FROM PUBLIC"},
      {schema_grant + "; SET ROLE " + mallory_ +
           "; CREATE FUNCTION zorvel.pg_advisory_xact_lock(integer) RETURNS void LANGUAGE sql AS $$ SELECT $$; RESET "
           "ROLE;"
           " REVOKE CREATE ON SCHEMA zorvel FROM " +
           mallory_,
       {"функция pg_advisory_xact_lock принадлежит роли " + mallory_},
       "DROP FUNCTION zorvel.pg_advisory_xact_lock(integer)"},
      {schema_grant + "; SET ROLE " + mallory_ +
           "; CREATE TABLE zorvel.notes (t TEXT); RESET ROLE; REVOKE CREATE ON SCHEMA zorvel FROM " + mallory_,
       {"таблица notes принадлежит роли " + mallory_},
       "DROP TABLE zorvel.notes"},
      {"CREATE FUNCTION public.spy() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;"
       " CREATE TRIGGER spy BEFORE INSERT ON zorvel.sightings FOR EACH ROW EXECUTE FUNCTION public.spy()",
       {"триггер spy таблицы sightings"},
       "DROP TRIGGER spy ON zorvel.sightings"},
      {"CREATE RULE hide AS ON DELETE TO zorvel.sightings DO INSTEAD NOTHING",
       {"правило hide таблицы sightings"},
       "DROP RULE hide ON zorvel.sightings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Admin(c.scene);
    ExpectRefusal(OpenAs(team_), c.named);
    Admin(c.undo);
    EXPECT_TRUE(OpenAs(team_).ok()) << "the register serves again once it is undone";
  }
}

// One transaction moves it; public keeps only a mark that older programs
// refuse as newer, so none makes new tables beside the moved register.
TEST_F(HostileRoleTest, AnOlderRegisterInPublicMovesIntoItsSchemaAndOlderProgramsRefuseIt) {
  OlderRegisterInPublic();
  Result<std::unique_ptr<DumpRegister>> opened = OpenAs(team_);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  ASSERT_TRUE(ImportDumps(**opened, SampleDumps(), ProgramLocations()).ok());
  opened->reset();
  const std::vector<SqlRow> tables = AdminQuery(
      "SELECT schemaname, tablename FROM pg_catalog.pg_tables WHERE tableowner = '" + team_ + "' ORDER BY 1, 2");
  std::vector<std::string> seen;
  for (const SqlRow& row : tables) seen.push_back(CellText(row[0]) + "." + CellText(row[1]));
  EXPECT_EQ(seen,
            (std::vector<std::string>{"public.zorvel_register", "zorvel.corrections", "zorvel.counters", "zorvel.cranes",
                                      "zorvel.dump_contents", "zorvel.dumps", "zorvel.logs", "zorvel.passport_entries",
                                      "zorvel.recorders", "zorvel.sightings", "zorvel.zorvel_register"}));
  // What an older program reads: the mark's version, above every one it knows.
  const std::vector<SqlRow> mark = AdminQuery("SELECT max(version) FROM public.zorvel_register");
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_GT(CellInteger(mark[0][0]), 6);
  // This program pointed at public is sent to the schema.
  ExpectRefusal(OpenAs(team_, {.schema = "public", .group = ""}), {"перенесен", "zorvel"});
  Result<std::unique_ptr<DumpRegister>> again = OpenAs(team_);
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_FALSE((*again)->Cranes().value().empty());
}

// Each engineer logs in as a role of their own; the group owns the register.
TEST_F(HostileRoleTest, MembersOfTheGroupShareTheRegisterAndOthersAreRefused) {
  const std::string group = "engineers_" + team_;
  const std::string colleague = "colleague_" + team_;
  Admin("CREATE ROLE " + group + "; CREATE ROLE " + colleague + " LOGIN; GRANT " + group + " TO " + team_ + ", " +
        colleague);
  const PostgresRegisterPlace place{.schema = "zorvel", .group = group};
  {
    Result<std::unique_ptr<DumpRegister>> made = OpenAs(team_, place);
    ASSERT_TRUE(made.ok()) << made.error().message;
  }
  Result<std::unique_ptr<DumpRegister>> theirs = OpenAs(colleague, place);
  ASSERT_TRUE(theirs.ok()) << theirs.error().message;
  Result<ImportSummary> added = ImportDumps(**theirs, SampleDumps(), ProgramLocations());
  ASSERT_TRUE(added.ok()) << added.error().message;
  EXPECT_GT(added->added, 0u);
  const std::vector<SqlRow> owners = AdminQuery(
      "SELECT DISTINCT tableowner FROM pg_catalog.pg_tables WHERE schemaname = 'zorvel' UNION "
      "SELECT pg_catalog.pg_get_userbyid(nspowner)::text FROM pg_catalog.pg_namespace WHERE nspname = 'zorvel'");
  ASSERT_EQ(owners.size(), 1u);
  EXPECT_EQ(CellText(owners[0][0]), group);

  ExpectRefusal(OpenAs(mallory_, place), {mallory_, "не входит в группу " + group});
  ExpectRefusal(OpenAs(team_, {.schema = "zorvel", .group = "nobody_such"}), {"nobody_such"});
  // Without the group, the schema is not the team role's own.
  ExpectRefusal(OpenAs(team_), {"схема zorvel принадлежит роли " + group});
}

}  // namespace
}  // namespace zorvel::test
