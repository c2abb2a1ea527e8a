/*
 * Converts text between CP932 and UTF-16 through iconv, and between UTF-16 and UTF-8 by hand. The
 * CP932 paths exchange UTF-16 with iconv as little-endian bytes, and after a failed character they
 * put in a substitute, reset the converter and go on. One-shot decoding is the streaming decoder
 * fed a single final piece, so both treat bad bytes alike. Look-alikes are swapped in UTF-16
 * before encoding, and FindCp932Changes then makes a round trip to see whether anything still
 * differs.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace mirelan {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

iconv_t OpenOrThrow(const char* to, const char* from)
{
    iconv_t cd = ::iconv_open(to, from);
    // iconv_open reports failure as -1 cast to a pointer, so a null test would miss it. On success
    // the caller owns the descriptor and must close it.
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    return cd;
}

// Converts as much of `in` as forms whole characters; returns how many bytes of
// `in` were used. An invalid byte becomes U+FFFD and is skipped. An unfinished
// character at the end is left unused unless `last`.
size_t DecodeSome(iconv_t cd, std::string_view in, bool last, std::u16string& out)
{
    // iconv's signature wants a non-const pointer, though it only reads the input. It moves src
    // and srcLeft past what it consumed, even when it stops with an error.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Saved at once, because push_back below may allocate and so change errno.
        int err = errno;
        const size_t produced = sizeof buffer - dstLeft;
        // iconv may have written good characters before it stopped, so the buffer is drained
        // before the result is looked at. Low byte first: 0x42 0x30 gives 0x3042 on any host.
        for (size_t i = 0; i + 1 < produced; i += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                                (static_cast<unsigned char>(buffer[i + 1]) << 8)));
        if (rc != static_cast<size_t>(-1)) continue;
        if (err == E2BIG) continue;
        if (err == EINVAL && !last) break;  // wait for the rest of the character
        // EILSEQ, or a character cut off by the end of the file.
        out.push_back(kReplacement);
        // Only one byte is dropped, so a good byte right after a bad lead byte is still read on
        // its own. The reset below clears any state the failure left.
        ++src;
        --srcLeft;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return in.size() - srcLeft;
}

}  // namespace

std::u16string DecodeCp932(std::string_view bytes)
{
    Cp932Decoder decoder;
    std::u16string out;
    // Being the last piece, a character cut off at the end becomes U+FFFD instead of vanishing
    // with the decoder.
    decoder.Feed(bytes, true, out);
    return out;
}

std::string EncodeCp932(std::u16string_view text)
{
    iconv_t cd = OpenOrThrow("CP932", "UTF-16LE");
    std::string in;
    in.reserve(text.size() * 2);
    // Written low byte first to match "UTF-16LE" whatever the host's byte order.
    for (char16_t c : text) {
        in.push_back(static_cast<char>(c & 0xFF));
        in.push_back(static_cast<char>(c >> 8));
    }
    std::string out;
    out.reserve(text.size() * 2);
    char* src = in.data();
    size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        int err = errno;
        out.append(buffer, sizeof buffer - dstLeft);
        if (rc != static_cast<size_t>(-1) || err == E2BIG) continue;
        // A character CP932 lacks, or a lone surrogate: one "?" for the unit
        // (or the pair) and carry on.
        out.push_back('?');
        // Counted in bytes: 2 for one unit, 4 for a whole pair, which would otherwise give two
        // "?". A high surrogate followed by "A" skips 2, so the "A" is still encoded. One at the
        // very end has just 2 bytes left and lands here too.
        size_t skip = 2;
        if (srcLeft >= 4) {
            char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(src[0]) |
                                                  (static_cast<unsigned char>(src[1]) << 8));
            char16_t next = static_cast<char16_t>(static_cast<unsigned char>(src[2]) |
                                                  (static_cast<unsigned char>(src[3]) << 8));
            if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) skip = 4;
        }
        skip = std::min(skip, srcLeft);
        src += skip;
        srcLeft -= skip;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(cd);
    return out;
}

namespace {

struct LookAlike {
    char16_t from, to;
};
// No character on the right also stands on the left, so applying the table twice changes nothing
// more.
constexpr LookAlike kLookAlikes[] = {
    {u'\u301C', u'\uFF5E'},  // 〜 → ～
    {u'\u2212', u'\uFF0D'},  // − → －
    {u'\u2016', u'\u2225'},  // ‖ → ∥
    {u'\u00A2', u'\uFFE0'},  // ¢ → ￠
    {u'\u00A3', u'\uFFE1'},  // £ → ￡
    {u'\u00AC', u'\uFFE2'},  // ¬ → ￢
    {u'\u2014', u'\u2015'},  // — → ―
};

}  // namespace

char16_t Cp932LookAlike(char16_t c)
{
    for (const LookAlike& l : kLookAlikes)
        if (l.from == c) return l.to;
    return 0;
}

std::u16string WithCp932LookAlikes(std::u16string_view text)
{
    // Each swap is one unit for one unit, so length and positions stay the same.
    std::u16string out(text);
    for (char16_t& c : out)
        if (const char16_t to = Cp932LookAlike(c)) c = to;
    return out;
}

Cp932Changes FindCp932Changes(std::u16string_view text)
{
    Cp932Changes changes;
    for (char16_t c : text) {
        const char16_t to = Cp932LookAlike(c);
        // `from` doubles as the list of characters already seen, and from[i] pairs with to[i]:
        // "〜−〜" gives "〜−" and "～－".
        if (to != 0 && changes.from.find(c) == std::u16string::npos) {
            changes.from.push_back(c);
            changes.to.push_back(to);
        }
    }
    // Asked of the code page itself after the look-alikes, so that only a
    // character it really lacks counts; a "?" typed as such is no loss.
    const std::u16string stored = WithCp932LookAlikes(text);
    changes.questionMarks = DecodeCp932(EncodeCp932(stored)) != stored;
    return changes;
}

Cp932Decoder::Cp932Decoder() : m_cd(OpenOrThrow("UTF-16LE", "CP932")) {}

Cp932Decoder::~Cp932Decoder() { ::iconv_close(static_cast<iconv_t>(m_cd)); }

void Cp932Decoder::Reset()
{
    // Held-back bytes and iconv's own state must both go, or the end of one file could alter the
    // start of the next.
    m_pending.clear();
    ::iconv(static_cast<iconv_t>(m_cd), nullptr, nullptr, nullptr, nullptr);
}

void Cp932Decoder::Feed(std::string_view bytes, bool last, std::u16string& out)
{
    iconv_t cd = static_cast<iconv_t>(m_cd);
    // With nothing held back, the caller's bytes are decoded in place and only an unfinished tail
    // is copied.
    if (m_pending.empty()) {
        size_t used = DecodeSome(cd, bytes, last, out);
        m_pending.assign(bytes.substr(used));
        return;
    }
    // The held bytes come first: 0x82 from one piece and 0xA0 from the next decode together as あ.
    m_pending.append(bytes);
    size_t used = DecodeSome(cd, m_pending, last, out);
    m_pending.erase(0, used);
}

std::string Utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone half of a pair cannot be written: it goes out as '?'.
            if (c > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                out += '?';
                continue;
            }
            // Joins the pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The lead byte takes the top bits and each later byte six more: é (0xE9) becomes C3
            // A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    // A byte order mark at the start says nothing about the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::u16string out;
    out.reserve(text.size());
    // False past the end as well, so a sequence cut short is invalid and nothing is read beyond
    // the text.
    auto continuation = [&](size_t at) { return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // Each byte that starts no whole, shortest, valid sequence becomes one
        // U+FFFD, and the reading goes on at the next byte.
        size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        // Stray continuation bytes, C0, C1 and F5 upwards match no range and keep length 0.
        // `least` is the smallest value that needs this length.
        if (lead >= 0xC2 && lead < 0xE0) length = 2, c = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead < 0xF0) length = 3, c = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead < 0xF5) length = 4, c = lead & 0x07, least = 0x10000;
        bool valid = length != 0;
        for (size_t k = 1; valid && k < length; ++k) {
            if (!continuation(i + k)) valid = false;
            else c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Refuses overlong forms (E0 80 80 gives 0, below 0x800), encoded surrogates, and values
        // past the last code point (F4 90 80 80 gives 0x110000).
        valid = valid && c >= least && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
        if (!valid) {
            out += u'\uFFFD';
            // One byte, not the whole length: E3 81 41 reads as two U+FFFD and then "A".
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // The reverse of the joining in Utf8: 0x1F600 less 0x10000 is 0xF600, which splits
            // into D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

}  // namespace mirelan
