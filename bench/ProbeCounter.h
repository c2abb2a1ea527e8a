#pragma once

#include <set>
#include <string>

namespace mirelan::bench {

// Counts what the program asks of the file system while it is switched on:
// the day files it looks at (by stat, lstat, open) and the folders it reads
// through. Works by wrapping those calls at link time (-Wl,--wrap), so it
// sees the program's own calls only, never Qt's.
struct ProbeCounter {
    bool on = false;
    std::set<std::string> dayFiles;  // distinct day file paths touched
    int folderReads = 0;             // opendir calls

    void Start()
    {
        dayFiles.clear();
        folderReads = 0;
        on = true;
    }
    void Stop() { on = false; }
};

ProbeCounter& Probes();

}  // namespace mirelan::bench
