// Reading a command's options and arguments.
#include "admin/admin.h"

#include <cstdio>
#include <cstring>

#include "support/ostrav_brennik_zadov.h"

// Turns a command's argument list into option variables and positional arguments, and date texts
// into numbers. AdminReadArguments walks the list once and writes through the pointers in the
// command's option table. An option that is not given leaves its variable alone, so a command sets
// its defaults first.
const char kAdminDbNote[] =
    "Without --db the database is the one in the data directory, where the menu's launcher\n"
    "starts TOLVANE: data-dir in /etc/tolvane/tolvane.conf, else $XDG_DATA_HOME/TOLVANE\n"
    "(~/.local/share/TOLVANE). \"tolvane-admin setup\" readies it.\n";

int AdminReadArguments(const AdminCommandText* text, int argc, char** argv,
                       const AdminOption* options, int optionCount, const char** positional,
                       int minPositional, int maxPositional, int* count)
{
    *count = 0;
    int optionsEnded = 0;
    for (int i = 0; i < argc; i++) {
        const char* arg = argv[i];
        // A lone "-" is a positional argument, but "-5" is looked up as an option unless "--" came
        // before it.
        if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
            // Checked before the store, because a command may pass the address of a single pointer
            // as `positional`.
            if (*count >= maxPositional) {
                return AdminUsageError(text->usage, "unexpected argument \"%s\"", arg);
            }
            positional[(*count)++] = arg;
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            optionsEnded = 1;
            continue;
        }
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::printf("usage: %s\n\n%s", text->usage, text->help);
            // The usage text decides whether the note follows, so a command with this option must
            // spell it this way there.
            if (std::strstr(text->usage, "[--db ") != nullptr) {
                std::printf("\n%s", kAdminDbNote);
            }
            return kExitOk;
        }
        const char* equals = std::strchr(arg, '=');
        size_t nameLength =
            equals != nullptr ? static_cast<size_t>(equals - arg) : std::strlen(arg);
        const AdminOption* option = nullptr;
        for (int o = 0; o < optionCount; o++) {
            if (std::strlen(options[o].name) == nameLength &&
                std::strncmp(options[o].name, arg, nameLength) == 0) {
                option = &options[o];
            }
        }
        if (option == nullptr) {
            // Prints the name without the value: "--foo=bar" is reported as "--foo".
            return AdminUsageError(text->usage, "unknown option %.*s", static_cast<int>(nameLength),
                                   arg);
        }
        // A null `value` marks a flag. Otherwise the next argument is taken whatever it looks
        // like, so "--key1 -5" gives "-5"; a repeated option keeps its last value.
        if (option->value == nullptr) {
            if (equals != nullptr) {
                return AdminUsageError(text->usage, "%s takes no value", option->name);
            }
            *option->flag = 1;
        } else if (equals != nullptr) {
            *option->value = equals + 1;
        } else if (i + 1 < argc) {
            *option->value = argv[++i];
        } else {
            return AdminUsageError(text->usage, "%s needs a value", option->name);
        }
    }
    if (*count < minPositional) {
        return AdminUsageError(text->usage, "missing argument");
    }
    // No exit code is negative, so callers test for `end >= 0` to stop.
    return -1;
}

int AdminParseDate(const char* text, int* yyyymmdd)
{
    int year = 0, month = 0, day = 0;
    char end = 0;
    // The widths in the format are only upper limits, so the length and both dash positions are
    // checked too: "2024-1-  5" has ten characters and three numbers but no dash at index 7. A
    // count of 4 would mean text after the day. "2024-03-15" reaches the calendar check as
    // 20240315.
    if (text == nullptr || std::strlen(text) != 10 ||
        std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3 || text[4] != '-' ||
        text[7] != '-' || !DoCheckIntDate(year * 10000 + month * 100 + day)) {
        return 0;
    }
    if (yyyymmdd != nullptr) {
        *yyyymmdd = year * 10000 + month * 100 + day;
    }
    return 1;
}
