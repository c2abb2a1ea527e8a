// The terminal's language choice and the filling in of its texts.

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "language/TerminalLanguage.h"

namespace {

using mirelan::Fill;
using mirelan::LocaleIsJapanese;
using mirelan::Tr;
using mirelan::UseTerminalLanguage;

// Sets LANG for one test and puts it back, with the language chosen anew.
class LangFor {
public:
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are cleared first; otherwise the
    // machine's own settings could decide the outcome.
    explicit LangFor(const char* lang)
    {
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        // When LANG was unset, m_saved stays empty, which the destructor tells apart from a LANG
        // set to "".
        if (const char* kept = std::getenv("LANG")) m_saved = kept;
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", lang, 1);
        UseTerminalLanguage();
    }
    ~LangFor()
    {
        if (m_saved) setenv("LANG", m_saved->c_str(), 1);
        else unsetenv("LANG");
        // Has to come after LANG is back in place, or the test's language would stay chosen for
        // whatever runs next.
        UseTerminalLanguage();
    }

private:
    std::optional<std::string> m_saved;
};

struct Message {
    std::string context, source, translation;
};

// Walks the file once, relying on its order: a context's name comes before its messages, and each
// source before its translation. The last name read is kept and given to every source that follows
// until another name appears.
std::vector<Message> TranslationFile()
{
    QFile file(QStringLiteral(MIRELAN_SOURCE_DIR "/translations/mirelan_ja.ts"));
    // An ASSERT cannot be used in a function that returns a value; the caller's check on the
    // number of messages stops the test instead.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<Message> messages;
    std::string context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText().toStdString();
        if (xml.name() == QLatin1String("source")) messages.push_back({context, xml.readElementText().toStdString(), {}});
        // Fills in the message pushed by the source just before it; back() would be undefined on
        // an empty vector. A child element inside the text makes readElementText raise an error,
        // which ends the loop and shows up in the hasError check below.
        if (xml.name() == QLatin1String("translation")) messages.back().translation = xml.readElementText().toStdString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

TEST(TerminalLanguage, FillPutsEachValueInOnceAndLeavesPercentSignsInValues)
{
    struct Case {
        const char* pattern;
        std::initializer_list<std::string> args;
        const char* expected;
    };
    // A value is never searched for placeholders again: "%1 has no task %2" with "%1" and "3"
    // gives "%1 has no task 3", not "3 has no task 3" or the like. A number beyond the values
    // given, such as %3 with one value, stays as written, and so does a percent sign with no
    // number after it.
    const Case cases[] = {
        {"removed: %1", {"100%2 done"}, "removed: 100%2 done"},
        {"%1 has no task %2", {"%1", "3"}, "%1 has no task 3"},
        {"%2の競合コピー %1", {"\"a\"", "Ｂ面"}, "Ｂ面の競合コピー \"a\""},
        {"50% off %1 and %3", {"x"}, "50% off x and %3"},
        {"ends with %", {}, "ends with %"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fill(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(TerminalLanguage, JapaneseTextsAreThoseOfTheTranslationFile)
{
    const std::vector<Message> messages = TranslationFile();
    // Without a floor, a file that read as empty would let the loop below pass with nothing
    // compared.
    ASSERT_GT(messages.size(), 100u);
    {
        const LangFor ja("ja_JP.UTF-8");
        // Written out: a placeholder, and the entities the file spells them with.
        EXPECT_EQ(Tr("Terminal", "cannot load the window (%1)"), "ウィンドウを読み込めません（%1）");
        EXPECT_EQ(Tr("Terminal", "cannot write \"%1\": %2"), "「%1」に書き込めません: %2");
        EXPECT_EQ(Tr("Help", "with --setup: the certificates of the server's own authority (PEM)"),
                  "--setup のとき、サーバー独自の認証局の証明書（PEM）");
        // Ties Tr to the file message by message, so a translation edited in only one of the two
        // places fails here with its English text.
        for (const Message& m : messages) EXPECT_EQ(Tr(m.context.c_str(), m.source.c_str()), m.translation) << m.source;
        // Not in the file, or in another context: the English text.
        EXPECT_EQ(Tr("Terminal", "no such text %1"), "no such text %1");
        // The same English text is translated under "Terminal" above, which shows that the context
        // is part of the key.
        EXPECT_EQ(Tr("Help", "cannot load the window (%1)"), "cannot load the window (%1)");
    }
    for (const char* lang : {"C.UTF-8", "en_US.UTF-8"}) {
        const LangFor other(lang);
        EXPECT_EQ(Tr("Terminal", "cannot load the window (%1)"), "cannot load the window (%1)") << lang;
    }
}

TEST(TerminalLanguage, OnlyAJapaneseLanguageCodeCounts)
{
    const char* kept = std::getenv("LANG");
    // Kept as a copy, since the loop overwrites LANG many times before it is put back.
    const std::optional<std::string> saved = kept ? std::optional<std::string>(kept) : std::nullopt;
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    struct Case {
        const char* lang;
        bool japanese;
    };
    // The code has to end after "ja", at the end of the string or at a separator: "jam_JM" starts
    // with the same two letters but is another language.
    const Case cases[] = {
        {"ja_JP.UTF-8", true}, {"ja", true}, {"ja.UTF-8", true}, {"ja_JP@cjknarrow", true},
        {"jam_JM", false},     {"C.UTF-8", false}, {"en_US.UTF-8", false}, {"", false},
    };
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        // No UseTerminalLanguage call comes between the rows, so LocaleIsJapanese must look at the
        // environment on each call.
        EXPECT_EQ(LocaleIsJapanese(), c.japanese) << c.lang;
    }
    if (saved) setenv("LANG", saved->c_str(), 1);
    else unsetenv("LANG");
}

}  // namespace
