/*
 * Feeds sample UTF-16 strings to FitToCp932 and checks both the rewritten text and the list of
 * characters it dropped. The fitted text then goes through the encoder and decoder and must come
 * back equal, so a replacement that CP932 cannot store fails here too.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/CodePageFit.h"

using namespace mirelan;

TEST(CodePageFit, TextBecomesWhatTheFileWillHold)
{
    struct Case {
        const char* name;
        std::u16string in;
        std::u16string out;
        // Whole code points in the order met, not UTF-16 units: the pair for 𠮷 gives one entry,
        // 0x20BB7, while an unpaired half is listed by its own value, such as 0xD800.
        std::vector<char32_t> refused;
    };
    const Case cases[] = {
        {"kept as it is", u"企画書① ㈱ abc ～ ＼", u"企画書① ㈱ abc ～ ＼", {}},
        {"look-alikes", u"〜−‖¢¬—", u"～－∥￠￢―", {}},
        {"yen sign is the backslash byte", u"¥100", u"\\100", {}},
        {"outside the basic plane, accents, Hangul", u"𠮷野家😀 Café 한글", u"野家 Caf ", {0x20BB7, 0x1F600, 0xE9, 0xD55C, 0xAE00}},
        {"a lone surrogate of either half", std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), u"ab", {0xD800, 0xDC00}},
        {"a question mark stays", u"why?", u"why?", {}},
        {"an undecodable byte's U+FFFD is the \"?\" it is saved as", u"a\uFFFDb", u"a?b", {}},
        {"empty", u"", u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cp932Fit fit = FitToCp932(c.in);
        EXPECT_EQ(fit.text, c.out);
        EXPECT_EQ(fit.refused, c.refused);
        // The point of it all: the fitted text comes back from the file unchanged.
        EXPECT_EQ(DecodeCp932(EncodeCp932(fit.text)), fit.text);
    }
}
