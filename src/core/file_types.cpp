/*
 * Sorts files into types and kinds by name alone, and gives the words both are shown by. A name
 * goes through extension_of, which cuts out and lower-cases the extension, the form category_of
 * needs to look it up in a table sorted by bytes; what the table lacks becomes Other.
 * category_name and type_name turn a kind or a TypeStats into text. The table is constant and its
 * order is proved while compiling, so the look-ups share no mutable state and need no set-up call.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "core/file_stats.h"
#include "core/unicode.h"

namespace vesk {
namespace {

using enum FileCategory;

// Extensions are written in lower case without the dot, since category_of compares bytes exactly:
// an entry spelled "MP4" would never match the "mp4" that extension_of produces.
struct KnownType {
    std::string_view extension;
    FileCategory category;
};

// Sorted by extension (checked once, on first use): looked up by binary search.
constexpr KnownType KNOWN_TYPES[] = {
    {"3g2", Video},        {"3gp", Video},       {"7z", Archives},     {"a", Programs},
    {"aac", Audio},        {"accdb", Documents}, {"ace", Archives},    {"aif", Audio},
    {"aifc", Audio},       {"aiff", Audio},      {"alac", Audio},      {"amr", Audio},
    {"ape", Audio},        {"apk", Programs},    {"appx", Programs},   {"appxbundle", Programs},
    {"ar", Archives},      {"arj", Archives},    {"arw", Images},      {"asf", Video},
    {"asm", Code},         {"au", Audio},        {"avi", Video},       {"avif", Images},
    {"awk", Code},         {"bash", Code},       {"bat", Code},        {"bin", DiskImages},
    {"bmp", Images},       {"br", Archives},     {"bz2", Archives},    {"c", Code},
    {"cab", Archives},     {"caf", Audio},       {"cc", Code},         {"cfg", Code},
    {"chm", Documents},    {"class", Programs},  {"cmake", Code},      {"cmd", Code},
    {"com", Programs},     {"conf", Code},       {"cpio", Archives},   {"cpl", Programs},
    {"cpp", Code},         {"cr2", Images},      {"cr3", Images},      {"crw", Images},
    {"cs", Code},          {"css", Code},        {"csv", Code},        {"cue", DiskImages},
    {"cur", Images},       {"cxx", Code},        {"dart", Code},       {"deb", Archives},
    {"dll", Programs},     {"dmg", DiskImages},  {"dng", Images},      {"doc", Documents},
    {"docm", Documents},   {"docx", Documents},  {"dot", Documents},   {"dotx", Documents},
    {"drv", Programs},     {"dsf", Audio},       {"dvr-ms", Video},    {"dylib", Programs},
    {"ear", Programs},     {"efi", Programs},    {"emf", Images},      {"eml", Documents},
    {"eps", Images},       {"epub", Documents},  {"erl", Code},        {"ex", Code},
    {"exe", Programs},     {"exs", Code},        {"f4v", Video},       {"fb2", Documents},
    {"flac", Audio},       {"flv", Video},       {"fs", Code},         {"gif", Images},
    {"go", Code},          {"gradle", Code},     {"gz", Archives},     {"h", Code},
    {"hdr", Images},       {"heic", Images},     {"heif", Images},     {"hh", Code},
    {"hpp", Code},         {"hs", Code},         {"htm", Code},        {"html", Code},
    {"hxx", Code},         {"icns", Images},     {"ico", Images},      {"img", DiskImages},
    {"inc", Code},         {"ini", Code},        {"ipa", Programs},    {"ipynb", Code},
    {"iso", DiskImages},   {"jar", Programs},    {"java", Code},       {"jfif", Images},
    {"jpeg", Images},      {"jpg", Images},      {"js", Code},         {"json", Code},
    {"jsx", Code},         {"jxl", Images},      {"key", Documents},   {"kt", Code},
    {"kts", Code},         {"lha", Archives},    {"lib", Programs},    {"log", Code},
    {"lua", Code},         {"lz", Archives},     {"lz4", Archives},    {"lzh", Archives},
    {"lzma", Archives},    {"m", Code},          {"m2ts", Video},      {"m4a", Audio},
    {"m4b", Audio},        {"m4v", Video},       {"md", Code},         {"mdb", Documents},
    {"mdf", DiskImages},   {"mid", Audio},       {"midi", Audio},      {"mjs", Code},
    {"mk", Code},          {"mka", Audio},       {"mkv", Video},       {"mobi", Documents},
    {"mod", Audio},        {"mov", Video},       {"mp2", Audio},       {"mp3", Audio},
    {"mp4", Video},        {"mpeg", Video},      {"mpg", Video},       {"msg", Documents},
    {"msi", Programs},     {"msix", Programs},   {"msp", Programs},    {"mts", Video},
    {"mui", Programs},     {"nef", Images},      {"nrg", DiskImages},  {"numbers", Documents},
    {"nupkg", Archives},   {"o", Programs},      {"obj", Programs},    {"odg", Documents},
    {"odp", Documents},    {"ods", Documents},   {"odt", Documents},   {"oga", Audio},
    {"ogg", Audio},        {"ogv", Video},       {"one", Documents},   {"opus", Audio},
    {"orf", Images},       {"ova", DiskImages},  {"ovf", DiskImages},  {"pages", Documents},
    {"pdb", Programs},     {"pdf", Documents},   {"pef", Images},      {"php", Code},
    {"pl", Code},          {"pm", Code},         {"png", Images},      {"pot", Documents},
    {"potx", Documents},   {"pps", Documents},   {"ppsx", Documents},  {"ppt", Documents},
    {"pptm", Documents},   {"pptx", Documents},  {"ps", Documents},    {"ps1", Code},
    {"psb", Images},       {"psd", Images},      {"psm1", Code},       {"pst", Documents},
    {"py", Code},          {"pyc", Programs},    {"pyd", Programs},    {"qcow", DiskImages},
    {"qcow2", DiskImages}, {"qt", Video},        {"r", Code},          {"raf", Images},
    {"rar", Archives},     {"raw", Images},      {"rb", Code},         {"rm", Video},
    {"rmvb", Video},       {"rpm", Archives},    {"rs", Code},         {"rst", Code},
    {"rtf", Documents},    {"rw2", Images},      {"s", Code},          {"scala", Code},
    {"scr", Programs},     {"sh", Code},         {"so", Programs},     {"sql", Code},
    {"srt", Code},         {"svg", Images},      {"swift", Code},      {"sys", Programs},
    {"tar", Archives},     {"tbz2", Archives},   {"tex", Documents},   {"tga", Images},
    {"tgz", Archives},     {"tif", Images},      {"tiff", Images},     {"toml", Code},
    {"ts", Code},          {"tsv", Code},        {"tsx", Code},        {"txt", Code},
    {"txz", Archives},     {"vb", Code},         {"vbox", DiskImages}, {"vdi", DiskImages},
    {"vhd", DiskImages},   {"vhdx", DiskImages}, {"vmdk", DiskImages}, {"vmem", DiskImages},
    {"vmsn", DiskImages},  {"vob", Video},       {"vsd", Documents},   {"vsdx", Documents},
    {"vue", Code},         {"war", Programs},    {"wav", Audio},       {"weba", Audio},
    {"webm", Video},       {"webp", Images},     {"whl", Archives},    {"wim", DiskImages},
    {"wma", Audio},        {"wmf", Images},      {"wmv", Video},       {"wpd", Documents},
    {"wps", Documents},    {"wv", Audio},        {"xcf", Images},      {"xhtml", Code},
    {"xls", Documents},    {"xlsb", Documents},  {"xlsm", Documents},  {"xlsx", Documents},
    {"xml", Code},         {"xps", Documents},   {"xz", Archives},     {"yaml", Code},
    {"yml", Code},         {"z", Archives},      {"zip", Archives},    {"zipx", Archives},
    {"zsh", Code},         {"zst", Archives},
};

// Strict less-than turns down a repeated extension as well as one out of place, and the
// static_assert below then stops the build. The order is by byte, so digits come before letters
// and a prefix before the longer word: "lz", "lz4", "lzh".
constexpr bool sorted_and_unique() {
    for (std::size_t i = 1; i < std::size(KNOWN_TYPES); ++i)
        if (!(KNOWN_TYPES[i - 1].extension < KNOWN_TYPES[i].extension)) return false;
    return true;
}
static_assert(sorted_and_unique(), "the table is searched by halves");

}  // namespace

std::string_view category_name(FileCategory category) noexcept {
    switch (category) {
        case Video:
            return "video";
        case Audio:
            return "audio";
        case Images:
            return "images";
        case Documents:
            return "documents";
        case Archives:
            return "archives";
        case DiskImages:
            return "disk images";
        case Programs:
            return "programs";
        case Code:
            return "code and text";
        case Other:
            // Leaves the switch for the return below, which also answers for a value outside the
            // enumerators.
            break;
    }
    return "other";
}

// The extension must be lower-cased already: "MP4" sorts between "7z" and "a", equals neither and
// comes back as Other. An empty extension does too, as the table has no empty entry.
FileCategory category_of(std::string_view extension) noexcept {
    const auto it = std::lower_bound(std::begin(KNOWN_TYPES), std::end(KNOWN_TYPES), extension,
                                     [](const KnownType& t, std::string_view e) { return t.extension < e; });
    // lower_bound gives the first entry not less than the extension, which need not be a match:
    // "mp5" lands on "mpeg", and "zzz" runs past "zst" to the end. So the end is ruled out before
    // the entry is read, and the text is compared before its category is used.
    if (it != std::end(KNOWN_TYPES) && it->extension == extension) return it->category;
    return Other;
}

// remove_file_from_stats compares this result with TypeStats::extension to find the type to
// reduce, so a change in how a name is cut or lowered has to hold for both sides.
std::string extension_of(std::string_view name) {
    // Searching by byte works for UTF-8, where the byte of '.' never occurs inside a longer
    // character. The last dot decides: "backup.tar.gz" gives "gz".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    // For a name ending in its dot, such as "notes.", substr starts at the very end and gives an
    // empty view, so the result is the same as for no extension.
    const std::string_view ext = name.substr(dot + 1);
    // Where char is signed, a byte such as 0xC3 would be negative and pass for ASCII without the
    // cast. One byte outside ASCII sends the whole extension to to_lower_full; "JPG" is lowered
    // here, byte by byte.
    if (std::all_of(ext.begin(), ext.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(ext);
        for (char& c : out) c = lower_ascii(c);
        return out;
    }
    return to_lower_full(ext);
}

std::string_view type_name(const TypeStats& type) noexcept {
    // Tested before the extension: the sum of the remaining types may have an empty one, the
    // field's default, and would then be shown as "no extension".
    if (type.other_extensions) return OTHER_EXTENSIONS_NAME;
    if (type.extension.empty()) return NO_EXTENSION_NAME;
    // This view borrows from the TypeStats, so it lasts only while that object lives and its
    // extension is unchanged; the two names above are constants.
    return type.extension;
}

}  // namespace vesk
