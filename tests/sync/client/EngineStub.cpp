// Stands in for the sync engine until its branch is merged: lists and
// fetches what the server has, so the command's own paths can be run.
#include <fstream>
#include <iterator>

#include "sync/FolderLocalSide.h"
#include "sync/Sync.h"

namespace mirelan::sync {

SyncReport RunSync(RemoteStore& remote, LocalSide&, const std::string& stateDir, const Clock&)
{
    SyncReport report;
    std::string error;
    const auto listing = remote.List({}, &error);
    if (!listing) {
        report.error = error;
        return report;
    }
    std::vector<std::string> hrefs;
    for (const RemoteEntry& e : listing->changed) hrefs.push_back(e.href);
    const auto items = remote.Fetch(hrefs, &error);
    if (!items) {
        report.error = error;
        return report;
    }
    std::string mkdir = "mkdir -p '" + stateDir + "'";
    if (std::system(mkdir.c_str()) != 0) return report;
    std::ofstream(stateDir + "/state") << listing->token << "\n";
    report.ok = true;
    report.received = static_cast<int>(items->size());
    return report;
}

}  // namespace mirelan::sync
