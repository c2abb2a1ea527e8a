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

private:
    void* m_cd;
    std::string m_pending;
};

}  // namespace mirelan
