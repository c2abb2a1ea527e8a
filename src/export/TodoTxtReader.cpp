// todo.txt: one task a line. "x " marks a done one, followed by its completion
// date; "(A) " is an open one's priority; a date at the front is when it was
// made. due:YYYY-MM-DD puts it on that day, t:YYYY-MM-DD (the day it may be
// started) when there is no due day; with neither it goes to Side B.

#include <string>
#include <vector>

#include "export/ImportRecords.h"
#include "language/TerminalLanguage.h"

namespace mirelan::exchange {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "2026-12-14" and nothing else.
std::optional<Date> IsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(text[i])) return std::nullopt;
    auto number = [&](size_t at, size_t n) { return std::stoi(std::string(text.substr(at, n))); };
    return Date {number(0, 4), number(5, 2), number(8, 2)};
}

// "due:..." or "t:..." whose value is made of digits and dashes: meant as a
// date, so one that is none (2026-02-30, 0999-01-01, 10000-01-01) is an error
// rather than text.
bool MeantAsDate(std::string_view value)
{
    if (value.empty() || !IsDigit(value.front())) return false;
    for (char c : value)
        if (!IsDigit(c) && c != '-') return false;
    return true;
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > pos) words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

}  // namespace

ImportRead ReadTodoTxt(std::string_view bytes, const std::string& name)
{
    ImportRead read;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    int lineNumber = 0;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;

        ImportedTask task;
        size_t at = 0;
        std::string priority;
        if (words[0] == "x") {
            task.done = true;
            ++at;
            // The completion date, then the creation date.
            for (int dates = 0; dates < 2 && at < words.size() && IsoDate(words[at]); ++dates) ++at;
        } else {
            if (words[0].size() == 3 && words[0][0] == '(' && words[0][1] >= 'A' && words[0][1] <= 'Z' && words[0][2] == ')') {
                // Kept in front of the text: the lists have no priority of
                // their own, and it is what the user sorted by.
                priority = words[0];
                ++at;
            }
            if (at < words.size() && IsoDate(words[at])) ++at;
        }
        std::optional<Date> due, threshold;
        std::string text = priority;
        for (; at < words.size(); ++at) {
            const std::string_view word = words[at];
            std::optional<Date>* into = word.starts_with("due:") ? &due : word.starts_with("t:") ? &threshold : nullptr;
            if (into) {
                const std::string_view value = word.substr(word.find(':') + 1);
                if (MeantAsDate(value)) {
                    const std::optional<Date> date = IsoDate(value);
                    if (!date || !IsKeptDay(*date)) {
                        read.error = Fill(Tr("Terminal", "%1, line %2: \"%3\" is no day from 1000-01-01 to 9999-12-31; nothing was imported"),
                                          {name, std::to_string(lineNumber), std::string(word)});
                        return read;
                    }
                    *into = date;
                    continue;
                }
            }
            if (!text.empty()) text += ' ';
            text += word;
        }
        task.day = due ? due : threshold;
        task.text = std::move(text);
        read.tasks.push_back(std::move(task));
    }
    return read;
}

}  // namespace mirelan::exchange
