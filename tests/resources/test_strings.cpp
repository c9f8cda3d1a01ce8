// String tables: the exact texts of both deliverables, and the installation's override
// files, which are read in a fresh process (res_probe) per data directory because the
// tables are loaded once per process.
#include "resources/resources.h"
#include "tests/common/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// M and Q are the deliverable argument of each lookup. On the command line of res_probe the number
// is passed as text, and the override tests write the program's as "0".
const int M = ResMainProgram;
const int Q = ResModule;

// One expected entry. The text is compared byte for byte, so this source has to stay in UTF-8 and
// odd spellings, double spaces and trailing blanks in the table below count.
struct QuotedText {
    int deliverable;
    int id;
    const char* text;
};

// Every text that is quoted for an id, typed in from the definition of the screens and
// messages; empty entries are "" (they exist and only advance a layout).
const QuotedText kQuoted[] = {
    // The program.
    {M, 12, "Sikkerhetskopiering klar"},
    {M, 14, "Klikk på ønsket testperson på listen. Velg deretter \"Vis resultat\"."},
    {M, 17, "Navn"},
    {M, 18, "ID nummer"},
    {M, 19, "Kjønn"},
    {M, 20, "Alder"},
    {M, 21, "Testleder"},
    {M, 22, "Annet"},
    {M, 24, "Testdato"},
    {M, 25, "(K=Kvinne, M=Mann)"},
    {M, 26, "Bakgrunnsinformasjon"},
    {M, 38,
     "Velg den informasjonen som skal kopieres. Hold Ctrl-tasten nede samtidig som ønsket "
     "informasjon velges. For å velge all informasjon, hold Shift-tasten nede og klikk på "
     "første og siste rad i listen. Informasjonen er delt av tabfunksjonen, og lagres i "
     "tekstfilsformat."},
    {M, 39, "Vil du virkelig slette %ss testresultat fra databasen? Endringen er permanent."},
    {M, 40, "Data fra testpersonen %s er slettet."},
    {M, 41, "Kvinne"},
    {M, 42, "Mann"},
    {M, 43, "Testpersonens ID nummer må fylles inn!"},
    {M, 44, "Testpersonens navn må fylles inn!"},
    {M, 45, "Testpersonens kjønn må fylles inn!"},
    {M, 46, "Testpersonens alder må fylles inn!"},
    {M, 49, "Testleder må fylles inn!"},
    {M, 51, "Besvarelser, testledd 1 til 90"},
    {M, 52, "Skalaenes råskårer"},
    {M, 53, "Skalaenes T-skårer"},
    {M, 62, "%s  Registreringsform"},
    {M, 63, "Velg først en registreringsform, klikk deretter på \"OK\"."},
    {M, 64, "Ett fel uppstod vid borttag. Kontakta programleverantören."},
    {M, 66, "&Vis resultat"},
    {M, 67, "&Eksporter data"},
    {M, 68, "S&lett"},
    {M, 69, "&Sikkerhetskopier"},
    {M, 70, "&Avbryt"},
    {M, 71, "&Avslutt"},
    {M, 72, "&Ny testing/skåring"},
    {M, 73, "&Tidligere testinger"},
    {M, 89, "Tilknytning til databasen var mislykket. Ta kontakt med programleverandøren."},
    {M, 90,
     "Programmet trenger minst 800*600 bildepunkters (pixler) oppløsning på skjermen. Endre "
     "på dette og forsøk igjen!"},
    {M, 95, "&Fortsett>>"},
    {M, 190, "Velg den informasjonen som skal eksporteres."},
    // The module.
    {Q, 91, "Ikke i det hele tatt"},
    {Q, 92, "Litt"},
    {Q, 93, "Moderat"},
    {Q, 94, "Ganske mye"},
    {Q, 95, "Veldig mye"},
    {Q, 100, "T-Skåre:"},
    {Q, 101, "Råskåre:"},
    {Q, 102, "Antall testledd > 0:"},
    {Q, 103, "Ubesvarte testledd:"},
    {Q, 104, "TOLVANE"},
    {Q, 105, "Norske normer, menn"},
    {Q, 106, "Norske normer,kvinner"},
    {Q, 110,
     "*OBS: En skala har for mange utelatte svar. Normverdien skal tolkes med forsiktighet"},
    {Q, 111,
     "*OBS: Flere skalaer har for mange utelatte svar. Normverdiene skal tolkes med "
     "forsiktighet."},
    {Q, 231, "GSI Global Severity Index"},
    {Q, 232, "PST Positive Symptom Total"},
    {Q, 233, "PSDI Positive Symptom Distress Index"},
    {Q, 587, "Instruksjon"},
    {Q, 589, "Eksempel"},
    {Q, 596, ""},
    {Q, 599, ""},
    {Q, 620, "Svarkategori"},
    {Q, 621, "Antall"},
    {Q, 622, "Prosent"},
    {Q, 631, "Skala 1: Somatisering"},
    {Q, 632, "Skala 2: Tvangssymptomer"},
    {Q, 633, "Skala 3: Interpersonlig sensitivitet"},
    {Q, 634, "Skala 4: Depresjon"},
    {Q, 635, "Skala 5: Angst"},
    {Q, 636, "Skala 6: Fiendtlighet"},
    {Q, 637, "Skala 7: Fobisk angst"},
    {Q, 638, "Skala 8: Paranoid tankegang"},
    {Q, 639, "Skala 9: Psykotisisme"},
    {Q, 640, "Skala 10: Tilleggsledd"},
    {Q, 641, "Somatisering"},
    {Q, 642, "Tvangssymptomer"},
    {Q, 643, "Interpersonlig sensitivitet"},
    {Q, 644, "Depresjon"},
    {Q, 645, "Angst"},
    {Q, 646, "Fiendtlighet"},
    {Q, 647, "Fobisk angst"},
    {Q, 648, "Paranoid tankegang"},
    {Q, 649, "Psykotisisme"},
    {Q, 650, "Tilleggsledd"},
    {Q, 651, "Global Severity Index"},
    {Q, 652, "Positive Symptom Total"},
    {Q, 653, "Positive Symptom Distress Index"},
    {Q, 696, "Avslutt "},
    {Q, 697, "Du har nå besvart samtlige spørsmål i testen og dine svar er registrerte."},
    {Q, 698, "Vennligst gi testlederen beskjed om at du er ferdig."},
    {Q, 699,
     "Du har nå besvart alle spørsmål. Hvis du vil gå tilbake og endre noen svar klikker du på "
     "\"Avbryt\". Hvis du vil avslutte så klikker du \"OK\"."},
    {Q, 700, "Takk for din besvarelse!"},
    {Q, 705, ""},
    {Q, 716, "Mann"},
    {Q, 717, "Kvinne"},
    {Q, 720, "Navn"},
    {Q, 721, "Kjønn"},
    {Q, 722, "Alder"},
    {Q, 723, "ID nummer"},
    {Q, 725, "Testleder"},
    {Q, 726, "Annet"},
    {Q, 727, "Testdato"},
    {Q, 731, "Ingen testledd ble besvart med \"Ganske mye\""},
    {Q, 732, "Testledd der personen har svart \"Ganske mye\":"},
    {Q, 733, "Påfallende testledd"},
    {Q, 734, "Ingen testledd ble besvart med \"Veldig mye\""},
    {Q, 735, "Testledd der personen har svart \"Veldig mye\":"},
    {Q, 737, "Svarfrekvenser"},
    {Q, 738, "Svar innenfor hver skala"},
    {Q, 768, "0 - Ikke i det hele tatt"},
    {Q, 769, "1 - Litt"},
    {Q, 770, "2 - Moderat"},
    {Q, 771, "3 - Ganske mye"},
    {Q, 772, "4 - Veldig mye"},
    {Q, 773, "- Ubesvart"},
    {Q, 840, "&Tilbake"},
    {Q, 877, "Du har nå markert alle svar."},
    {Q, 878, "&Skriv ut"},
    {Q, 879, "Felaktig testperson, testresultat finns redan !"},
    {Q, 880, "Detta testresultat är avslutat. Inga ändringar är möjliga."},
    {Q, 881, "Felaktig testperson, testresultat finns ej !"},
    {Q, 882,
     "Detta testresultat är tidigare avbrutet. Alla testuppgifter är inte besvarade. "
     "Resultaten ska tolkas med försiktighet."},
    {Q, 884, "Passordet og brukernavnet må være fyllt inn. Gjør et nytt forsøk !"},
    {Q, 885, "Brukernavnet må være minst 3 tegn langt. Gjør et nytt forsøk !"},
    {Q, 886, "Passordet og brukernavnet må være fyllt inn. Gjør et nytt forsøk !"},
    {Q, 887, "Passordet må væere minst 3 tegn langt. Gjør et nytt forsøk !"},
    {Q, 888, "Brukernavnet er ikke registrert. Kontroller stavingen og forsøk igjen."},
    {Q, 889, "Feil passord!"},
    {Q, 890, "Nytt passord må være minst 3 tegn langt. Gjør et nytt forsøk !"},
    {Q, 891, "Nytt passord bekreftet !"},
    {Q, 892, "Bekreftet passord må væere likt Nytt passord. Gjør et nytt forsøk !"},
    {Q, 894, "Prøv å klikke i ruten foran noen av alternativene!"},
};

