// vesk-cli: argument parsing against a reference reading of the command line, and the three outputs
// over a fake tree whose names hold quotes, backslashes, control characters and ill-formed UTF-8.
// The JSON must parse (by the strict parser below), say what the tree holds and give every name back
// as its well-formed text; the CSV must parse as RFC 4180 (by the strict reader below) with one
// record per folder and the right numbers, each path reading back as the folder's exact path; the
// text report must hold no control, bidirectional or separator character but its line ends. The
// same folders with damaged links must still give both outputs, one entry per folder the root
// reaches through sound links.

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_options.h"
#include "cli/csv_output.h"
#include "cli/escape.h"
#include "cli/json_output.h"
#include "core/tree_walk.h"
#include "core/unicode.h"
#include "fuzz_check.h"
#include "support/fake_file_system.h"
#include "support/unescaped_name.h"

namespace {

using vesk::fuzz::FuzzInput;
using vesk::fuzz::quoted;

// ---- A strict JSON parser (RFC 8259), enough to read the output back.

struct Json {
    // Tells which of the fields below carry meaning. true and false both become Bool, and which of
    // the two was read is not kept.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    // A number stays as it was spelled, so a 64-bit count reaches the checks without the rounding
    // a double would bring.
    std::string text;               // a string's value, a number's digits
    std::vector<Json> items;        // an array's
    // keys[i] belongs to values[i]. The parser pushes both together once a member is complete, and
    // a repeated key is kept twice.
    std::vector<std::string> keys;  // an object's, in order,
    std::vector<Json> values;       // with their values

    // Null when the key is absent, which includes every value that is not an object, since its
    // keys are empty. Of a repeated key the first wins. The pointer leads into this value and
    // lasts only as long as it is neither changed nor destroyed.
    const Json* get(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return &values[i];
        return nullptr;
    }
};

// Recursive descent over a view, so the text must outlive the parser. Each reading method starts
// at i_ and leaves it behind what it consumed; on failure it returns false with the reason in
// error. An instance parses one document, because neither i_ nor error is ever reset.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : s_(text) {}

