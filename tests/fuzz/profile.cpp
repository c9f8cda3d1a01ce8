// Profile (INI) files as the program finds them in the user's configuration folder. The
// input is the file; a key of the first section it names (or a fixed one) is read into
// buffers of several sizes, written, and read back. A value read never overruns the
// buffer or cuts a character, a value written reads back as written (trimmed), writing
// one key leaves another key's value as it was, and the key can be deleted again.
#include "platform/services.h"
#include "tests/fuzz/fuzz_files.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// A name made of letters, digits and "_" from the input, as the program's own names are.
std::string PlainName(const std::string& text, const char* fallback)
{
    std::string name;
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '_') {
            name += c;
        }
    }
    return name.empty() ? std::string(fallback) : name;
}

// Whether a copy of the first `n` bytes of `whole` ends inside a UTF-8 sequence.
bool CutsCharacter(size_t n, const std::string& whole)
{
    if (n >= whole.size() || n == 0) {
        return false;
    }
    // The byte after the copy must start a character, as the copy stopped before it.
    return (static_cast<unsigned char>(whole[n]) & 0xC0) == 0x80;
}

// The value as copied, every byte the call says it copied (a value may hold a NUL).
std::string Read(const char* section, const char* key, const std::string& file)
{
    char out[4096];
    const DWORD n = GetPrivateProfileString(section, key, "", out, sizeof out, file.c_str());
    return std::string(out, n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = FuzzFolder() + "/TOLVANE.INI";
    FuzzWriteFile(file, data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t open = input.find('[');
    const size_t close = open == std::string::npos ? open : input.find(']', open);
    const std::string section = PlainName(
        close == std::string::npos ? "" : input.substr(open + 1, close - open - 1), "Options");
    const size_t eq = input.find('=', close == std::string::npos ? 0 : close);
    const size_t lineStart = eq == std::string::npos ? 0 : input.find_last_of('\n', eq) + 1;
    const std::string key =
        PlainName(eq == std::string::npos ? "" : input.substr(lineStart, eq - lineStart), "Key");
    const std::string other = key + "_2";

    const std::string whole = Read(section.c_str(), key.c_str(), file);
    for (DWORD bufferSize : {1u, 2u, 3u, 5u, 8u, 17u}) {
        char out[32];
        std::memset(out, 'X', sizeof out);
        const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), "", out, bufferSize,
                                                file.c_str());
        if (n >= bufferSize || out[n] != '\0' || out[bufferSize] != 'X' ||
            whole.compare(0, n, out, n) != 0 || CutsCharacter(n, whole)) {
            FuzzFault("a value read does not fit its buffer whole");
        }
    }

    // The value written is made from the input too, without line ends.
    std::string value;
    for (char c : input.substr(0, 40)) {
        if (c != '\r' && c != '\n' && c != '\0') {
            value += c;
        }
    }
    const std::string otherBefore = Read(section.c_str(), other.c_str(), file);
    if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
        FuzzFault("a plain key could not be written");
    }
    const size_t first = value.find_first_not_of(" \t");
    const std::string trimmed =
        first == std::string::npos ? ""
                                   : value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (Read(section.c_str(), key.c_str(), file) != trimmed) {
        FuzzFault("a value written does not read back");
    }
    if (Read(section.c_str(), other.c_str(), file) != otherBefore) {
        FuzzFault("writing one key changed another");
    }
    if (!WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, file.c_str())) {
        FuzzFault("a key could not be deleted");
    }
    return 0;
}