// Number of characters (not bytes) of a UTF-8 text.
size_t CharacterCount(const char* text)
{
    // Counts the bytes that do not continue a character: in UTF-8 a continuation byte has the top
    // bits 10, so masking it with 0xC0 gives 0x80. "på" is 70 C3 A5, which masks to 40, C0 and 80,
    // so the result is 2. The text must not be null.
    size_t n = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        n += (*p & 0xC0) != 0x80;
    }
    return n;
}

// In-process lookups read the embedded tables only: the data directory points nowhere
// before the first lookup loads them.
const char* Embedded(int deliverable, int id)
{
    // The variable has to be set before the first ResString of the process, because a later change
    // would not reload the tables. In-process tests therefore look up through this function and
    // not through ResString directly. The last argument 1 replaces a value inherited from the
    // caller's environment.
    static bool pointed = false;
    if (!pointed) {
        setenv("TOLVANE_DATA_DIR", "/nonexistent/tolvane-texts", 1);
        pointed = true;
    }
    return ResString(deliverable, id);
}

// A missing entry ends the test at once, while a wrong text is only recorded, so one run lists
// every differing text up to the first missing id.
TEST(StringTables, QuotedTextsAreExact)
{
    for (const QuotedText& q : kQuoted) {
        SCOPED_TRACE(testing::Message()
                     << (q.deliverable == M ? "program" : "module") << " string " << q.id);
        const char* text = Embedded(q.deliverable, q.id);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, q.text);
    }
}

