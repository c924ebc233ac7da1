// Prints what the core's lower-casing does, for tools/check_lower_table.py:
//   lower_dump      one line "CP LOWER..." (hex code points) for every code point that changes
//   lower_dump -    the lower-case form of every line read from standard input
#include <cstdio>
#include <iostream>
#include <string>

#include "core/unicode.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "-") {
        std::string line;
        while (std::getline(std::cin, line)) std::cout << vesk::to_lower_full(line) << '\n';
        return 0;
    }
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string in;
        vesk::append_utf8(in, cp);
        const std::string out = vesk::to_lower_full(in);
        if (out == in) continue;
        std::printf("%X", static_cast<unsigned>(cp));
        for (std::size_t pos = 0; pos < out.size();)
            std::printf(" %X", static_cast<unsigned>(vesk::decode_utf8(out, pos)));
        std::printf("\n");
    }
    return 0;
}
