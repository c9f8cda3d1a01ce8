// The rights a workstations' role needs on a server whose tables an administrator role
// owns: what the program reads and changes, the log only to read and, through the
// owner's function, to add to; no right on the log's numbering.
#include "admin/admin.h"

#include <cctype>
#include <cstring>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/reliability.h"
#include "database/statement.h"

// The read right on the reliabilities, which the change over time reads.
static const char kReliabilityGrant[] = "GRANT SELECT ON RELIABILITY";

int AdminIsRoleName(const char* role)
{
    const size_t length = role != nullptr ? std::strlen(role) : 0;
    if (length == 0 || length > 63 || std::isdigit((unsigned char)role[0])) {
        return 0;
    }
    for (size_t i = 0; i < length; i++) {
        const unsigned char c = (unsigned char)role[i];
        if (!(std::islower(c) || std::isdigit(c) || c == '_')) {
            return 0;
        }
    }
    return 1;
}

std::vector<std::string> AdminServerGrants(const char* role)
{
    const std::string to = std::string(" TO ") + role;
    const std::string from = std::string(" FROM ") + role;
    return {
        "REVOKE ALL ON ACCESSLOG, ACCESSLOG_ID_SEQ, PERSONALDATA, PASECDATA, SEC, IDCOUNTER, "
        "NORMER, NORMER_ZADOV" +
            from,
        "GRANT SELECT ON ACCESSLOG" + to,
        std::string("GRANT EXECUTE ON FUNCTION ") + kAccessLogWriterSignature + to,
        "GRANT SELECT, INSERT, UPDATE, DELETE ON PERSONALDATA, PASECDATA, SEC" + to,
        "GRANT SELECT, UPDATE ON IDCOUNTER, NORMER, NORMER_ZADOV" + to,
        // The reliabilities, last: a database made before their table lacks it.
        std::string(kReliabilityGrant) + to,
    };
}

int AdminApplyServerGrants(const char* role)
{
    std::vector<std::string> grants = AdminServerGrants(role);
    // Asked before the transaction; without the table there is nothing to grant on it
    // (import-reliability makes it, and the grants are applied again then).
    if (!DoReliabilityTableExists()) {
        grants.pop_back();
    }
    if (!DoBeginTransaction()) {
        return 0;
    }
    int ok = 1;
    for (const std::string& grant : grants) {
        ok = ok && DoRunChange(grant.c_str(), nullptr, 0);
    }
    return DoEndTransaction(ok) && ok;
}