// Texts that come with the instrument (or are ours to word) must exist, non-empty and
// within the room their screens give them.
TEST(StringTables, SuppliedTextsExistWithinTheirLimits)
{
    // These ids have no expected wording here, so only their presence is checked and licensed or
    // reworded texts do not break the test.
    std::vector<int> module = {96, 588, 590, 604, 605, 703, 704, 718};
    for (int id = 1; id <= 90; id++) {
        module.push_back(id);
    }
    // Both ends are included: 201 to 213 are thirteen entries, as many as the names 641 to 653 in
    // kQuoted.
    for (int id = 201; id <= 213; id++) {
        module.push_back(id);
    }
    for (int id : module) {
        // The fatal check has to come first, since CharacterCount reads through the pointer. The
        // second check refuses "", which a lookup returns for an entry that exists but is empty.
        const char* text = Embedded(Q, id);
        ASSERT_NE(text, nullptr) << "module string " << id;
        EXPECT_GT(CharacterCount(text), 0u) << "module string " << id;
    }
    for (int id : {98, 99}) {
        const char* text = Embedded(M, id);
        ASSERT_NE(text, nullptr) << "program string " << id;
        EXPECT_GT(CharacterCount(text), 0u) << "program string " << id;
    }
    // The notice is followed by the build date and version: it ends with a slash.
    const char* notice = Embedded(M, 31);
    ASSERT_NE(notice, nullptr);
    std::string n = notice;
    // The limits count characters, so a letter such as ø takes one place although it is two bytes
    // long.
    EXPECT_LE(CharacterCount(notice), 2047u);
    // back() is undefined on an empty string, so the test must stop here if the notice is empty.
    ASSERT_FALSE(n.empty());
    EXPECT_EQ(n.back(), '/');
    const char* credit = Embedded(M, 201);
    ASSERT_NE(credit, nullptr);
    EXPECT_GT(CharacterCount(credit), 0u);
    EXPECT_LE(CharacterCount(credit), 95u);
}

