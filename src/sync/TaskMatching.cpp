#include "sync/TaskMatching.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace mirelan::sync {

namespace {

// Pairs each unpaired agreed form with the first unpaired current task of the
// same key, in order.
template <typename Key>
void PairBy(const std::vector<TaskForm>& agreed, const std::vector<TaskForm>& current, std::vector<int>& result,
            std::vector<bool>& used, const std::function<Key(const TaskForm&)>& key,
            const std::function<bool(const TaskForm&, const TaskForm&)>& also = nullptr)
{
    std::map<Key, std::vector<int>> free;
    for (int i = static_cast<int>(current.size()) - 1; i >= 0; --i) {
        if (!used[static_cast<size_t>(i)]) free[key(current[static_cast<size_t>(i)])].push_back(i);
    }
    for (size_t a = 0; a < agreed.size(); ++a) {
        if (result[a] >= 0) continue;
        auto found = free.find(key(agreed[a]));
        if (found == free.end()) continue;
        std::vector<int>& candidates = found->second;
        for (size_t k = candidates.size(); k-- > 0;) {
            const int c = candidates[k];
            if (used[static_cast<size_t>(c)]) continue;
            if (also && !also(agreed[a], current[static_cast<size_t>(c)])) continue;
            result[a] = c;
            used[static_cast<size_t>(c)] = true;
            break;
        }
    }
}

// Whether two texts say they are one task, edited: twice the characters they
// share in order (their longest common subsequence) are at least half of
// both together. "Buy milk" and "Buy milk and eggs" are; "Water plants" and
// "牛乳を買う" are not.
bool AlikeTexts(const std::u16string& a, const std::u16string& b)
{
    if (a.empty() || b.empty()) return false;
    std::vector<size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (const char16_t ca : a) {
        for (size_t j = 0; j < b.size(); ++j) next[j + 1] = ca == b[j] ? row[j] + 1 : std::max(next[j], row[j + 1]);
        std::swap(row, next);
    }
    return 4 * row[b.size()] >= a.size() + b.size();
}

}  // namespace

std::vector<int> MatchTasks(const std::vector<TaskForm>& agreed, const std::vector<TaskForm>& current)
{
    std::vector<int> result(agreed.size(), -1);
    std::vector<bool> used(current.size(), false);
    using Whole = std::tuple<std::string, std::u16string, std::u16string, bool>;
    using Placed = std::pair<std::string, std::u16string>;
    using Words = std::pair<std::u16string, std::u16string>;

    PairBy<Whole>(agreed, current, result, used,
                  [](const TaskForm& f) { return Whole {f.list, f.text, f.remark, f.done}; });
    PairBy<Placed>(agreed, current, result, used, [](const TaskForm& f) { return Placed {f.list, f.text}; });
    // A carry moves open tasks, so a mark kept is the better sign; a move of
    // a done task comes next. Both only to another list: the task is gone
    // from its own, or rule 1 or 2 would have found it there.
    const auto elsewhere = [](const TaskForm& a, const TaskForm& c) { return a.list != c.list; };
    PairBy<Whole>(agreed, current, result, used,
                  [](const TaskForm& f) { return Whole {std::string(), f.text, f.remark, f.done}; }, elsewhere);
    PairBy<Words>(agreed, current, result, used, [](const TaskForm& f) { return Words {f.text, f.remark}; }, elsewhere);
    // Carried and then ticked or given a remark before the next sync.
    PairBy<std::u16string>(agreed, current, result, used, [](const TaskForm& f) { return f.text; }, elsewhere);

    // Rule 4: a list with exactly one agreed task left and one new task.
    std::map<std::string, std::vector<int>> goneIn, newIn;
    for (size_t a = 0; a < agreed.size(); ++a) {
        if (result[a] < 0) goneIn[agreed[a].list].push_back(static_cast<int>(a));
    }
    for (size_t c = 0; c < current.size(); ++c) {
        if (!used[c]) newIn[current[c].list].push_back(static_cast<int>(c));
    }
    for (const auto& [list, gone] : goneIn) {
        auto added = newIn.find(list);
        if (gone.size() == 1 && added != newIn.end() && added->second.size() == 1) {
            result[static_cast<size_t>(gone[0])] = added->second[0];
            used[static_cast<size_t>(added->second[0])] = true;
        }
    }
    // Rule 5: exactly one agreed task gone and one new task in all the lists
    // looked at: edited and carried (or moved) before the next sync. Taken as
    // delete and add, the other devices would lose what they keep with it.
    // Only when the texts say it is the same task: a task removed from one
    // list and an unrelated one added to another are two changes, and the
    // new one must not take over the old one's rule, categories and alarm.
    int goneIndex = -1, newIndex = -1, goneCount = 0, newCount = 0;
    for (size_t a = 0; a < agreed.size(); ++a) {
        if (result[a] < 0) goneIndex = static_cast<int>(a), ++goneCount;
    }
    for (size_t c = 0; c < current.size(); ++c) {
        if (!used[c]) newIndex = static_cast<int>(c), ++newCount;
    }
    if (goneCount == 1 && newCount == 1 &&
        AlikeTexts(agreed[static_cast<size_t>(goneIndex)].text, current[static_cast<size_t>(newIndex)].text))
        result[static_cast<size_t>(goneIndex)] = newIndex;
    return result;
}

}  // namespace mirelan::sync
