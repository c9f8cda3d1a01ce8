// The access log on a real PostgreSQL server set up as README.md describes it: an
// administrator role owns the database and makes the tables with setup, and gives the
// workstations' role its rights; the workstations connect with that role. Whatever that
// role tries, it cannot write a row of its own choosing or upset the numbering, and the
// rows the program writes carry the server's time and the role. An older log that role
// may not alter is written as before until its owner brings it up to date.
#include "tests/admin/admin_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/errors.h"
#include "database/records.h"
#include "database/statement.h"
#include "platform/seam_script.h"
#include "tests/common/pg_test_server.h"

namespace
{

class ServerLogTest : public AdminTest
{
  protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        NEED_PG_TEST_SERVER();
        host_ = std::getenv("TOLVANE_TEST_PG_HOST");
        port_ = std::getenv("TOLVANE_TEST_PG_PORT");
        const std::string tag = std::to_string(getpid());
        admin_ = "tolvane_adm_" + tag;
        ws_ = "tolvane_ws_" + tag;
        name_ = "tolvane_log_" + tag;
        ASSERT_TRUE(OnServer({"CREATE ROLE " + admin_ + " LOGIN", "CREATE ROLE " + ws_ + " LOGIN",
                              "CREATE DATABASE " + name_ + " OWNER " + admin_}));
        made_ = true;
    }

    void TearDown() override
    {
        DoDisconnectDB();
        if (made_) {
            OnServer({"DROP DATABASE IF EXISTS " + name_, "DROP ROLE IF EXISTS " + ws_,
                      "DROP ROLE IF EXISTS " + admin_});
        }
        AdminTest::TearDown();
    }

    // Runs `statements` as the test server's superuser on its maintenance database.
    bool OnServer(const std::vector<std::string>& statements)
    {
        std::string connect = Connect("postgres", std::getenv("TOLVANE_TEST_PG_USER"));
        bool ok = DoConnectDB(connect.c_str());
        for (const std::string& sql : statements) {
            ok = ok && DoRunChange(sql.c_str(), nullptr, 0);
        }
        DoDisconnectDB();
        return ok;
    }

    std::string Connect(const std::string& database, const std::string& role)
    {
        return "DRIVER={PostgreSQL Unicode};Servername=" + host_ + ";Port=" + port_ +
               ";Database=" + database + ";UID=" + role + ";CommLog=0;Debug=0;";
    }

    // setup --server for `role` into `folder`, with the further arguments.
    AdminRun Setup(const std::string& folder, const std::string& role,
                   const std::vector<std::string>& more)
    {
        std::vector<std::string> args = {"setup", "--server",  folder, "--host",
                                         host_,   "--port",    port_,  "--database",
                                         name_,   "--db-user", role,   "--stdin"};
        args.insert(args.begin() + 2, "--dir");
        args.insert(args.end(), more.begin(), more.end());
        return RunAdmin(args, "trusted\n");
    }

    // Runs `sql` as a change that must be refused: 0 from the checked path, the
    // server's words captured instead of shown. Returns those words.
    std::string Refused(const std::string& sql)
    {
        char words[kDBMessageChars + 1] = {0};
        DoCaptureDBErrors(words, sizeof words);
        const int done = DoRunChange(sql.c_str(), nullptr, 0);
        DoCaptureDBErrors(nullptr, 0);
        EXPECT_EQ(done, 0) << sql;
        return words;
    }

    int Store()
    {
        PersonRecord p = {};
        p.SEX = 2;
        ResultRecord r = {};
        std::memset(r.answers, '2', 91);
        EXPECT_EQ(DoStoreNewResult(&p, &r, "on screen"), 1);
        return p.ID;
    }

    std::string host_, port_, admin_, ws_, name_;
    bool made_ = false;
};