    // The document's value, or nothing (with `error` set) when it is not one JSON value.
    std::optional<Json> parse_document() {
        Json v;
        if (!value(v, 0)) return std::nullopt;
        space();
        // White space may follow the value but nothing else may: "{} x" parses the object and is
        // then refused here.
        if (i_ != s_.size()) return fail("text after the value");
        return v;
    }
    // The reason for the first failure, empty while there is none.
    std::string error;
    // Where reading stopped, for the failure message.
    std::size_t where() const { return i_; }

private:
    // Returns nullopt so that parse_document can pass it straight on; the bool methods write
    // "fail(...), false" instead. Only the first reason is kept, because the innermost method
    // fails first and knows the most.
    std::nullopt_t fail(const char* what) {
        if (error.empty()) error = what;
        return std::nullopt;
    }
    // Exactly the four characters JSON allows between tokens. isspace would also let vertical tab
    // and form feed through.
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Consumes c if it comes next after white space. The white space stays consumed even when c is
    // not there, which does no harm between tokens.
    bool eat(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    bool value(Json& v, int depth) {
        // Every level of nesting takes a stack frame, so the depth is bounded to turn a runaway
        // nesting into a parse error rather than a stack overflow.
        if (depth > 10000) return fail("nested too deeply"), false;
        space();
        if (i_ >= s_.size()) return fail("a value is missing"), false;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            v.kind = Json::Kind::Object;
            // The empty object is settled before the loop, so that inside the loop a member is
            // required after each comma: {"a":1,} fails because string() finds '}' where a key
            // must start.
            if (eat('}')) return true;
            do {
                // string() wants the quote at i_ itself and skips nothing, unlike value() and
                // eat().
                space();
                std::string key;
                if (!string(key)) return false;
                if (!eat(':')) return fail("':' expected"), false;
                Json member;
                if (!value(member, depth + 1)) return false;
                v.keys.push_back(std::move(key));
                v.values.push_back(std::move(member));
            } while (eat(','));
            return eat('}') || (fail("'}' expected"), false);
        }
        if (c == '[') {
            ++i_;
            v.kind = Json::Kind::Array;
            // As with objects, a trailing comma is refused: in [1,] the second value() call ends
            // in number(), which rejects ']'.
            if (eat(']')) return true;
            do {
                Json item;
                if (!value(item, depth + 1)) return false;
                v.items.push_back(std::move(item));
            } while (eat(','));
            return eat(']') || (fail("']' expected"), false);
        }
        if (c == '"') {
            v.kind = Json::Kind::String;
            return string(v.text);
        }
        // Only the word itself is matched. For "nullx" the word is accepted and the "x" is left
        // over, which the caller refuses because it expects a comma, a closing bracket or the end.
        for (std::string_view word : {"true", "false", "null"})
            if (s_.substr(i_, word.size()) == word) {
                i_ += word.size();
                v.kind = word == "null" ? Json::Kind::Null : Json::Kind::Bool;
                return true;
            }
        // Whatever is left must be a number; number() refuses any other first character, so this
        // is also where stray text ends up.
        v.kind = Json::Kind::Number;
        return number(v.text);
    }
    bool number(std::string& out) {
        const std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        // A leading zero stands alone. Of "007" only the first "0" is taken, and the caller then
        // fails on the rest.
        if (i_ < s_.size() && s_[i_] == '0') {
            ++i_;
        } else if (i_ < s_.size() && s_[i_] >= '1' && s_[i_] <= '9') {
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        } else {
            return fail("not a value"), false;
        }
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            // A point needs at least one digit after it, so "1." is refused; the same holds for
            // the exponent below, with or without its sign.
            if (!(i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'))
                return fail("digits after '.' expected"), false;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!(i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'))
                return fail("exponent digits expected"), false;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        }
        out = std::string(s_.substr(start, i_ - start));
        return true;
    }
    bool hex4(char32_t& v) {
        // Checked once for all four digits, so the loop can index without further tests.
        if (i_ + 4 > s_.size()) return fail("short \\u escape"), false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[i_++];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) return fail("bad \\u escape"), false;
            // Each digit shifts the value by four bits: "00e9" goes 0, 0, 14, then 14 * 16 + 9 =
            // 233.
            v = v * 16 + static_cast<char32_t>(d);
        }
        return true;
    }
    // Needs i_ on the opening quote and leaves it behind the closing one. The decoded text is
    // appended, so callers pass an empty string.
    bool string(std::string& out) {
        if (i_ >= s_.size() || s_[i_] != '"') return fail("'\"' expected"), false;
        ++i_;
        for (;;) {
            if (i_ >= s_.size()) return fail("unterminated string"), false;
            // Taken as unsigned because char may be signed; bytes from 0x80 up would then be
            // negative and be refused below as control characters.
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') return ++i_, true;
            if (c < 0x20) return fail("raw control character in a string"), false;
            if (c != '\\') {
                // Raw bytes must be well-formed UTF-8.
                std::size_t pos = i_;
                // Moves pos past the character it decodes, so the bytes from i_ to pos are the
                // ones to copy.
                const char32_t cp = vesk::decode_utf8(s_, pos);
                // The replacement character is returned for ill-formed bytes, but a string may
                // also hold it properly encoded. Only the source bytes tell the two apart.
                if (cp == vesk::REPLACEMENT_CHARACTER && s_.substr(i_, 3) != "\xEF\xBF\xBD")
                    return fail("ill-formed UTF-8 in a string"), false;
                out.append(s_.substr(i_, pos - i_));
                i_ = pos;
                continue;
            }
            // Steps over the backslash and makes sure a character follows before it is read.
            if (++i_ >= s_.size()) return fail("unterminated escape"), false;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    char32_t cp;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        char32_t lo;
                        if (s_.substr(i_, 2) != "\\u") return fail("lone high surrogate"), false;
                        i_ += 2;
                        // When hex4 itself fails, its own message stands, since fail() keeps the
                        // first one.
                        if (!hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return fail("bad low surrogate"), false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        // A low half is only valid right after a high one, where the branch above
                        // has consumed it already.
                        return fail("lone low surrogate"), false;
                    }
                    // Escaped characters end up as UTF-8 like raw ones, so the result can be
                    // compared with a name however the writer chose to spell it.
                    vesk::append_utf8(out, cp);
                    break;
                }
                default:
                    return fail("unknown escape"), false;
            }
        }
    }

    // Not owned: the caller's text is read in place.
    std::string_view s_;
    // The next unread byte. It never passes s_.size(), which keeps the substr calls from throwing.
    std::size_t i_ = 0;
};

// ---- A strict CSV reader (RFC 4180): records end with CRLF; a field is either quoted (quotes
// doubled inside) or holds no quote, comma, CR or LF.

struct Csv {
    // One vector of decoded fields per record, the header included.
    std::vector<std::vector<std::string>> records;
    // Has the same shape as records: was_quoted[r][k] tells how records[r][k] was written, which
    // the decoded text no longer shows.
    std::vector<std::vector<bool>> was_quoted;
};

