// The fuzzing build makes no table of translations: the parser's texts stay
// in English there, which is all the fuzzer needs of them.
#include "language/TerminalTexts.h"

namespace mirelan {

const TerminalText kJapaneseTexts[] = {{"", "", ""}};
const size_t kJapaneseTextCount = 0;

}  // namespace mirelan
