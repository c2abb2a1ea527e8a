/*
 * Converts between the server's UTF-8 and the lists' UTF-16, trims server text to what a row can
 * show, and reads HTTP dates. Both converters work one code point at a time and put kReplacement
 * where the input is malformed, so they report no error. The row functions start from FromUtf8,
 * which means broken bytes reach the fitting step as U+FFFD.
 */
#include "sync/SyncText.h"

#include "platform/CodePageFit.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan::sync {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c)
{
    // Above U+FFFF a code takes two units. U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D
    // give D83D, its lower ten 0x200 give DE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

// Expects a code up to U+10FFFF that is no surrogate, which ToUtf8 sees to. U+20AC takes the third
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u16string Shown(std::string_view utf8, int maxChars)
{
    // The cut comes last, so that maxChars counts the characters that remain after fitting.
    return CutText(FitToCp932(OneLineField(FromUtf8(utf8))).text, maxChars);
}

}  // namespace

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int more = 0;
        char32_t c = 0;
        // The smallest code that needs a sequence of this length. C0 80 decodes to 0, which is
        // below 0x80, so it is taken as overlong.
        char32_t least = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3, c = b & 0x07, least = 0x10000;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Stops at the first byte that continues nothing, and that byte is then read afresh: E2 82
        // 41 gives one U+FFFD and then "A".
        for (; more > 0 && j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80; ++j, --more)
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        // A cut or overlong sequence, a surrogate or a code past U+10FFFF
        // gives one replacement for the bytes taken.
        if (more > 0 || c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
        AppendUtf16(out, c);
        i = j;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The reverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // low half is then skipped, or it would be taken for a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string ShownText(std::string_view utf8)
{
    std::u16string text = Shown(utf8, kMaxTaskChars);
    return text.empty() ? u"?" : text;
}

// Unlike a text, a remark may end up empty.
std::u16string ShownRemark(std::string_view utf8) { return Shown(utf8, kMaxRemarkChars); }

long long ParseHttpDate(std::string_view text)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT", letter for letter: the two older
    // forms HTTP still allows are not worth the guesswork of reading them.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT" || text[7] != ' ' ||
        text[11] != ' ' || text[16] != ' ' || text[19] != ':' || text[22] != ':')
        return -1;
    const auto number = [&](size_t at, size_t width, int& value) {
        value = 0;
        for (size_t i = at; i < at + width; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    while (month < 12 && kMonths[month] != text.substr(8, 3)) ++month;
    int day, year, hour, minute, second;
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    // The weekday is not compared with the date.
    if (month == 12 || !number(5, 2, day) || !number(12, 4, year) || !number(17, 2, hour) || !number(20, 2, minute) ||
        !number(23, 2, second) || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return -1;
    // Days since 1970-01-01 of the civil date, without the time zone's help.
    const int y = year - (month < 2 ? 1 : 0);
    // Rounds down for negative years too: January of year 0 gives y = -1, era -1 and yearOfEra
    // 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int m = month + 1;
    // Years are counted from March, so the leap day falls at the end and month lengths follow one
    // formula. 6 November gives (153 * 8 + 2) / 5 + 5 = 250.
    const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146097 days, and 719468 days lie between 1 March of year 0 and
    // 1970-01-01. For 6 November 1994: 4 * 146097 + 144155 - 719468 = 9075.
    const long long days = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace mirelan::sync
