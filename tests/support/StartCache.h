#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/DataRoot.h"
#include "storage/StartNamesCache.h"

namespace mirelan::test {

// Writes the start's cache of the data folder of root folder `rootDir` as a
// start a minute after the folder's last change would have (the folder's
// times then old enough to be trusted), less the names `dropped` leaves out.
// Into $XDG_CACHE_HOME as it is now. False when the folder cannot be read.
inline bool WriteStartCache(const std::string& rootDir, const std::function<bool(const std::string&)>& dropped = {})
{
    const std::string dir = rootDir + "/TODO";
    StartNames names;
    names.dir = dir;
    if (::stat(dir.c_str(), &names.folder) != 0) return false;
    names.began.tv_sec = std::max(names.folder.st_ctim.tv_sec, names.folder.st_mtim.tv_sec) + 60;
    for (const std::string& name : DataRoot::NamesOf(*DataRoot::ReadListing(dir)))
        if (!IsPlainDayFileName(name) && !(dropped && dropped(name))) names.names.push_back(name);
    std::sort(names.names.begin(), names.names.end());
    WriteStartNames(StartNamesPath(rootDir), names);
    return true;
}

}  // namespace mirelan::test
