// One short run of the client against a real Radicale on 127.0.0.1 with a
// user and a password: what the scripted servers only imitate.
#include <gtest/gtest.h>

#include "RadicaleServer.h"
#include "sync/CalDavStore.h"

namespace mirelan::sync {
namespace {

// The text differs between calls only by uid and summary, since DTSTAMP is fixed. Both go in
// unescaped, so pass nothing that iCalendar would need escaped, such as a comma or a line break.
std::string Todo(const std::string& uid, const std::string& summary)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
           "\r\nDTSTAMP:20261214T000000Z\r\nSUMMARY:" + summary + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

TEST(CalDavRadicale, DiscoverWriteListFetchAndConditions)
{
    test::RadicaleServer server;
    ASSERT_TRUE(server.Started());
    CalDavAccount account;
    account.url = server.Url("/alice/");
    account.user = "alice";
    account.password = "s3cret-Pw";
    std::vector<TaskCollection> choices;
    std::string error;
    // The address of alice's home is not itself a task collection, so the answer is a list to
    // choose from, here with one entry.
    ASSERT_EQ(CalDavStore(account).Discover(&choices, &error), CalDavStore::Kind::Choices) << error;
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].url, server.Url("/alice/tasks/"));
    EXPECT_EQ(choices[0].name, "Tasks");

    account.url = choices[0].url;
    CalDavStore store(account);
    ASSERT_EQ(store.Discover(&choices, &error), CalDavStore::Kind::Tasks) << error;

    const std::string href = store.HrefFor("one@mirelan");
    const WriteOutcome made = store.Put(href, Todo("one@mirelan", "Milk"), "");
    ASSERT_EQ(made.status, WriteStatus::Done) << made.error;
    // An empty etag means the item must not exist yet, so the same call that just made it is now
    // refused.
    EXPECT_EQ(store.Put(href, Todo("one@mirelan", "Milk again"), "").status, WriteStatus::PreconditionFailed);

    auto all = store.List("", &error);
    ASSERT_TRUE(all) << error;
    EXPECT_TRUE(all->complete);
    ASSERT_EQ(all->changed.size(), 1u);
    EXPECT_EQ(all->changed[0].href, href);
    ASSERT_FALSE(all->token.empty());

    // A server may leave the etag out of its answer to a write. The listing was taken before the
    // next write, so either source names the first version.
    const std::string etag = made.etag.empty() ? all->changed[0].etag : made.etag;
    const WriteOutcome changed = store.Put(href, Todo("one@mirelan", "Milk and bread"), etag);
    ASSERT_EQ(changed.status, WriteStatus::Done) << changed.error;
    // The etag is now one version old. The refusal also keeps the item in place for the steps
    // below.
    EXPECT_EQ(store.Delete(href, etag).status, WriteStatus::PreconditionFailed);

    const int before = store.RequestCount();
    auto since = store.List(all->token, &error);
    ASSERT_TRUE(since) << error;
    // Asking with a token costs one request and brings only what changed since, here the second
    // write.
    EXPECT_EQ(store.RequestCount() - before, 1);
    EXPECT_FALSE(since->complete);
    ASSERT_EQ(since->changed.size(), 1u);
    auto items = store.Fetch({href}, &error);
    ASSERT_TRUE(items) << error;
    ASSERT_EQ(items->size(), 1u);
    EXPECT_NE(items->front().ics.find("SUMMARY:Milk and bread"), std::string::npos) << items->front().ics;

    // The fetched etag belongs to the current version, so this delete goes through.
    ASSERT_EQ(store.Delete(href, items->front().etag).status, WriteStatus::Done);
    auto removed = store.List(since->token, &error);
    ASSERT_TRUE(removed) << error;
    EXPECT_EQ(removed->removed, std::vector<std::string> {href});
    // A token the server never gave: the whole collection again.
    auto fresh = store.List("http://radicale.org/ns/sync/bogus", &error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_TRUE(fresh->complete);
    // Complete but empty, because the only item was deleted above.
    EXPECT_TRUE(fresh->changed.empty());

    account.password = "wrong";
    EXPECT_FALSE(CalDavStore(account).List("", &error));
    EXPECT_NE(error.find("refused the login of alice"), std::string::npos) << error;
}

}  // namespace
}  // namespace mirelan::sync
