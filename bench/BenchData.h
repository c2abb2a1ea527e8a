#pragma once

#include <string>
#include <string_view>

#include "platform/DataRoot.h"
#include "values/Date.h"

namespace mirelan::bench {

// A data root of its own in the temporary folder, removed with everything in
// it when the object goes.
class ScratchRoot {
public:
    ScratchRoot();
    ~ScratchRoot();
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::string& Dir() const { return m_dir; }
    const DataRoot& Root() const { return m_root; }

    // Writes bytes to a file under the root (slash-separated), making folders.
    void Write(std::string_view relative, std::string_view bytes) const;

private:
    std::string m_dir;
    DataRoot m_root;
};

// The largest list a file may hold: `count` records dated `dateField`, each a
// task of 99 double-byte characters and a remark of 19, as CP932 file bytes.
// Every task text differs, so nothing can be shared between them.
std::string FullListBytes(std::string_view dateField, int count = 30);

// As FullListBytes, every task done.
std::string FinishedListBytes(std::string_view dateField, int count);

// "20261213" for the date.
std::string DateField(const Date& date);

// Slash-separated relative name of the day file of the date under a root.
std::string DayFilePath(const Date& date);

// The date `days` days after (or before, when negative) the date.
Date AddDays(const Date& date, int days);

}  // namespace mirelan::bench