TEST_F(ServerLogTest, TheWorkstationRoleCannotForgeOrUpsetTheLog)
{
    // The grants printed for the README's hand, then applied by the owner's setup.
    AdminRun printed = Setup(dir + "/vis", admin_, {"--create-tables", "--grant", ws_});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_NE(printed.out.find("GRANT EXECUTE ON FUNCTION ACCESSLOG_WRITE("), std::string::npos)
        << printed.out;
    EXPECT_NE(printed.out.find("GRANT SELECT ON ACCESSLOG TO " + ws_ + ";"), std::string::npos)
        << printed.out;
    AdminRun owner = Setup(dir + "/eier", admin_, {"--grant", ws_, "--apply-grants"});
    ASSERT_EQ(owner.exitCode, 0) << owner.err;
    AdminRun workstation = Setup(dir + "/ws", ws_, {});
    ASSERT_EQ(workstation.exitCode, 0) << workstation.err;

    ASSERT_TRUE(DoOpenDatabase((dir + "/ws").c_str()));
    EXPECT_EQ(DoEnsureAccessLog("no log", "old log"), 1);
    DoSetAccessLogUser("anna");
    // The session's own clock far from UTC: the row's time is the server's, in UTC.
    ASSERT_TRUE(DoRunChange("SET TIME ZONE 'Pacific/Kiritimati'", nullptr, 0));
    const int first = Store();

    const std::string signature = kAccessLogWriterSignature;
    const std::string trials[] = {
        "INSERT INTO ACCESSLOG (ID, LOGTIME, HOST, USERID, ACTION) VALUES (1000, '2020-01-01 "
        "00:00:00', 'h', 'anna', 'login')",
        "UPDATE ACCESSLOG SET DETAIL = 'x'",
        "DELETE FROM ACCESSLOG",
        "SELECT setval('ACCESSLOG_ID_SEQ', 1)",
        "SELECT nextval('ACCESSLOG_ID_SEQ')",
        "ALTER SEQUENCE ACCESSLOG_ID_SEQ RESTART WITH 1",
        "SELECT ACCESSLOG_WRITE(1000, '2020-01-01 00:00:00', 'login', '', 'h', 'anna', 1, NULL)",
        "SELECT ACCESSLOG_WRITE('login', '', 'h', 'anna', 1, NULL, 1000)",
        "CREATE OR REPLACE FUNCTION " + signature + " RETURNS INTEGER LANGUAGE sql AS 'SELECT 0'",
        "ALTER FUNCTION " + signature + " SECURITY INVOKER",
        "ALTER TABLE ACCESSLOG ALTER COLUMN LOGTIME SET DEFAULT '2020-01-01 00:00:00'",
        "CREATE TABLE ACCESSLOGCOUNTER ( LOGNOW INTEGER NOT NULL )",
    };
    for (const std::string& sql : trials) {
        EXPECT_NE(Refused(sql), "") << sql;
    }
    // A table of the session's own under the log's name is not the one written.
    ASSERT_TRUE(DoRunChange("CREATE TEMP TABLE ACCESSLOG ( ID INTEGER, LOGTIME VARCHAR(19), "
                            "HOST VARCHAR(64), USERID VARCHAR(50), ACTION VARCHAR(20), PERSON_ID "
                            "INTEGER, DETAIL VARCHAR(100), SUCCEEDED INTEGER, DBROLE VARCHAR(63) )",
                            nullptr, 0));
    const int second = Store();
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM pg_temp.ACCESSLOG"), 0);
    ASSERT_TRUE(DoRunChange("DROP TABLE pg_temp.ACCESSLOG", nullptr, 0));

    // Both stores' rows, numbered 1 and 2 whatever was tried between them, with the
    // server's UTC time and the workstations' role.
    const std::string rows = "SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'result-stored' AND "
                             "USERID = 'anna' AND SUCCEEDED = 1 AND DBROLE = '" +
                             ws_ +
                             "' AND abs(extract(epoch FROM LOGTIME::timestamp - (now() AT TIME "
                             "ZONE 'UTC'))) < 120 AND ID = PERSON_ID AND PERSON_ID IN (";
    EXPECT_EQ(
        QueryOne((rows + std::to_string(first) + ", " + std::to_string(second) + ")").c_str()), 2);
    EXPECT_EQ(QueryOne("SELECT MAX(ID) FROM ACCESSLOG"), 2);
    DoDisconnectDB();

    // Eight workstations storing at once: every row numbered once, none left out.
    const int each = 25;
    const std::string command = std::string(TOLVANE_DB_HELPER) + " store " + std::to_string(each) +
                                " '" + Connect(name_, ws_) + "'";
    std::vector<FILE*> helpers;
    for (int i = 0; i < 8; i++) {
        helpers.push_back(popen(command.c_str(), "r"));
        ASSERT_NE(helpers.back(), nullptr);
    }
    for (FILE* helper : helpers) {
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, helper)) > 0) {
            out.append(buffer, n);
        }
        EXPECT_EQ(pclose(helper), 0) << out;
        EXPECT_EQ(out, "stored\t" + std::to_string(each) + "\n");
    }
    ASSERT_TRUE(DoOpenDatabase((dir + "/ws").c_str()));
    const int total = 2 + 8 * each;
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ACCESSLOG"), total);
    EXPECT_EQ(QueryOne("SELECT COUNT(DISTINCT ID) FROM ACCESSLOG"), total);
    EXPECT_EQ(QueryOne("SELECT MIN(ID) FROM ACCESSLOG"), 1);
    EXPECT_EQ(QueryOne("SELECT MAX(ID) FROM ACCESSLOG"), total);
    EXPECT_EQ(QueryOne(("SELECT COUNT(*) FROM ACCESSLOG WHERE DBROLE = '" + ws_ + "'").c_str()),
              total);
    DoDisconnectDB();

    // The log read back by the owner names the role in every row.
    AdminRun log = RunAdmin({"log", "--db", dir + "/eier"});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    const std::vector<std::string> lines = Lines(log.out);
    ASSERT_EQ(lines.size(), (size_t)total + 1);
    EXPECT_EQ(lines[1].substr(lines[1].rfind('\t') + 1), ws_);
}

