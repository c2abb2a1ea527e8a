#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/TaskFile.h"
#include "support/TempRoot.h"
#include "values/TaskList.h"

namespace mirelan::test {

// One row of a list as the window shows it.
struct Task {
    bool done;
    std::u16string text;
    std::u16string remark;
};

// Saves the list at `path` (as the program names it, "TODO\\todov20261214.txt")
// exactly as the window saves what its rows show. For tests that link the core.
inline void SaveAsTheWindowDoes(const TempRoot& root, const std::string& path, const std::vector<Task>& tasks)
{
    TaskList list;
    for (size_t i = 0; i < tasks.size(); ++i) list.Store(static_cast<int>(i), tasks[i].done, tasks[i].text, tasks[i].remark);
    TextFiles files(root.Root());
    EnsureDataDirectory(root.Root());
    std::string error;
    ASSERT_TRUE(WriteTaskFile(files, path, list, &error)) << error;
}

}  // namespace mirelan::test
