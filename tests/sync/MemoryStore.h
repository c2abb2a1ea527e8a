#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "sync/RemoteStore.h"

namespace mirelan::test {

// Thrown from a kill point: the sync stops there as a killed process would,
// leaving behind only what it had already written.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed") {}
};

// A collection held in memory, as a CalDAV server keeps it: ETags change with
// every write, writes are conditional, and a sync token names a point in the
// collection's history. Tests change it directly as another device would, and
// can make it answer a write with a 412 or a failure.
class MemoryStore final : public sync::RemoteStore {
public:
    struct Item {
        std::string etag;
        std::string ics;
    };
    std::map<std::string, Item> items;  // by href
    bool offersToken = true;
    int calls = 0;  // requests the sync made
    // Called before each request with its kind ("list", "fetch", "put",
    // "delete") and href; may change the store or throw.
    std::function<void(const std::string& kind, const std::string& href)> beforeCall;
    // Called after each request that changed the store.
    std::function<void(const std::string& kind, const std::string& href)> afterWrite;
    std::string failWrites;  // when set, every write fails with this text
    std::string failReads;   // when set, every listing and fetch fails with this text
    // A collection's last-modified time, as some servers give it: moved to
    // `clock` (the server's, in seconds) by every change unless `markFrozen`.
    bool offersMark = false;
    bool markFrozen = false;
    long long clock = 1'800'000'000;
    long long markMovedAt = 1'800'000'000;

    // Another device's writes: no condition, a new ETag.
    void Set(const std::string& href, const std::string& ics)
    {
        items[href] = Item {NextEtag(), ics};
        m_history.push_back(href);
        if (!markFrozen) markMovedAt = clock;
    }
    void Remove(const std::string& href)
    {
        items.erase(href);
        m_history.push_back(href);
        if (!markFrozen) markMovedAt = clock;
    }

    sync::CollectionMark Mark(std::string* error) override
    {
        if (!offersMark) return {};
        Call("mark", "");
        if (!failReads.empty()) {
            *error = failReads;
            return {sync::CollectionMark::Kind::Failed, {}, -1, -1};
        }
        return {sync::CollectionMark::Kind::Given, HttpDate(markMovedAt), markMovedAt, clock};
    }
    static std::string HttpDate(long long seconds)
    {
        static const char* const days[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm tm {};
        gmtime_r(&t, &tm);
        char text[32];
        std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[(seconds / 86400) % 7], tm.tm_mday,
                      months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
        return text;
    }

    std::optional<sync::RemoteListing> List(const std::string& token, std::string* error) override
    {
        Call("list", "");
        if (!failReads.empty()) return Refuse(error);
        sync::RemoteListing listing;
        listing.token = offersToken ? std::to_string(m_history.size()) : std::string();
        size_t from = 0;
        if (offersToken && !token.empty()) {
            from = std::stoul(token);
            listing.complete = false;
        }
        if (listing.complete) {
            for (const auto& [href, item] : items) listing.changed.push_back({href, item.etag});
            return listing;
        }
        std::map<std::string, bool> seen;
        for (size_t i = from; i < m_history.size(); ++i) seen[m_history[i]] = true;
        for (const auto& [href, _] : seen) {
            const auto it = items.find(href);
            if (it == items.end()) listing.removed.push_back(href);
            else listing.changed.push_back({href, it->second.etag});
        }
        return listing;
    }

    std::optional<std::vector<sync::RemoteItem>> Fetch(const std::vector<std::string>& hrefs, std::string* error) override
    {
        Call("fetch", "");
        if (!failReads.empty()) return Refuse(error);
        std::vector<sync::RemoteItem> out;
        for (const std::string& href : hrefs) {
            const auto it = items.find(href);
            if (it != items.end()) out.push_back({href, it->second.etag, it->second.ics});
        }
        return out;
    }

    sync::WriteOutcome Put(const std::string& href, const std::string& ics, const std::string& ifMatch) override
    {
        Call("put", href);
        if (!failWrites.empty()) return {sync::WriteStatus::Failed, {}, failWrites};
        const auto it = items.find(href);
        if (ifMatch.empty() ? it != items.end() : (it == items.end() || it->second.etag != ifMatch))
            return {it == items.end() && !ifMatch.empty() ? sync::WriteStatus::NotFound : sync::WriteStatus::PreconditionFailed, {}, {}};
        Set(href, ics);
        if (afterWrite) afterWrite("put", href);
        return {sync::WriteStatus::Done, items[href].etag, {}};
    }

    sync::WriteOutcome Delete(const std::string& href, const std::string& ifMatch) override
    {
        Call("delete", href);
        if (!failWrites.empty()) return {sync::WriteStatus::Failed, {}, failWrites};
        const auto it = items.find(href);
        if (it == items.end()) return {sync::WriteStatus::NotFound, {}, {}};
        if (it->second.etag != ifMatch) return {sync::WriteStatus::PreconditionFailed, {}, {}};
        Remove(href);
        if (afterWrite) afterWrite("delete", href);
        return {sync::WriteStatus::Done, {}, {}};
    }

    std::string HrefFor(const std::string& uid) const override { return "/tasks/" + uid + ".ics"; }
    std::string Describe() const override { return "http://127.0.0.1/tasks/"; }

private:
    std::nullopt_t Refuse(std::string* error)
    {
        *error = failReads;
        return std::nullopt;
    }
    void Call(const std::string& kind, const std::string& href)
    {
        ++calls;
        if (beforeCall) beforeCall(kind, href);
    }
    std::string NextEtag() { return "\"" + std::to_string(++m_etags) + "\""; }

    std::vector<std::string> m_history;  // hrefs in the order they changed
    int m_etags = 0;
};

}  // namespace mirelan::test