// A server log of the older kind, which the workstations' role may write but not alter:
// the workstation says so once and goes on writing it as before, a failed action still
// never reading as done; once the owner has opened it, it has the columns, the sequence
// (after the counter's last ID) and the function, and the workstation writes through it.
TEST_F(ServerLogTest, AnOlderLogIsBroughtUpToDateByItsOwner)
{
    AdminRun owner = Setup(dir + "/eier", admin_, {"--create-tables"});
    ASSERT_EQ(owner.exitCode, 0) << owner.err;
    ASSERT_TRUE(DoConnectDB(Connect(name_, admin_).c_str()));
    const std::string older[] = {
        std::string("DROP FUNCTION ") + kAccessLogWriterSignature,
        "DROP SEQUENCE ACCESSLOG_ID_SEQ",
        "ALTER TABLE ACCESSLOG DROP COLUMN SUCCEEDED",
        "ALTER TABLE ACCESSLOG DROP COLUMN DBROLE",
        "CREATE TABLE ACCESSLOGCOUNTER ( LOGNOW INTEGER NOT NULL )",
        "INSERT INTO ACCESSLOGCOUNTER (LOGNOW) VALUES (7)",
        "GRANT INSERT, SELECT ON ACCESSLOG TO " + ws_,
        "GRANT SELECT, UPDATE ON ACCESSLOGCOUNTER TO " + ws_,
        "GRANT SELECT, INSERT, UPDATE, DELETE ON PERSONALDATA, PASECDATA, SEC TO " + ws_,
        "GRANT SELECT, UPDATE ON IDCOUNTER, NORMER, NORMER_ZADOV TO " + ws_,
    };
    for (const std::string& sql : older) {
        ASSERT_TRUE(DoRunChange(sql.c_str(), nullptr, 0)) << sql;
    }
    DoDisconnectDB();
    ASSERT_EQ(Setup(dir + "/ws", ws_, {}).exitCode, 0);

    ASSERT_TRUE(DoOpenDatabase((dir + "/ws").c_str()));
    ScriptMessageBox(IDOK);
    EXPECT_EQ(DoEnsureAccessLog("no log", "Tilgangsloggen er eldre"), 1);
    ASSERT_EQ(ScriptedMessageBoxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBoxes()[0].text.rfind("Tilgangsloggen er eldre", 0), 0u)
        << ScriptedMessageBoxes()[0].text;
    DoSetAccessLogUser("anna");
    Store();
    EXPECT_EQ(DoWriteAccessLogOutcome(kLogBackup, kLogNoPerson, "kopi.mdb", 0), 1);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ACCESSLOG WHERE ID = 8 AND ACTION = "
                       "'result-stored'"),
              1);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ACCESSLOG WHERE ID = 9 AND DETAIL = 'failed; "
                       "kopi.mdb'"),
              1);
    DoDisconnectDB();

    // The owner's run brings it up to date; the workstation then writes through the
    // function, numbered after the counter, with nothing more to say.
    AdminRun log = RunAdmin({"log", "--db", dir + "/eier"});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    ASSERT_TRUE(DoConnectDB(Connect(name_, admin_).c_str()));
    ASSERT_TRUE(DoRunChange(
        ("GRANT EXECUTE ON FUNCTION " + std::string(kAccessLogWriterSignature) + " TO " + ws_)
            .c_str(),
        nullptr, 0));
    DoDisconnectDB();
    ASSERT_TRUE(DoOpenDatabase((dir + "/ws").c_str()));
    EXPECT_EQ(DoEnsureAccessLog("no log", "Tilgangsloggen er eldre"), 1);
    EXPECT_EQ(ScriptedMessageBoxes().size(), 1u) << "no second message";
    DoSetAccessLogUser("anna");
    Store();
    EXPECT_EQ(QueryOne(("SELECT COUNT(*) FROM ACCESSLOG WHERE ID = 10 AND SUCCEEDED = 1 AND "
                        "DBROLE = '" +
                        ws_ + "'")
                           .c_str()),
              1);
}

} // namespace