// Reads record by record, and within each field by field. An empty text gives no records and is no
// error; on failure error is set and what was read so far is dropped.
std::optional<Csv> parse_csv(std::string_view s, std::string& error) {
    Csv csv;
    std::size_t i = 0;
    while (i < s.size()) {
        std::vector<std::string> record;
        std::vector<bool> quoted_fields;
        for (;;) {
            std::string field;
            bool quoted_field = false;
            // A field counts as quoted only if the quote is its very first byte; a space before it
            // makes the field unquoted and the quote an error.
            if (i < s.size() && s[i] == '"') {
                quoted_field = true;
                for (++i;; ++i) {
                    if (i >= s.size()) return error = "unterminated quoted field", std::nullopt;
                    if (s[i] == '"') {
                        // A doubled quote stands for one. This step moves to the second quote and
                        // the loop's own increment moves past it, so "a""b" reads as a"b.
                        if (i + 1 < s.size() && s[i + 1] == '"') {
                            field.push_back('"');
                            ++i;
                            continue;
                        }
                        // A lone quote closes the field. The break skips the loop's increment, so
                        // i is moved here; what follows must then be a comma or CRLF, which
                        // refuses "a"b.
                        ++i;
                        break;
                    }
                    // Commas, CR and LF are plain data inside quotes.
                    field.push_back(s[i]);
                }
            } else {
                // Stops at a lone CR or LF as well, so that the CRLF test below refuses it instead
                // of the field swallowing it.
                while (i < s.size() && s[i] != ',' && s[i] != '\r' && s[i] != '\n') {
                    if (s[i] == '"') return error = "a quote inside an unquoted field", std::nullopt;
                    field.push_back(s[i++]);
                }
            }
            record.push_back(std::move(field));
            quoted_fields.push_back(quoted_field);
            // A comma promises another field: "a," and CRLF make two fields, the second empty.
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            // At the end of the text substr yields a shorter view, so a last record without its
            // line end is refused too.
            if (s.substr(i, 2) == "\r\n") {
                i += 2;
                break;
            }
            return error = "a record does not end with CRLF", std::nullopt;
        }
        csv.records.push_back(std::move(record));
        csv.was_quoted.push_back(std::move(quoted_fields));
    }
    return csv;
}

// ---- Argument parsing: the reference reading of the command line.

struct Expected {
    // When this is false the options are whatever had been read up to the refusal and mean
    // nothing.
    bool ok = true;
    vesk::cli::CliOptions options;
};

