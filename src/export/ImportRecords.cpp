/*
 * Holds what the import readers share: choosing a format by its name or by the look of the bytes,
 * checking that bytes are UTF-8, and testing and printing days. Recognition goes from the surest
 * sign to the weakest, an opening keyword, then a bracket, then marks inside the lines, and gives
 * no format rather than a guess. The functions keep no state and can be called in any order.
 */
#include "export/ImportRecords.h"

#include <cctype>
#include <cstdio>

#include "calendar/DateMath.h"

namespace mirelan::exchange {

namespace {

// `start` must be given in capitals, since only the text's characters are raised before the
// comparison.
bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != start[i]) return false;
    return true;
}

bool IsDigits(std::string_view text, size_t at, size_t count)
{
    // The length is tested first, so callers may ask about a place near the end of a short text
    // and get false.
    if (at + count > text.size()) return false;
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// YYYY-MM-DD at `at`.
bool IsIsoDateAt(std::string_view text, size_t at)
{
    // Checked from left to right: the length test for all ten characters comes before the
    // separators are indexed.
    return IsDigits(text, at, 4) && at + 10 <= text.size() && text[at + 4] == '-' && IsDigits(text, at + 5, 2) &&
           text[at + 7] == '-' && IsDigits(text, at + 8, 2);
}

// A mark that only a todo.txt line carries: the done marker with its date, a
// priority, a leading date, a project, a context or a due or threshold date.
bool HasTodoTxtMark(std::string_view line)
{
    // "x " alone is not enough, as ordinary prose can start that way; the date after it is
    // required.
    if (line.starts_with("x ") && IsIsoDateAt(line, 2)) return true;
    if (line.size() >= 4 && line[0] == '(' && line[1] >= 'A' && line[1] <= 'Z' && line[2] == ')' && line[3] == ' ')
        return true;
    if (IsIsoDateAt(line, 0) && line.size() > 10 && line[10] == ' ') return true;
    for (size_t at = 0; at < line.size(); ++at) {
        // Only the start of a word counts, so the '@' inside "me@home" is no context, while "call
        // @home" has one.
        if (at > 0 && line[at - 1] != ' ') continue;
        const std::string_view word = line.substr(at);
        if ((word.starts_with('+') || word.starts_with('@')) && word.size() > 1 && word[1] != ' ') return true;
        if (word.starts_with("due:") && IsIsoDateAt(word, 4)) return true;
        if (word.starts_with("t:") && IsIsoDateAt(word, 2)) return true;
    }
    return false;
}

}  // namespace

// The match is exact and in small letters: "ICS" gives none.
std::optional<Format> FormatNamed(std::string_view name)
{
    if (name == "ics") return Format::Ics;
    if (name == "todotxt") return Format::TodoTxt;
    if (name == "taskwarrior") return Format::Taskwarrior;
    return std::nullopt;
}

std::optional<Format> RecogniseFormat(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // A null byte rules out plain text, as with UTF-16, where ASCII letters carry zero bytes.
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    size_t first = 0;
    while (first < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[first]))) ++first;
    const std::string_view start = bytes.substr(first);
    if (StartsWithNoCase(start, "BEGIN:VCALENDAR")) return Format::Ics;
    // One character is enough here; whether the rest is valid JSON is left to the reader.
    if (start.starts_with('[') || start.starts_with('{')) return Format::Taskwarrior;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (HasTodoTxtMark(line)) return Format::TodoTxt;
        // The first marked line settles it. A last line without a line break ends at bytes.size(),
        // so pos passes the end and the loop stops.
        pos = end + 1;
    }
    return std::nullopt;
}

int FirstBadUtf8Line(std::string_view bytes)
{
    int line = 1;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\n') ++line;
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        // `c` gathers the code point and `least` is the smallest one that needs this many bytes.
        // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which is accepted; C0 80 gives 0, below
        // 0x80, and is refused as overlong.
        char32_t c = 0, least = 0;
        if ((b & 0xE0) == 0xC0)
            more = 1, c = b & 0x1F, least = 0x80;
        else if ((b & 0xF0) == 0xE0)
            more = 2, c = b & 0x0F, least = 0x800;
        else if ((b & 0xF8) == 0xF0)
            more = 3, c = b & 0x07, least = 0x10000;
        else
            return line;
        // A character cut off by the end of the bytes is bad; this also keeps the loop below
        // inside the view.
        if (i + static_cast<size_t>(more) >= bytes.size()) return line;
        for (int k = 1; k <= more; ++k) {
            const auto n = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) return line;
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and codes past U+10FFFF are no UTF-8 either.
        if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return line;
        i += static_cast<size_t>(more) + 1;
    }
    return 0;
}

std::string IsoDay(const Date& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// The year is tested first because day file names hold four digits; IsValidDate then refuses days
// such as 30 February.
bool IsKeptDay(const Date& date) { return date.year >= 1000 && date.year <= 9999 && IsValidDate(date); }

}  // namespace mirelan::exchange
