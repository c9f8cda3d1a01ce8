// An empty database from the schema.
#include "tests/common/schema_database.h"

#include "database/connection.h"
#include "database/sql_script.h"
#include "database/statement.h"

// Builds the file, connection and tables in that order; the && chain stops at the first step that
// returns 0.
int MakeSchemaDatabase(const std::string& dir)
{
    const std::string file = dir + "/TOLVANE.mdb";
    char connect[1024];
    return DoSQLiteConnectString(file.c_str(), 1, connect, sizeof connect) &&
           DoConnectDB(connect) && DoRunSqlScript(TOLVANE_SCHEMA_SQL);
}
