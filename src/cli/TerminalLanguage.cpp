#include "cli/TerminalLanguage.h"

#include <QString>
#include <QTranslator>

#include <cstdlib>
#include <cstring>
#include <vector>

// The compiled Japanese texts, embedded by the build.
extern const unsigned char mirelan_terminal_ja_qm[];
extern const unsigned int mirelan_terminal_ja_qm_size;

namespace mirelan {

namespace {

QTranslator*& Translator()
{
    static QTranslator* translator = nullptr;
    return translator;
}

}  // namespace

bool LocaleIsJapanese()
{
    // The first variable that is set and not empty decides, even against a later one: LC_ALL=C
    // with LANG=ja_JP.UTF-8 gives false.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // strchr also matches the closing null, so a bare "ja" passes, while "jam" fails on its
        // 'm'. The strncmp test must come first, as it proves that value[2] can be read.
        const char* value = std::getenv(name);
        // "ja", "ja_JP.UTF-8", "ja.eucJP", "ja@x": the language is what comes
        // before the territory, codeset or modifier.
        if (value && *value) return std::strncmp(value, "ja", 2) == 0 && std::strchr("_.@", value[2]) != nullptr;
    }
    return false;
}

void UseTerminalLanguage()
{
    if (Translator() || !LocaleIsJapanese()) return;
    // Lives as long as the program: texts are asked for up to its last line.
    auto* translator = new QTranslator;
    if (translator->load(mirelan_terminal_ja_qm, static_cast<int>(mirelan_terminal_ja_qm_size)))
        Translator() = translator;
    else
        delete translator;
}

std::string Tr(const char* context, const char* source)
{
    if (const QTranslator* translator = Translator()) {
        const QString text = translator->translate(context, source);
        if (!text.isEmpty()) return text.toStdString();
    }
    return source;
}

std::string Fill(const std::string& pattern, std::initializer_list<std::string> args)
{
    const std::vector<std::string> values(args);
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // With two args a "%3" is copied as it stands, and so is a '%' at the very end, where next
        // is the null.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < values.size()) {
            text += values[static_cast<size_t>(next - '1')];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace mirelan