// Null means that there is no entry, which callers can tell from an existing empty text such as
// module string 596. Ids and deliverables out of range, negative ones included, give null as well.
TEST(StringTables, MissingEntriesAndDeliverablesGiveNull)
{
    EXPECT_EQ(Embedded(M, 1), nullptr);  // an item text exists in the module only
    EXPECT_EQ(Embedded(Q, 98), nullptr); // a form warning exists in the program only
    EXPECT_EQ(Embedded(M, 65535), nullptr);
    EXPECT_EQ(Embedded(Q, -1), nullptr);
    EXPECT_EQ(Embedded(2, 12), nullptr);
    EXPECT_EQ(Embedded(-1, 12), nullptr);
}

// ---- Override files, each run in a fresh process ----

struct ProbeRun {
    // The raw value from waitpid, not the exit code. It is 0 only when the probe ended normally
    // with code 0; an exit code of 127 shows up as 127 × 256 = 32512.
    int status;
    std::string out;
    std::string err;
};

// Binary mode keeps carriage returns and bytes that are not UTF-8 exactly as given. An existing
// file is replaced, and the stream is closed on return, so a probe started afterwards reads the
// whole content. The directory must already exist.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Gives each test a temporary directory of its own, with an empty data directory inside. A test
// writes its override files there and then starts probes, each of which loads the tables afresh;
// files written after a probe has run affect only later probes.
class Override : public testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so the pattern has to be a modifiable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tolvane-res-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The data directory lies one level below root, which keeps the probe's output files out
        // of the directory under test.
        data = root + "/data";
        std::filesystem::create_directory(data);
    }
    // Runs after a failed assertion in the test body too, so the directory does not outlive the
    // test.
    void TearDown() override
    {
        std::filesystem::remove_all(root);
    }

    // Runs res_probe in `cwd` with TOLVANE_DATA_DIR set to `dataDir` (unset when null).
    ProbeRun Probe(const std::string& cwd, const char* dataDir,
                   const std::vector<std::string>& args)
    {
        // The output goes to files because the parent waits for the child's exit before it reads.
        // With a pipe, a full dump could fill the buffer and leave both processes waiting for each
        // other. Each run overwrites the files of the run before.
        std::string outPath = root + "/probe.out";
        std::string errPath = root + "/probe.err";
        std::vector<char*> argv;
        // execv does not search PATH, and the child changes directory first, so RES_PROBE has to
        // be an absolute path to be found from every cwd.
        std::string probe = RES_PROBE;
        argv.push_back(&probe[0]);
        // execv wants pointers to writable characters, hence the copy. argv points into probe and
        // into these strings, so neither may be changed or resized before the execv, and the loop
        // has to go by reference: pointers into a loop variable held by value would dangle.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) {
            argv.push_back(&a[0]);
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_t pid = fork();
        // The child must never return from this block, or it would carry on as a second test
        // runner. Both ways out use _exit, which also leaves the output buffers inherited from the
        // parent unwritten. Code 126 means that the set-up failed, 127 that the probe could not be
        // started.
        if (pid == 0) {
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) {
                _exit(126);
            }
            // Descriptors 1 and 2 stay open across execv, so everything the probe prints lands in
            // the two files.
            dup2(out, 1);
            dup2(err, 2);
            // The child inherits the parent's environment, where Embedded may already have set the
            // variable to a path that does not exist. Null therefore has to remove it explicitly.
            // An empty string is not null: it sets the variable to an empty value, which is a case
            // of its own.
            if (dataDir) {
                setenv("TOLVANE_DATA_DIR", dataDir, 1);
            } else {
                unsetenv("TOLVANE_DATA_DIR");
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        // Waiting for the exit comes before ReadAll, because only then are both files complete.
        int status = -1;
        waitpid(pid, &status, 0);
        return ProbeRun{status, ReadAll(outPath), ReadAll(errPath)};
    }

    // Every entry of a deliverable as the probe prints it, by id.
    std::map<int, std::string> Dump(int deliverable, const char* dataDir, std::string* err)
    {
        // With the deliverable as its only argument the probe prints every existing entry and is
        // silent about missing ids, so each line holds a tab.
        ProbeRun run = Probe(root, dataDir, {std::to_string(deliverable)});
        EXPECT_EQ(run.status, 0);
        *err = run.err;
        std::map<int, std::string> entries;
        std::istringstream lines(run.out);
        std::string line;
        while (std::getline(lines, line)) {
            // The first tab is the separator, since tabs within a text are printed as an escape.
            // "12\tabc" has its tab at 2 and gives id 12 with "abc"; an empty entry gives "". The
            // stored texts stay in escaped form, which keeps each one on a single line.
            size_t tab = line.find('\t');
            entries[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
        }
        return entries;
    }

    std::string root;
    std::string data;
};

// The ids whose entries differ between two dumps (changed, added or removed).
std::vector<int> ChangedIds(const std::map<int, std::string>& a,
                            const std::map<int, std::string>& b)
{
    std::vector<int> ids;
    // The union of both key sets; only its keys are used, so it does not matter that insert keeps
    // the text from a where both have the id. For a = {1: x, 2: y} and b = {2: z, 3: w} the result
    // is 1, 2, 3. The map yields the ids in ascending order, and the callers' expected lists rely
    // on that.
    std::map<int, std::string> all = a;
    all.insert(b.begin(), b.end());
    for (const auto& e : all) {
        auto ia = a.find(e.first);
        auto ib = b.find(e.first);
        // The end checks must stay in front, because the comparison of the texts dereferences both
        // iterators.
        if (ia == a.end() || ib == b.end() || ia->second != ib->second) {
            ids.push_back(e.first);
        }
    }
    return ids;
}

// The data directory is empty here, so this also shows that an absent override file is normal and
// is not reported.
TEST_F(Override, EmbeddedTablesLoadWithoutComplaint)
{
    for (int deliverable : {M, Q}) {
        std::string err;
        std::map<int, std::string> entries = Dump(deliverable, data.c_str(), &err);
        EXPECT_EQ(err, "");
        EXPECT_FALSE(entries.empty());
    }
}

TEST_F(Override, ReplacesExactlyTheIdsItNames)
{
    std::string err;
    // These dumps need the data directory still empty, so they have to run before the files are
    // written.
    std::map<int, std::string> mainBefore = Dump(M, data.c_str(), &err);
    std::map<int, std::string> moduleBefore = Dump(Q, data.c_str(), &err);

    // Three ids replace embedded texts and 5000 is new. The doubled backslashes of the C++
    // literals put single-backslash escapes into the file.
    WriteFile(data + "/TOLVANE.strings", "# Local texts\n"
                                         "44\tSkriv inn navnet!\n"
                                         "31\tLisensiert merknad/\n"
                                         "17\tA\\tB\\\\C\\nD\n"
                                         "5000\tNy tekst\n");
    // Each deliverable has its own file. Id 201 exists in both, and the program's dump below is
    // taken with this file in place, so a change leaking across would show up in the list of
    // changed ids.
    WriteFile(data + "/TOLVANE_q_Zadov.strings", "201\tLisensiert beskrivelse\n");
    std::map<int, std::string> mainAfter = Dump(M, data.c_str(), &err);
    EXPECT_EQ(err, "");
    std::map<int, std::string> moduleAfter = Dump(Q, data.c_str(), &err);
    EXPECT_EQ(err, "");

    EXPECT_EQ(ChangedIds(mainBefore, mainAfter), (std::vector<int>{17, 31, 44, 5000}));
    EXPECT_EQ(ChangedIds(moduleBefore, moduleAfter), (std::vector<int>{201}));
    EXPECT_EQ(mainAfter[44], "Skriv inn navnet!");
    EXPECT_EQ(mainAfter[5000], "Ny tekst");
    EXPECT_EQ(moduleAfter[201], "Lisensiert beskrivelse");

    // The escapes decode to a real tab, backslash and line end.
    ProbeRun run = Probe(root, data.c_str(), {"0", "17"});
    // The probe escapes its output again, so a decoded text comes back exactly as it stood in the
    // file. Had the loader kept the escapes as plain characters, each backslash would be printed
    // doubled.
    EXPECT_EQ(run.out, "17\tA\\tB\\\\C\\nD\n");
}

TEST_F(Override, UnusableLinesAreSkippedAndReportedOnceEach)
{
    // One line of the override file. The position in the array is significant: index i is line i +
    // 1 of the file, with comments and blank lines counted. For a comment or blank line, used
    // means only that no report is expected.
    struct Line {
        const char* text;
        bool used;
        const char* reason; // part of the report of an unused line
    };
    // Id 40 stands here twice, first with two %s where the embedded text has one, then correctly:
    // a refused line must not block a later one for the same id. 39 has the wrong kind of
    // conversion and 62 has none. The byte F8 alone is ø in Latin-1 but not valid UTF-8.
    const Line lines[] = {
        {"# comment", true, nullptr},
        {"", true, nullptr},
        {"43 Uten tabulator", false, "no tab after the id"},
        {"x44\tBokstav foran id", false, "numeric id"},
        {"\tIngen id", false, "numeric id"},
        {"70000\tFor stor id", false, "larger than 65535"},
        {"45\tUkjent \\x", false, "backslash"},
        {"46\tSlutter med \\", false, "backslash"},
        {"49\tLatin-1 \xF8", false, "UTF-8"},
        {"39\tSlette %d?", false, "printf conversions"},
        {"40\tData %s %s", false, "printf conversions"},
        {"62\tRegistreringsform", false, "printf conversions"},
        {"12\tKopien er tatt", true, nullptr},
        {"40\tFjernet: %s.", true, nullptr},
        {"17\t100% navn", true, nullptr},
    };
    std::string file;
    for (const Line& l : lines) {
        file += std::string(l.text) + "\n";
    }
    std::string path = data + "/TOLVANE.strings";
    WriteFile(path, file);

    // The same ids twice: the file is read once, so each report appears once.
    std::vector<std::string> args = {"0", "43", "45", "46", "49", "39", "62", "12", "40", "17"};
    std::vector<std::string> twice = args;
    // begin() + 1 leaves out the "0", which is the deliverable and not an id. The ten arguments
    // become nineteen.
    twice.insert(twice.end(), args.begin() + 1, args.end());
    ProbeRun run = Probe(root, data.c_str(), twice);
    ASSERT_EQ(run.status, 0);

    std::istringstream out(run.out);
    std::map<int, std::string> got;
    std::string line;
    while (std::getline(out, line)) {
        size_t tab = line.find('\t');
        // Each id is printed twice and the later line wins. For an id without entry there is no
        // tab: find gives npos, npos + 1 wraps to 0, and the id itself is stored as the text, so
        // the comparison below fails.
        got[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
    }
    // The refused lines leave the embedded texts in force.
    EXPECT_EQ(got[43], "Testpersonens ID nummer må fylles inn!");
    EXPECT_EQ(got[45], "Testpersonens kjønn må fylles inn!");
    EXPECT_EQ(got[46], "Testpersonens alder må fylles inn!");
    EXPECT_EQ(got[49], "Testleder må fylles inn!");
    EXPECT_EQ(got[39],
              "Vil du virkelig slette %ss testresultat fra databasen? Endringen er permanent.");
    EXPECT_EQ(got[62], "%s  Registreringsform");
    EXPECT_EQ(got[12], "Kopien er tatt");
    EXPECT_EQ(got[40], "Fjernet: %s.");
    EXPECT_EQ(got[17], "100% navn");

    // Each report is expected to take one line on stderr, so the number of lines is the number of
    // reports.
    int reports = 0;
    std::istringstream err(run.err);
    while (std::getline(err, line)) {
        reports++;
    }
    int unused = 0;
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; i++) {
        if (lines[i].used) {
            continue;
        }
        unused++;
        SCOPED_TRACE(lines[i].text);
        std::string where = path + ":" + std::to_string(i + 1) + ": ";
        size_t at = run.err.find(where);
        ASSERT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(where, at + 1), std::string::npos) << "reported twice";
        std::string report = run.err.substr(at, run.err.find('\n', at) - at);
        EXPECT_NE(report.find(lines[i].reason), std::string::npos) << report;
    }
    // The loop checks that each of the ten unusable lines is reported once. Equal totals add that
    // nothing else was, neither a usable line nor a comment.
    EXPECT_EQ(reports, unused) << run.err;
}

