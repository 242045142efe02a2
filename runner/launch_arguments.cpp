// Argument conversion and the library's place.
#include "launch_arguments.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace pellwick {

namespace {

// Turns the raw arguments into UTF-8 and works out the library's path from the program's own.
// launchArguments asks the locale for its codeset once and passes each argument to toUtf8, which
// either checks the bytes with isUtf8 or converts them through iconv. Text that fails either way
// becomes an empty string, so later arguments keep their positions.
bool sameName(const char* a, const char* b) {
    return a && strcasecmp(a, b) == 0;
}

std::string fromCodeset(std::string_view argument, const char* codeset) {
    iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in(argument);
    // Room for four output bytes per input byte and a little more; the unused end is cut off
    // below.
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || inLeft != 0)
        return {};
    // For "caf\xE9" in ISO-8859-1 the buffer has 32 bytes, 5 are written and 27 are left, so the
    // size becomes 5.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

bool isUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra;
        unsigned min;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut short ends here, before its missing bytes are read: a lone "\xC3" gives 0
        // + 1 >= 1.
        if (i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The minimum catches overlong forms: "\xC0\xAF" decodes to 0x2F, below the 0x80 a
        // two-byte sequence must reach.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string toUtf8(std::string_view argument, const char* codeset) {
    if (!codeset || sameName(codeset, "UTF-8") || sameName(codeset, "UTF8") ||
        sameName(codeset, "ANSI_X3.4-1968") || sameName(codeset, "ASCII"))
        return isUtf8(argument) ? std::string(argument) : std::string();
    return fromCodeset(argument, codeset);
}

std::vector<std::string> launchArguments(int argc, const char* const* argv) {
    const char* codeset = nl_langinfo(CODESET);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(toUtf8(argv[i] ? argv[i] : "", codeset));
    return args;
}

std::string programPath(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.string();
    // Reached only when the link cannot be read; a relative argv0 is then resolved against the
    // working directory.
    const auto resolved = std::filesystem::weakly_canonical(argv0 ? argv0 : "", ec);
    return ec ? std::string(argv0 ? argv0 : "") : resolved.string();
}

std::string libraryPath(const std::string& program) {
    return (std::filesystem::path(program).parent_path() / "data" / "app.so").string();
}

} // namespace pellwick
