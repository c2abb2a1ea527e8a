#pragma once

#include <initializer_list>
#include <string>

namespace mirelan {

// True when the messages' locale (LC_ALL, else LC_MESSAGES, else LANG, the
// first one set) is a Japanese one.
bool LocaleIsJapanese();

// Chooses the Japanese texts of the terminal when the locale asks for them,
// else the English ones. Called at the start, before any text is made;
// without it every text stays English, which is what the in-process tests see.
void UseTerminalLanguage();
// Japanese texts whatever the locale (the window speaks Japanese: its syncs'
// reasons and its imports' answers are shown in it), or not; gives back
// whether they were chosen before.
bool UseJapaneseTexts(bool japanese = true);

// The terminal's text for an English source text, in the chosen language.
// lupdate reads calls to it as it reads QCoreApplication::translate; the
// texts are built into the program, so a command loads nothing to find them.
std::string Tr(const char* context, const char* source);

// Puts args in place of %1, %2, ... in one pass, so that a "%2" inside a
// task text or a path is left as it stands.
std::string Fill(const std::string& pattern, std::initializer_list<std::string> args);

}  // namespace mirelan
