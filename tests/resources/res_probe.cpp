// Test tool: prints string entries of one deliverable as the library resolves them in a
// fresh process, so that tests can vary the data directory and read the reports.
//   res_probe <deliverable> [id ...]
// Prints "<id><TAB><text>" per entry found (tab, line end and backslash escaped as in
// the table files) and "<id>" alone for an id without entry. Without ids, every entry
// from 0 to 65535 that exists is printed.
#include "resources/resources.h"

#include <cstdio>
#include <cstdlib>

static void PrintEntry(int deliverable, int id, bool quietWhenMissing)
{
    const char* text = ResString(deliverable, id);
    if (!text) {
        if (!quietWhenMissing) {
            printf("%d\n", id);
        }
        return;
    }
    printf("%d\t", id);
    for (const char* p = text; *p; p++) {
        if (*p == '\t') {
            fputs("\\t", stdout);
        } else if (*p == '\n') {
            fputs("\\n", stdout);
        } else if (*p == '\\') {
            fputs("\\\\", stdout);
        } else {
            putchar(*p);
        }
    }
    putchar('\n');
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: res_probe <deliverable> [id ...]\n");
        return 2;
    }
    int deliverable = atoi(argv[1]);
    if (argc == 2) {
        for (int id = 0; id <= 65535; id++) {
            PrintEntry(deliverable, id, true);
        }
    }
    for (int i = 2; i < argc; i++) {
        PrintEntry(deliverable, atoi(argv[i]), false);
    }
    return 0;
}
