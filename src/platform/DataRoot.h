#pragma once

#include <sys/stat.h>

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelan {

// The folder everything of the program lives under, and the one place that
// turns the program's own names ("TODO\todow.txt", "todo\todoini.txt",
// "\TODO\holiday.txt") into paths. Nothing else builds a path.
class DataRoot {
public:
    explicit DataRoot(std::string dir);
    // A copy shares no folder listings with the original.
    DataRoot(const DataRoot& other) : m_dir(other.m_dir) {}
    DataRoot& operator=(const DataRoot& other)
    {
        m_dir = other.m_dir;
        return *this;
    }

    const std::string& Dir() const { return m_dir; }

    // Backslash separates components, a leading backslash is ignored, and each
    // component takes the spelling of an existing entry that matches it without
    // regard to letter case; a component that matches nothing keeps the given
    // spelling. Names with "." or ".." components, slashes or NUL characters are
    // refused, so no name can lead outside the root.
    std::optional<std::string> Resolve(std::string_view name) const;

    // A name that does not exist as spelled sends Resolve through its folder
    // for another spelling. While a ListingScope lives, each folder is read
    // once and its names are kept, so a run of lookups of missing names (the
    // month grid tests 31 days) costs one pass over a folder of ten years of
    // day files instead of one pass per name. Only for stretches of code that
    // create, rename and remove nothing in those folders.
    //
    // A listing is also kept from one scope to the next (and serves lookups
    // outside a scope, each looking at the folder's times) while the folder's
    // modification time shows no change since it was read. It is kept only
    // when that time was already older than the clock the kernel stamps
    // files with when the read began, so a change made after the read always
    // shows as a newer time, however coarse the stamps are.
    struct FolderListing;
    using Listings = std::map<std::string, std::shared_ptr<FolderListing>>;  // by folder path

    class ListingScope {
    public:
        explicit ListingScope(const DataRoot& root);
        ~ListingScope();
        ListingScope(const ListingScope&) = delete;
        ListingScope& operator=(const ListingScope&) = delete;

    private:
        const DataRoot& m_root;
        Listings m_listings;
        Listings* m_outer;
        friend class DataRoot;
    };

    // The names in folder `dir` (a path, as Resolve gives it) that begin with
    // `prefix` ignoring ASCII case, "." and ".." never, in the listing's order,
    // from the listing kept of that folder while it still shows no change
    // since it was read; none when no such listing is kept. Entries of every
    // kind: the caller tells files from the rest.
    std::optional<std::vector<std::string>> KeptNamesStartingWith(const std::string& dir, std::string_view prefix) const;

    // Reads folder `dir` (a path, as Resolve gives it) into a listing. Touches
    // no root, so it may run on any thread: the window's start reads its data
    // folder this way while Qt is still setting up.
    static std::shared_ptr<FolderListing> ReadListing(const std::string& dir);
    // Every name of a listing, "." and ".." never, in the listing's order.
    static std::vector<std::string> NamesOf(const FolderListing& listing);
    // The folder as a listing saw it (after its read) and the kernel's coarse
    // file-time clock when the read began; false when the read failed.
    static bool TimesOf(const FolderListing& listing, struct stat* folder, timespec* began);

    // A listing that leaves out the names one can look for one at a time (a
    // day file spelled as the program writes it): given a prefix, the
    // candidates among them that may begin with it ignoring case, or none
    // when they are too many to look at one by one.
    using OmittedNames = std::optional<std::vector<std::string>> (*)(std::string_view prefix);
    // A listing of a folder made of `names`, all of its names but those
    // `omitted` covers, as `folder` (its state now) shows it: lookups look at
    // each omitted candidate itself, so they answer as a full read would. A
    // prefix whose candidates are too many is not answered from it. Only for
    // a folder whose times are sure to tell any change after `folder`.
    static std::shared_ptr<FolderListing> PartialListing(const std::vector<std::string>& names, const struct stat& folder,
                                                         OmittedNames omitted);
    // Keeps a listing read by ReadListing as if this root had read it: it
    // serves while the folder shows no change since the read, and not at all
    // when the read could not be sure of that (see above).
    void Keep(const std::string& dir, std::shared_ptr<FolderListing> listing) const;

private:
    std::optional<std::string> FindCaseless(const std::string& dir, const std::string& component) const;

    std::string m_dir;
    mutable Listings* m_listings = nullptr;
    mutable Listings m_kept;  // listings that outlive their scope
};

// --root DIR, else $MIRELAN_ROOT, else $XDG_DATA_HOME/mirelan, else
// ~/.local/share/mirelan. Empty values count as unset. Unlike XdgBaseDir, a
// relative $XDG_DATA_HOME is taken as it stands: a data folder found there
// by an earlier release must stay found.
std::string ChooseDataRootDir(const std::string& rootOption);

// A base folder of the desktop's folder standard, for what the program keeps
// outside the data folder ("XDG_CONFIG_HOME" with ".config", "XDG_STATE_HOME"
// with ".local/state", "XDG_CACHE_HOME" with ".cache"): the variable when it
// holds an absolute path, else `underHome` in the home folder ("/" when HOME
// is unset or empty).
std::string XdgBaseDir(const char* variable, const char* underHome);

// Whether the desktop session's bus is there already: named in the
// environment, or the user's bus socket in the runtime folder. Without
// either, a bus library would try to start one (through the X display),
// which is not ours to do.
bool SessionBusAnnounced();

// Creates the folder and its missing parents; false with a reason otherwise.
bool MakeDirectories(const std::string& path, std::string* error);

}  // namespace mirelan
