#include <gtest/gtest.h>

#include <string>

#include "platform/FolderKey.h"
#include "support/TempRoot.h"

using namespace mirelan;

// The keys of the sync's account and state on disk are these hashes: a
// wrong digest would orphan them.
TEST(FolderKey, Sha256KnownDigests)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(Sha256Hex(text), digest) << text;
}

TEST(FolderKey, SpellingsOfOneFolderShareAKey)
{
    const std::pair<const char*, const char*> clean[] = {
        {"/a//b/./c/", "/a/b/c"}, {"/a/b/../c", "/a/c"}, {"/../a", "/a"}, {"/", "/"}, {"a/../..", ".."}, {"./", "."},
    };
    for (const auto& [path, want] : clean) EXPECT_EQ(CleanPath(path), want) << path;

    mirelan::test::TempRoot tmp;
    tmp.MakeDir("TODO");
    EXPECT_EQ(FolderKey(tmp.Dir() + "/TODO/.."), FolderKey(tmp.Dir()));
    EXPECT_NE(FolderKey(tmp.Path("TODO")), FolderKey(tmp.Dir()));
    // A folder not there yet is keyed by its cleaned path.
    EXPECT_EQ(FolderKey("/no/such//folder/./x/.."), Sha256Hex("/no/such/folder").substr(0, 32));
}
