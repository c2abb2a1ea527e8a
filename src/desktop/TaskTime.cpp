#include "desktop/TaskTime.h"

namespace mirelan::desktop {

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// An ASCII or full-width digit's value, or -1.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'０' && c <= u'９') return c - u'０';
    return -1;
}

// One or two digits off the front as a number; -1 for none. A third digit
// makes the whole run no hour or minute ("1234").
int TakeNumber(std::u16string_view& rest, size_t maxDigits)
{
    size_t n = 0;
    int value = 0;
    while (n < rest.size() && DigitValue(rest[n]) >= 0) {
        value = value * 10 + DigitValue(rest[n]);
        ++n;
        if (n > maxDigits) return -1;
    }
    if (n == 0) return -1;
    rest.remove_prefix(n);
    return value;
}

bool TakeWord(std::u16string_view& rest, std::u16string_view word)
{
    if (rest.substr(0, word.size()) != word) return false;
    rest.remove_prefix(word.size());
    return true;
}

bool TakeAny(std::u16string_view& rest, std::initializer_list<std::u16string_view> words)
{
    for (std::u16string_view word : words)
        if (TakeWord(rest, word)) return true;
    return false;
}

// "10:00" or "10時", "10時半", "10時15分", with 午前 or 午後 in front: the
// time, or nothing when the text does not start with one.
std::optional<TimeOfDay> TakeTime(std::u16string_view& rest)
{
    std::u16string_view r = rest;
    int half = -1;  // 0 for 午前, 1 for 午後
    if (TakeWord(r, u"午前")) half = 0;
    else if (TakeWord(r, u"午後")) half = 1;
    int hour = TakeNumber(r, 2);
    if (hour < 0) return std::nullopt;
    int minute = 0;
    if (TakeAny(r, {u":", u"："})) {
        // Minutes take exactly two digits, which keeps ratios such as "3:2"
        // out.
        std::u16string_view digits = r;
        minute = TakeNumber(r, 2);
        if (minute < 0 || digits.size() - r.size() != 2) return std::nullopt;
    } else if (TakeWord(r, u"時")) {
        if (TakeWord(r, u"半")) {
            minute = 30;
        } else {
            std::u16string_view m = r;
            const int value = TakeNumber(m, 2);
            if (value >= 0 && TakeWord(m, u"分")) {
                minute = value;
                r = m;
            }
        }
    } else {
        return std::nullopt;
    }
    if (half >= 0) {
        // 午前12時 is midnight and 午後12時 noon, as the clock reads them.
        if (hour > 12) return std::nullopt;
        hour = hour % 12 + half * 12;
    }
    if (hour > 23 || minute > 59) return std::nullopt;
    rest = r;
    return TimeOfDay {hour, minute};
}

}  // namespace

std::optional<TimeOfDay> TaskTimeOf(std::u16string_view text)
{
    std::u16string_view rest = text;
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    const std::optional<TimeOfDay> start = TakeTime(rest);
    if (!start) return std::nullopt;
    // A range: its mark, then an end time or nothing ("14時〜 打合せ").
    // "から" and "まで" end a word of their own, so "14時から打合せ" needs no
    // space.
    bool wordEnded = false;
    if (TakeAny(rest, {u"〜", u"～", u"~", u"-", u"－", u"–", u"から"})) {
        wordEnded = text.substr(text.size() - rest.size() - 2, 2) == u"から";
        std::u16string_view r = rest;
        if (TakeTime(r)) {
            rest = r;
            wordEnded = false;
        }
        if (TakeWord(rest, u"まで")) wordEnded = true;
    }
    if (!wordEnded && !rest.empty() && !IsSpace(rest.front())) return std::nullopt;
    return start;
}

}  // namespace mirelan::desktop
