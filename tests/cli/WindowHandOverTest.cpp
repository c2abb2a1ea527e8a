// What the window reads from its socket: a request as the command sent it,
// and nothing but a writing command line.

#include <gtest/gtest.h>

#include "cli/WindowHandOver.h"

using namespace mirelan::cli;

TEST(WindowHandOver, TheWindowReadsBackTheRequestAndRefusesAnyOther)
{
    HandedCommand sent;
    sent.request.command = "edit";
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // there. The empty last operand must also survive the trip.
    sent.request.operands = {"2026-12-13", "3", std::string("text\twith\nodd\0bytes", 18), ""};
    sent.request.operandsBeforeEnd = 2;
    // Given but empty, while "to" is left unset: the decoder has to return "" for the one and
    // nullopt for the other.
    sent.request.remark = "";
    sent.request.sideB = true;
    sent.request.until = "2027-01-01";
    sent.japanese = true;
    sent.input = std::string("\0\xff", 2);
    const std::string bytes = EncodeHandedCommand(sent);
    HandedCommand got;
    ASSERT_TRUE(DecodeHandedCommand(bytes, &got));
    EXPECT_EQ(got.request.command, "edit");
    EXPECT_EQ(got.request.operands, sent.request.operands);
    EXPECT_EQ(got.request.operandsBeforeEnd, std::optional<size_t>(2));
    EXPECT_EQ(got.request.remark, std::optional<std::string>(""));
    EXPECT_EQ(got.request.to, std::nullopt);
    EXPECT_TRUE(got.request.sideB);
    EXPECT_EQ(got.request.until, std::optional<std::string>("2027-01-01"));
    EXPECT_TRUE(got.japanese);
    EXPECT_EQ(got.input, sent.input);

    // Encodes a request that is well formed in itself, so a refusal below can only come from what
    // it asks for, not from damaged bytes.
    auto as = [&](const char* command, std::vector<std::string> operands, bool dryRun = false) {
        HandedCommand c;
        c.request.command = command;
        c.request.operands = std::move(operands);
        c.request.dryRun = dryRun;
        return EncodeHandedCommand(c);
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first four bytes are a big-endian length, 0x11 = 17, which is the length of
    // "mirelan-command 1"; 4 + 17 = 21. The row with another version swaps exactly this prefix, so
    // only the digit differs.
    ASSERT_EQ(bytes.substr(0, 21), std::string("\0\0\0\x11mirelan-command 1", 21));
    const Case refused[] = {
        {"empty", ""},
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"with bytes after it", bytes + "x"},
        {"another version", std::string("\0\0\0\x11mirelan-command 9", 21) + bytes.substr(21)},
        {"a reading command", as("list", {})},
        {"an export, which writes where it is told", as("export", {})},
        {"a dry run", as("import", {"-"}, true)},
        {"the list of changes", [&] {
             // Undo would otherwise be a writing command; the list flag alone makes this a request
             // to refuse.
             HandedCommand c;
             c.request.command = "undo";
             c.request.list = true;
             return EncodeHandedCommand(c);
         }()},
        {"a sync set-up", [&] {
             HandedCommand c;
             c.request.command = "sync";
             c.request.setup = "https://example.org/";
             return EncodeHandedCommand(c);
         }()},
        {"an unknown command", as("format-disk", {})},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeHandedCommand(c.bytes, &got));
    }
    // Tries every shorter prefix, from no bytes up to one byte short, so that a cut inside any
    // length or field is refused and not read past the end.
    for (int cut = 0; cut < static_cast<int>(bytes.size()); ++cut) EXPECT_FALSE(DecodeHandedCommand(bytes.substr(0, static_cast<size_t>(cut)), &got));
}