// Plain digits only, so "+1" and "-1" are refused, while "007" is 7. The bounds are inclusive.
std::optional<std::uint64_t> decimal(std::string_view text, std::uint64_t lo, std::uint64_t hi) {
    // Nineteen digits reach at most 9,999,999,999,999,999,999, which is below 2^64, so the sum
    // cannot overflow and needs no check in the loop.
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// One pass takes the arguments in order and notes what was given; rules on combinations wait until
// the pass is over, so that they hold in any order. A repeated option with a value overwrites the
// earlier value.
Expected reference_parse(const std::vector<std::string>& args) {
    Expected e;
    bool folder = false, literal = false, source = false, json = false, csv = false, changes = false;
    const auto bad = [&] {
        e.ok = false;
        return e;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A single "-" and an empty argument are too short to be options and count as the folder,
        // as does everything after "--".
        const bool option = !literal && a.size() >= 2 && a[0] == '-';
        if (!option) {
            // Kept as a flag rather than read off options.folder, because an empty argument also
            // counts as a folder given.
            if (folder) return bad();
            e.options.folder = a, folder = true;
        } else if (a == "--") {
            literal = true;
        } else if (a == "--help" || a == "-h") {
            // Does not end the pass: a bad argument after --help still refuses the whole line.
            e.options.help = true;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--csv") {
            csv = true;
        } else if (a == "--version") {
            e.options.version = true;
        } else if (a == "--cross-mounts") {
            e.options.cross_mounts = true;
        } else if (a == "--changes") {
            changes = true;
        } else if (a == "--no-history") {
            e.options.no_history = true;
        } else if (a == "--ntfs-image") {
            if (i + 1 >= args.size()) return bad();
            // Takes the next argument whatever it looks like, so "--ntfs-image --json" names an
            // image called "--json".
            e.options.ntfs_image = args[++i];
        } else if (a == "--source" || a.starts_with("--source=")) {
            std::string value;
            if (a != "--source") {
                // 9 is the length of "--source=".
                value = a.substr(9);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return bad();
            }
            using vesk::cli::SourceChoice;
            if (value == "mft")
                e.options.source = SourceChoice::Mft;
            else if (value == "list")
                e.options.source = SourceChoice::List;
            else if (value == "auto")
                e.options.source = SourceChoice::Auto;
            else
                return bad();
            // Set for auto as well: naming a source at all conflicts with an image, even when the
            // value is the one named auto.
            source = true;
        } else {
            // Without '=' the position is npos and the whole argument is the name. That is also
            // how unknown options such as "-j" or "--json=1" come to be refused below.
            const std::size_t eq = a.find('=');
            const std::string name = a.substr(0, eq);
            if (name != "--threads" && name != "--top") return bad();
            std::string value;
            if (eq != std::string::npos) {
                // "--top=" gives an empty value here, which decimal() refuses; the next argument
                // is not taken in its place.
                value = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return bad();
            }
            const auto n = name == "--threads" ? decimal(value, 1, 64) : decimal(value, 0, 1'000'000'000);
            if (!n) return bad();
            (name == "--threads" ? e.options.threads : e.options.top) = *n;
        }
    }
    const vesk::cli::CliOptions& o = e.options;
    // Judged by the value, so an image option with an empty value does not count as an image in
    // the rules below.
    const bool image = !o.ntfs_image.empty();
    if (json && csv) return bad();
    if (changes && (json || csv || o.no_history || image)) return bad();
    if (image && (source || o.cross_mounts)) return bad();
    // A folder may be missing only when help, version or an image makes it unnecessary.
    if (!folder && !e.options.help && !e.options.version && e.options.ntfs_image.empty()) return bad();
    using vesk::cli::Output;
    // The order of these tests decides nothing, since any two of the three flags together have
    // been refused above.
    e.options.output = json ? Output::Json : csv ? Output::Csv : changes ? Output::Changes : Output::Text;
    return e;
}

std::string show_args(const std::vector<std::string>& args) {
    std::string out = "[";
    // Only the opening bracket is there before the first argument, so a size above 1 means a space
    // is due.
    for (const auto& a : args) out += (out.size() > 1 ? " " : "") + quoted(a);
    return out + "]";
}

void check_args(FuzzInput& in) {
    // The numbers sit on both sides of the limits: 0, 64 and 65 for the 1 to 64 threads,
    // 1000000000 and 1000000001 for --top. Options that take a value appear with and without '=',
    // so values can be joined, separate or missing.
    static constexpr std::string_view words[] = {"--threads",  "--top",
                                                 "--json",     "--cross-mounts",
                                                 "--csv",      "--version",
                                                 "--help",     "-h",
                                                 "--",         "-",
                                                 "--threads=", "--top=",
                                                 "8",          "64",
                                                 "65",         "0",
                                                 "-1",         "1000000000",
                                                 "1000000001", "+1",
                                                 "007",        "x",
                                                 "",           "--x",
                                                 "-j",         "--ntfs-image",
                                                 "--changes",  "--no-history",
                                                 "--source",   "--source=",
                                                 "mft",        "list",
                                                 "auto"};
    std::vector<std::string> args;
    for (std::size_t n = in.below(7); n > 0; --n) {
        std::string a(words[in.below(std::size(words))]);
        // For a quarter of the byte values raw bytes are added, which turns known words into near
        // misses and odd folder names.
        if (in.u8() < 64) a += in.bytes(4);
        args.push_back(a);
    }
    const auto got = vesk::cli::parse_cli_args(args);
    const Expected want = reference_parse(args);
    // Acceptance is compared first, because the options can be compared only when both sides
    // accepted.
    CHECK(static_cast<bool>(got) == want.ok, "parse_cli_args("
                                                 << show_args(args) << ") "
                                                 << (got ? "accepted" : "refused: " + got.error().message)
                                                 << ", expected " << (want.ok ? "acceptance" : "refusal"));
    if (!got) {
        // Both sides refuse here. The reference has no messages of its own, so all that is asked
        // is that there is one.
        CHECK(!got.error().message.empty(),
              "parse_cli_args(" << show_args(args) << ") refused without a message");
        return;
    }
    const vesk::cli::CliOptions& o = got.value();
    const vesk::cli::CliOptions& w = want.options;
    // The message prints only part of what is compared; for the version, image, history and source
    // the arguments shown must do.
    CHECK(o.threads == w.threads && o.top == w.top && o.output == w.output &&
              o.cross_mounts == w.cross_mounts && o.help == w.help && o.version == w.version &&
              o.folder == w.folder && o.ntfs_image == w.ntfs_image && o.no_history == w.no_history &&
              o.source == w.source,
          "parse_cli_args(" << show_args(args) << ") gave threads " << o.threads << " top " << o.top
                            << " output " << static_cast<int>(o.output) << " cross " << o.cross_mounts
                            << " help " << o.help << " folder " << quoted(o.folder) << "; expected threads "
                            << w.threads << " top " << w.top << " folder " << quoted(w.folder));
}

// ---- The outputs over a fake tree.

// Controls, the bidirectional formatting characters and the line and paragraph separators.
bool has_control_character(std::string_view line) {
    // No increment, because decode_utf8 moves pos. Testing code points rather than bytes is what
    // finds the controls from U+0080 to U+009F, which take two bytes in UTF-8. A line end counts
    // too, so callers pass a line without it.
    for (std::size_t pos = 0; pos < line.size();) {
        const char32_t cp = vesk::decode_utf8(line, pos);
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
            (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069))
            return true;
    }
    return false;
}

// The test's own record of the tree, filled while the fake disk is built. Folders lie in one
// vector with the root at 0, and a folder is added after its parent, so every child has a higher
// index than its parent.
struct Folder {
    std::string name;
    // Only what lies directly in this folder; totals over sub-folders are worked out where they
    // are needed.
    std::uint64_t own = 0, files = 0;
    // Indices into the same vector.
    std::vector<std::size_t> children;
};

// The CSV of the tree: one record per folder, each path as the report writes it (escaped, well-formed
// UTF-8, reading back as the exact path), quoted when it must be, with the folder's own bytes and what
// lies below, and not unreadable.
void check_csv(const std::string& text, const std::string& root, const std::vector<Folder>& folders,
               const std::vector<std::string>& rel, const std::string& tree) {
    std::string error;
    const auto csv = parse_csv(text, error);
    CHECK(csv.has_value(), "the CSV does not parse (" << error << "): " << quoted(text));
    // Tested before anything indexes the records; the column order fixed here is what the numbered
    // fields below rely on.
    CHECK(!csv->records.empty() &&
              (csv->records[0] ==
               std::vector<std::string>{"path", "size", "own_size", "files", "folders", "unreadable"}),
          "the CSV has no header: " << quoted(text));
    CHECK(csv->records.size() == folders.size() + 1, tree << "the CSV has " << csv->records.size() - 1
                                                          << " records for " << folders.size() << " folders");
    // What lies below each folder: a folder's parent comes before it in the list.
    std::vector<std::uint64_t> files(folders.size()), below(folders.size()), bytes(folders.size());
    // Runs from the last folder to the first, so that each child's totals are complete when its
    // parent adds them. In a chain of folders 0, 1 and 2, below becomes 0 for folder 2, then 1 for
    // folder 1, then 2 for the root.
    for (std::size_t f = folders.size(); f-- > 0;) {
        files[f] += folders[f].files;
        bytes[f] += folders[f].own;
        for (std::size_t c : folders[f].children)
            files[f] += files[c], below[f] += below[c] + 1, bytes[f] += bytes[c];
    }
    // No name holds a "/" (nor the root): the path escaped whole is each name escaped as a name.
    std::map<std::string, std::size_t> by_path;
    // The root is set apart because rel[0] is empty and would leave a slash at the end of its
    // path.
    for (std::size_t f = 0; f < folders.size(); ++f)
        by_path[vesk::cli::escaped(f == 0 ? root : root + "/" + rel[f])] = f;
    for (std::size_t r = 1; r < csv->records.size(); ++r) {
        const auto& record = csv->records[r];
        // Comes before the fields are indexed.
        CHECK(record.size() == 6,
              "CSV record " << r << " has " << record.size() << " fields: " << quoted(text));
        const std::string& path = record[0];
        // Text that sanitize_utf8 leaves unchanged is well-formed.
        CHECK(!has_control_character(path) && vesk::sanitize_utf8(path) == path,
              "CSV record " << r << " holds a control character or ill-formed UTF-8: " << quoted(path));
        CHECK(record[5] == "0", "CSV record " << quoted(path) << " is unreadable: " << quoted(record[5]));
        // Quotes are expected for a quote, comma or semicolon, or a space at either end. CR and LF
        // need no mention, since the check above has already refused them.
        const bool must_quote = path.find_first_of("\",;") != std::string::npos ||
                                (!path.empty() && (path.front() == ' ' || path.back() == ' '));
        CHECK(csv->was_quoted[r][0] == must_quote,
              "CSV path " << quoted(path) << (must_quote ? " is not quoted" : " is quoted without need"));
        const auto it = by_path.find(path);
        CHECK(it != by_path.end(), tree << "the CSV names an unknown folder " << quoted(path));
        const std::size_t f = it->second;
        // Each folder is struck off once found, so a second record for it counts as unknown and
        // whatever remains after the loop was left out.
        by_path.erase(it);
        const std::string exact = f == 0 ? root : root + "/" + rel[f];
        // by_path was built with escaped() itself and cannot notice an escape that loses bytes.
        // Undoing the escapes and comparing with the raw path can.
        CHECK(vesk::testing::unescaped_bytes(path) == exact,
              "CSV path " << quoted(path) << " does not read back as " << quoted(exact));
        const auto count = [&](std::size_t k) {
            std::uint64_t n = 0;
            const std::string& v = record[k];
            const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // Requiring from_chars to stop at the end of the field refuses signs, spaces and
            // trailing characters.
            CHECK(!v.empty() && ec == std::errc{} && p == v.data() + v.size(),
                  "CSV field " << k << " of " << quoted(path) << " is not a count: " << quoted(v));
            return n;
        };
        CHECK(count(1) == bytes[f] && count(2) == folders[f].own && count(3) == files[f] &&
                  count(4) == below[f],
              tree << "CSV record " << quoted(path) << " says " << record[1] << "," << record[2] << ","
                   << record[3] << "," << record[4] << "; expected " << bytes[f] << "," << folders[f].own
                   << "," << files[f] << "," << below[f]);
    }
    CHECK(by_path.empty(), tree << "the CSV leaves out " << by_path.size() << " folders");
    // Record 1 exists, because the number of records was checked to be one more than the number of
    // folders, of which there is at least the root.
    CHECK(csv->records[1][0] == vesk::cli::escaped(root),
          "the CSV's first record is not the root: " << quoted(text));
}

// The same folders with their links damaged: ids out of range, lists that loop back or list a folder
// again or another's, parent links that name another folder. Both writers end, write text that
// parses, and write the same folders once each: the CSV a record and the JSON an object for each
// folder whose chain of parent links reaches the root through parents that list it, no more.
void check_damaged_outputs(FuzzInput& in, const std::vector<Folder>& folders) {
    // Built by hand with node f standing for folders[f], so the sound links can be copied index by
    // index before any are damaged.
    vesk::ScanTree t;
    t.root_path = "r";
    t.nodes.emplace_back(std::nullopt, "r");
    for (std::size_t f = 1; f < folders.size(); ++f) t.nodes.emplace_back(std::nullopt, folders[f].name);
    for (std::size_t f = 0; f < folders.size(); ++f) {
        t.nodes[f].file_count = folders[f].files;
        for (std::size_t c : folders[f].children) {
            t.nodes[f].children.push_back(static_cast<vesk::ChildId>(c));
            t.nodes[c].set_parent(f);
        }
    }
    // Up to seven links are damaged. The id may be one of two values past the last node, while the
    // node that receives it always exists.
    for (std::size_t n = in.below(8); n > 0; --n) {
        // Now and then out of range.
        const auto id = static_cast<vesk::ChildId>(in.below(t.nodes.size() + 2));
        vesk::Node& node = t.nodes[in.below(t.nodes.size())];
        if (in.boolean()) {
            node.set_parent(id);
        } else {
            // The id is added at any place in the list, the end included, and the present entries
            // stay. It may therefore repeat a child, claim another folder's or name an ancestor.
            node.children.insert(
                node.children.begin() + static_cast<std::ptrdiff_t>(in.below(node.children.size() + 1)), id);
        }
    }
    // The damaged links as text for the failure messages: each node's parent, or "-", and then its
    // list, as in "-[1 2 ] 0[] 0[] ".
    std::string links;
    for (const vesk::Node& n : t.nodes) {
        links += (n.parent() ? std::to_string(*n.parent()) : "-") + "[";
        for (vesk::ChildId c : n.children) links += std::to_string(c) + " ";
        links += "] ";
    }
    // Reached from below: a folder whose parent is below it, lists it and is reached.
    std::vector<bool> reached(t.nodes.size());
    // The root counts as reached whatever has been done to its own parent link, so the loop starts
    // after it.
    reached[0] = true;
    std::size_t below_root = 0;
    // One forward pass is enough: a parent must have a smaller id, so its own answer is already
    // known.
    for (std::size_t id = 1; id < t.nodes.size(); ++id) {
        const std::optional<vesk::NodeId> p = t.nodes[id].parent();
        // The comparison with id comes before reached is indexed. It rules out ids past the end, a
        // folder that is its own parent, and loops, since a loop needs at least one link to an
        // equal or higher id.
        if (!p || *p >= id || !reached[*p]) continue;
        const std::vector<vesk::ChildId>& siblings = t.nodes[*p].children;
        // The parent must list the folder as well. If node 2 names node 1 as its parent but only
        // node 0 lists it, it is not reached; if its parent lists it twice, it counts once.
        reached[id] = std::find(siblings.begin(), siblings.end(), id) != siblings.end();
        below_root += reached[id];
    }
    std::size_t walked = 0;
    // Only the first callback counts, and the count is held against the one worked out above
    // without the walk.
    vesk::walk_below(
        t, t.root, [&](vesk::NodeId, vesk::NodeId) { ++walked; }, [](vesk::NodeId, vesk::NodeId) {});
    CHECK(walked == below_root,
          "the walk of " << links << "visits " << walked << " folders of " << below_root);

    std::ostringstream json_out, csv_out;
    CHECK(vesk::cli::write_tree_json(json_out, t, "r") && vesk::cli::write_tree_csv(csv_out, t, "r"),
          "a writer failed on a string stream");
    const std::string json_text = json_out.str();
    JsonParser parser(json_text);
    const auto doc = parser.parse_document();
    CHECK(doc.has_value(),
          "the JSON of " << links << "does not parse (" << parser.error << "): " << quoted(json_text));
    std::size_t objects = 0;
    // An explicit stack of pointers into doc, which stays unchanged meanwhile. The root goes in
    // uncounted, so objects holds only the folders below it.
    std::vector<const Json*> todo{&*doc};
    while (!todo.empty()) {
        const Json* children = todo.back()->get("children");
        todo.pop_back();
        CHECK(children && children->kind == Json::Kind::Array,
              "a JSON folder of " << links << "has no children");
        for (const Json& c : children->items) todo.push_back(&c), ++objects;
    }
    std::string error;
    const auto csv = parse_csv(csv_out.str(), error);
    CHECK(csv.has_value(), "the CSV of " << links << "does not parse (" << error << ")");
    // The CSV has two records more than the walk visits, the header and the root. Field 4 is the
    // root's own count of folders below it. The size tests come first because they guard the
    // indexing after them.
    CHECK(objects == walked && csv->records.size() == walked + 2 && csv->records[1].size() == 6 &&
              csv->records[1][4] == std::to_string(walked),
          "over " << links << "the walk visits " << walked << " folders, the JSON writes " << objects
                  << ", the CSV " << csv->records.size() - 2 << " below a root counting "
                  << (csv->records.size() > 1 ? csv->records[1].back() : std::string("none")));
}

// Builds a fake disk and, beside it, the expected tree in folders and rel, runs vesk-cli once over
// the disk and compares one of the three outputs with that tree. folders[f] and rel[f] describe
// the same folder and must grow together.
void check_outputs(FuzzInput& in) {
    static constexpr std::string_view pieces[] = {"a",
                                                  "\"",
                                                  "\\",
                                                  "\n",
                                                  "\t",
                                                  "\x01",
                                                  "\x7F",
                                                  "\xC2\x85",
                                                  "\xC2\x9B",
                                                  "\xFF",
                                                  "\xE2\x80\xA8",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xED\xA0\x80",
                                                  "/x",
                                                  " ",
                                                  "\u00E9"};
    // The root's name keeps raw bytes (it reaches the output as the scanned path); the fake disk lists
    // every other name as its well-formed text, so folder names are made well-formed here, which lets a
    // folder's listing find its own entries. Files keep their raw bytes.
    std::string root = "r";
    for (std::size_t n = in.below(3); n > 0; --n) root += pieces[in.below(std::size(pieces))];
    // A slash would split the name into two path components, and paths here are joined and
    // compared on the basis that each name is one.
    std::replace(root.begin(), root.end(), '/', '_');
    vesk::testing::FakeFileSystem fs({}, root);
    std::vector<Folder> folders{Folder{root, 0, 0, {}}};
    std::vector<std::string> rel{""};
    std::uint64_t total_files = 0;
    std::string described;
    const std::size_t items = in.below(14);
    for (std::size_t i = 0; i < items; ++i) {
        std::string name;
        for (std::size_t n = in.below(4) + 1; n > 0; --n) name += pieces[in.below(std::size(pieces))];
        // No piece holds a digit, so the number at the end sets each name apart even after
        // ill-formed bytes have been replaced.
        name += std::to_string(i);  // unique; and never empty
        std::replace(name.begin(), name.end(), '/', '_');
        // Chosen among the folders made so far, which is what gives children higher indices than
        // their parents. check_csv and check_damaged_outputs both depend on it.
        const std::size_t parent = in.below(folders.size());
        const bool is_folder = in.u8() < 100;
        if (is_folder) name = vesk::sanitize_utf8(name);
        const std::string path = (rel[parent].empty() ? "" : rel[parent] + "/") + name;
        if (is_folder) {
            fs.add_folder(path);
            described += quoted(path) + "/ ";
            // The size before the push is the index the new folder is about to get, so this line
            // must come first.
            folders[parent].children.push_back(folders.size());
            folders.push_back(Folder{name, 0, 0, {}});
            rel.push_back(path);
        } else {
            // Sizes stay below 2^40. With at most 13 files the sums stay far below 2^64, so a
            // wrong total cannot come from wrap-around.
            const std::uint64_t bytes = in.sized_u64() & ((std::uint64_t{1} << 40) - 1);
            fs.add_file(path, bytes);
            described += quoted(path) + "=" + std::to_string(bytes) + " ";
            folders[parent].own += bytes;
            ++folders[parent].files;
            ++total_files;
        }
    }
    const std::uint64_t top = in.below(5);
    const bool json = in.boolean();
    // This boolean is read only when JSON was not chosen, so JSON inputs use up one value fewer.
    const bool csv = !json && in.boolean();  // read after the tree: inputs made before CSV keep their meaning
    check_damaged_outputs(in, folders);      // read last, likewise

    // Stands in for the real platform: paths come from the fake disk and every root passes the
    // check.
    const vesk::cli::CliPlatform platform{
        .fs = fs,
        .path_from_arg = [](const std::string& a) { return vesk::path_from_text(a); },
        .check_root = [](const vesk::PlatformPath&) { return vesk::Result<void>{}; },
        .processors = 2,
    };
    // Uses both ways of giving a value, joined and separate. The root always begins with "r", so
    // it cannot be taken for an option.
    std::vector<std::string> args{"--threads=1", "--top", std::to_string(top), root};
    if (json) args.insert(args.begin(), "--json");
    if (csv) args.insert(args.begin(), "--csv");
    std::ostringstream out, err;
    const int rc = vesk::cli::run_cli(args, platform, out, err);
    CHECK(rc == vesk::cli::EXIT_SCANNED,
          "vesk-cli " << show_args(args) << " exited " << rc << ": " << err.str());
    const std::string text = out.str() + "";
    const std::string tree = "tree " + described + "; ";

    if (csv) {
        check_csv(text, root, folders, rel, tree);
        return;
    }
    if (!json) {
        std::size_t lines = 0;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            CHECK(end != std::string::npos, "the text report does not end with a line end: " << quoted(text));
            // The line is cut before its line end, which would itself count as a control
            // character.
            CHECK(!has_control_character(std::string_view(text).substr(start, end - start)) &&
                      vesk::sanitize_utf8(text.substr(start, end - start)) == text.substr(start, end - start),
                  "line " << lines << " of the text report holds a control character or ill-formed UTF-8: "
                          << quoted(text.substr(start, end - start)));
            // The first line names the root, the lines of the largest folders (after 8 lines) a folder
            // each: every path reads back as the exact path of a folder of the tree.
            const std::string_view line = std::string_view(text).substr(start, end - start);
            if (lines == 0 || lines >= 8) {
                // After "Folder" and its padding, and after the size and share columns.
                constexpr std::size_t FOLDER_AT = 12, LISTED_AT = 20;
                // The cut is limited to the line's length, because substr throws when it starts
                // past the end; a line that is too short then fails as an unknown folder.
                const auto path = vesk::testing::unescaped_bytes(
                    line.substr(std::min(line.size(), lines == 0 ? FOLDER_AT : LISTED_AT)));
                bool known = false;
                // A path that could not be read back is empty here, so the loop does not run and
                // known stays false.
                for (std::size_t f = 0; f < folders.size() && path; ++f)
                    known = known || *path == (f == 0 ? root : root + "/" + rel[f]);
                CHECK(known,
                      tree << "line " << lines << " of the text report names no folder: " << quoted(line));
            }
            ++lines, start = end + 1;
        }
        // The root is not among the listed folders, hence one less than the size.
        const std::uint64_t listed = std::min<std::uint64_t>(top, folders.size() - 1);
        CHECK(lines == 6 + (listed ? listed + 2 : 0),
              "the text report has " << lines << " lines for " << listed << " folders: " << quoted(text));
        return;
    }

    JsonParser parser(text);
    const auto doc = parser.parse_document();
    CHECK(doc.has_value(),
          "the JSON does not parse (" << parser.error << " at " << parser.where() << "): " << quoted(text));
    // Stricter than the parser: 1.0, 1e3 and -1 are JSON numbers but fail here, because from_chars
    // must read the whole text as an unsigned integer.
    const auto number = [&](const Json& o, std::string_view key) {
        const Json* v = o.get(key);
        CHECK(v && v->kind == Json::Kind::Number, "the JSON has no number " << key << ": " << quoted(text));
        std::uint64_t n = 0;
        const auto [p, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), n);
        CHECK(ec == std::errc{} && p == v->text.data() + v->text.size(),
              "the JSON's " << key << " is not a count");
        return n;
    };
    // Null both when the document is no object and when the member is missing, so one test below
    // covers the two.
    const Json* unreadable = doc->kind == Json::Kind::Object ? doc->get("unreadable_folders") : nullptr;
    CHECK(unreadable && unreadable->kind == Json::Kind::Array && unreadable->items.empty() &&
              number(*doc, "unreadable") == 0,
          "the JSON names unreadable folders in a tree without one: " << quoted(text));
    // Compared with the sanitized root, because JSON text cannot carry the raw ill-formed bytes
    // the root's name may hold.
    CHECK(doc->kind == Json::Kind::Object && doc->get("path") &&
              doc->get("path")->text == vesk::sanitize_utf8(root),
          "the JSON's root has no path " << quoted(vesk::sanitize_utf8(root)) << ": " << quoted(text));
    CHECK(number(*doc, "files") == total_files && number(*doc, "folders") == folders.size() - 1,
          tree << "the JSON counts " << number(*doc, "files") << " files and " << number(*doc, "folders")
               << " folders; the tree has " << total_files << " and " << folders.size() - 1);
    // Every folder object: its name back as well-formed text, its sizes, its children (in any order here;
    // their order is the tree's, checked with the tree's own tests).
    std::vector<std::pair<const Json*, std::size_t>> todo{{&*doc, 0}};
    // Each entry pairs a JSON object with the index of the folder it must describe, starting from
    // the document itself and the root.
    while (!todo.empty()) {
        // Copied, not referenced, because the pop on the next line destroys the entry.
        auto [o, f] = todo.back();
        todo.pop_back();
        const Folder& folder = folders[f];
        // The root object is known by its path, checked above, rather than by a name.
        if (f != 0) {
            const Json* name = o->get("name");
            CHECK(name && name->kind == Json::Kind::String && name->text == vesk::sanitize_utf8(folder.name),
                  "a folder object's name is " << quoted(name ? name->text : "(none)") << ", expected "
                                               << quoted(vesk::sanitize_utf8(folder.name)));
        }
        CHECK(number(*o, "own_size") == folder.own && number(*o, "file_count") == folder.files,
              "folder " << quoted(folder.name) << " has own_size " << number(*o, "own_size") << ", expected "
                        << folder.own);
        const Json* children = o->get("children");
        CHECK(children && children->kind == Json::Kind::Array &&
                  children->items.size() == folder.children.size(),
              "folder " << quoted(folder.name) << " lists the wrong number of children");
        // Starts from the folder's own bytes and adds the size each child states. Every child is
        // checked the same way on its own turn, so in the end the root's total rests on the own
        // sizes alone.
        std::uint64_t sum = number(*o, "own_size");
        for (const Json& c : children->items) {
            sum += number(c, "size");
            const Json* name = c.get("name");
            CHECK(name, "a child without a name");
            // Siblings keep different names after sanitizing thanks to their numbers, so at most
            // one index matches and each JSON child is queued once.
            bool found = false;
            for (std::size_t k : folder.children)
                if (vesk::sanitize_utf8(folders[k].name) == name->text)
                    todo.emplace_back(&c, k), found = true;
            CHECK(found,
                  "folder " << quoted(folder.name) << " lists an unknown child " << quoted(name->text));
        }
        CHECK(number(*o, "size") == sum, "folder " << quoted(folder.name) << " has size "
                                                   << number(*o, "size")
                                                   << ", its own bytes and children make " << sum);
    }
}

}  // namespace

// The entry point libFuzzer calls for each input. The first value read picks the command line or
// the outputs, and the rest drives that half. Values are taken in the order of the calls, so
// adding or moving a read changes what stored inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    if (in.boolean()) {
        check_args(in);
    } else {
        check_outputs(in);
    }
    return 0;
}