TEST_F(Override, DataDirectoryDefaultsToTextsInTheCurrentDirectory)
{
    std::string start = root + "/start";
    // Creates both levels in one call, since start does not exist yet.
    std::filesystem::create_directories(start + "/texts");
    // Written on another system: carriage returns before the line ends are dropped.
    WriteFile(start + "/texts/TOLVANE.strings", "12\tFra startmappen\r\n14\tOgså\r\n");
    // Id 12 has a different text in each directory, so the output tells which file was read.
    WriteFile(data + "/TOLVANE.strings", "12\tFra datamappen\n");

    ProbeRun fromStart = Probe(start, nullptr, {"0", "12", "14"});
    EXPECT_EQ(fromStart.out, "12\tFra startmappen\n14\tOgså\n");
    EXPECT_EQ(fromStart.err, "");

    ProbeRun fromData = Probe(start, data.c_str(), {"0", "12", "14"});
    // Id 14 comes from the embedded table although texts/ has an entry for it: a set data
    // directory takes the place of the default one and is not combined with it.
    EXPECT_EQ(fromData.out, "12\tFra datamappen\n14\tKlikk på ønsket testperson på listen. Velg "
                            "deretter \"Vis resultat\".\n");

    // An empty setting counts as no setting.
    ProbeRun emptySetting = Probe(start, "", {"0", "12"});
    // The result equals that of the first run, where the variable was removed altogether.
    EXPECT_EQ(emptySetting.out, "12\tFra startmappen\n");
}

TEST_F(Override, UnreadableFileIsReportedAndLeftOut)
{
    // A directory under the file's name cannot be read as a file by any user, whereas withdrawn
    // read permission would not stop a privileged one.
    std::filesystem::create_directory(data + "/TOLVANE.strings");
    ProbeRun run = Probe(root, data.c_str(), {"0", "12"});
    EXPECT_EQ(run.out, "12\tSikkerhetskopiering klar\n");
    // The path is followed directly by a colon and a space, without a line number, because the
    // report concerns the whole file. The embedded text is still delivered.
    EXPECT_NE(run.err.find(data + "/TOLVANE.strings: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("file not used"), std::string::npos) << run.err;
}

} // namespace
