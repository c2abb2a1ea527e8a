#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirelan {

// The files' code page, CP932, both ways through iconv. No byte sequence stops
// or crashes a conversion: a byte that starts no character becomes U+FFFD, and
// a character CP932 lacks (a lone surrogate included) is written as "?".
std::u16string DecodeCp932(std::string_view bytes);
std::string EncodeCp932(std::u16string_view text);

// A few characters have no place of their own in CP932 but are stored as its
// look-alike, which is what the file then gives back: WAVE DASH 〜 as the
// full-width tilde ～, MINUS SIGN − as －, DOUBLE VERTICAL LINE ‖ as ∥, ¢ as
// ￠, £ as ￡, ¬ as ￢ and EM DASH — as the horizontal bar ―. The look-alike
// of such a character, or 0 for every other one.
char16_t Cp932LookAlike(char16_t c);

// The text with each such character turned into its look-alike: what a save
// will store, so an edit can show it at once.
std::u16string WithCp932LookAlikes(std::u16string_view text);

// What a save does to the text's characters beyond storing them.
struct Cp932Changes {
    // The characters stored as a look-alike, each once, in the order met,
    // with what they become.
    std::u16string from, to;
    // Whether any character is stored as "?" since CP932 has nothing for it.
    bool questionMarks = false;
};
Cp932Changes FindCp932Changes(std::u16string_view text);

// Decodes a byte stream that arrives in pieces: a character split between two
// pieces is held back until the next one completes it.
class Cp932Decoder {
public:
    Cp932Decoder();
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // Appends the text of `bytes` to `out`. With `last`, bytes held back from an
    // unfinished character are flushed as U+FFFD.
    void Feed(std::string_view bytes, bool last, std::u16string& out);

    // Forgets what was held back, ready for another file: opening a
    // converter costs more than decoding a short file, so a reader of many
    // files keeps one.
    void Reset();

private:
    void* m_cd;
    std::string m_pending;
};

// UTF-16 to UTF-8 and back. Half of a surrogate pair goes out as '?'; each
// byte that starts no valid UTF-8 sequence reads as U+FFFD, and a byte order
// mark at the start is dropped.
std::string Utf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace mirelan
