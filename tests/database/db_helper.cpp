// Helper program of the database tests, run as a separate process:
//   db_helper store COUNT CONNECT [nobody|paced]
//                                            stores COUNT new results (as user nobody
//                                            when root and asked to; paced: 2 ms apart,
//                                            so that a reader always finds the lock free
//                                            between two stores), then prints each
//                                            message shown and "stored N"
//   db_helper lock PATH                      holds an exclusive lock on the SQLite file
//                                            PATH, prints "locked", keeps it until its
//                                            standard input closes
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "database/connection.h"
#include "database/errors.h"
#include "database/records.h"
#include "platform/seam_script.h"

static int Store(int count, const char* connect, int paced)
{
    SeamScriptBegin();
    for (int i = 0; i < count + 8; ++i) {
        ScriptMessageBox(IDOK);
    }
    int stored = 0;
    if (DoConnectDB(connect)) {
        for (int i = 0; i < count; ++i) {
            PersonRecord p = {};
            snprintf(p.NAME, sizeof p.NAME, "Person %d of %d", i, (int)getpid());
            p.SEX = 1 + i % 2;
            ResultRecord r = {};
            memset(r.answers, '1', 91);
            r.answers[91] = '\0';
            if (!DoStoreNewResult(&p, &r)) {
                break;
            }
            ++stored;
            if (paced) {
                usleep(2000);
            }
        }
        DoDisconnectDB();
    }
    for (const MessageBoxRecord& box : ScriptedMessageBoxes()) {
        printf("message\t%s\n", box.text.c_str());
    }
    printf("stored\t%d\n", stored);
    SeamScriptEnd();
    return stored == count ? 0 : 1;
}

static int Lock(const char* path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fprintf(stderr, "cannot lock %s\n", path);
        return 1;
    }
    printf("locked\n");
    fflush(stdout);
    char buffer[64];
    while (fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 4 && strcmp(argv[1], "store") == 0) {
        if (argc >= 5 && strcmp(argv[4], "nobody") == 0 && getuid() == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                return 2;
            }
        }
        return Store(atoi(argv[2]), argv[3], argc >= 5 && strcmp(argv[4], "paced") == 0);
    }
    if (argc == 3 && strcmp(argv[1], "lock") == 0) {
        return Lock(argv[2]);
    }
    fprintf(stderr, "usage: db_helper store COUNT CONNECT [nobody|paced] | lock PATH\n");
    return 2;
}
