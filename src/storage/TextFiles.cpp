#include "storage/TextFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/CodePage.h"

namespace mirelan {

namespace {

constexpr char16_t kLf = u'\n';
constexpr char16_t kCr = u'\r';
constexpr size_t kReadChunk = 4096;

// Follows the text the way ReadBufferLine will cut it, so the load can stop
// reading as soon as the lines it keeps are complete.
class LineCounter {
public:
    LineCounter(int maxLines, int maxChars) : m_maxLines(maxLines), m_maxChars(maxChars) {}

    // Scans text from where the last call stopped; returns true when the last
    // kept line is complete, with `end` just past it.
    bool Scan(const std::u16string& text, size_t& end)
    {
        for (; m_pos < text.size(); ++m_pos) {
            char16_t c = text[m_pos];
            if (c == kCr) continue;
            if (c == kLf || ++m_stored == m_maxChars) {
                m_stored = 0;
                if (++m_lines == m_maxLines) {
                    end = m_pos + 1;
                    return true;
                }
            }
        }
        return false;
    }

private:
    int m_maxLines;
    int m_maxChars;
    int m_lines = 0;
    int m_stored = 0;
    size_t m_pos = 0;
};

// How many of the bytes make up the first `chars` characters of their text:
// the shortest start whose decoding gives that many. Only asked when a file
// goes on past the lines a load keeps, so the few decodes cost nothing.
size_t BytesOfChars(std::string_view bytes, size_t chars)
{
    size_t lo = 0, hi = bytes.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        Cp932Decoder decoder;
        std::u16string text;
        decoder.Feed(bytes.substr(0, mid), false, text);
        if (text.size() >= chars) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// A file's bytes already in memory, read the way File reads a file.
class BytesSource {
public:
    explicit BytesSource(std::string_view bytes) : m_bytes(bytes) {}

    long Read(void* buffer, size_t count)
    {
        const size_t n = std::min(count, m_bytes.size() - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return static_cast<long>(n);
    }

    bool ReadToEnd(std::string& bytes, size_t maxBytes)
    {
        const size_t left = m_bytes.size() - m_pos;
        bytes.append(m_bytes.substr(m_pos, std::min(left, maxBytes)));
        m_pos += std::min(left, maxBytes);
        if (left <= maxBytes) return true;
        m_error = EFBIG;
        return false;
    }

    int LastError() const { return m_error; }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
    int m_error = 0;
};

}  // namespace

bool TextFiles::ReadTextPrefix(std::string_view path, int maxBytes, std::u16string& text)
{
    text.clear();
    File file;
    if (!file.Open(m_root, path, File::Mode::Read, nullptr)) return false;
    std::string bytes(static_cast<size_t>(maxBytes > 0 ? maxBytes : 0), '\0');
    long n = file.Read(bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    text = DecodeCp932(bytes);
    return true;
}

bool TextFiles::LoadTextBuffer(std::string_view path, std::string* unreadable, std::string* rest)
{
    m_readChars.clear();
    m_readLength = 0;
    m_readPos = 0;
    if (unreadable) unreadable->clear();
    if (rest) rest->clear();
    File file;
    std::string error;
    if (!file.Open(m_root, path, File::Mode::Read, &error)) {
        // A missing file is an empty list, and a folder in the file's place
        // holds no tasks (a save says plainly that it cannot replace it);
        // anything else means the file may hold tasks that we cannot see.
        const int err = file.LastError();
        if (unreadable && err != ENOENT && err != ENOTDIR && err != EISDIR) *unreadable = error;
        return false;
    }

    Cp932Decoder decoder;
    return FillBuffer(file, file.Path(), decoder, unreadable, rest);
}

void TextFiles::LoadTextBytes(std::string_view bytes, const std::string& path, Cp932Decoder& decoder,
                              std::string* unreadable, std::string* rest)
{
    m_readChars.clear();
    m_readLength = 0;
    m_readPos = 0;
    if (unreadable) unreadable->clear();
    if (rest) rest->clear();
    decoder.Reset();
    BytesSource source(bytes);
    FillBuffer(source, path, decoder, unreadable, rest);
}

template <typename Source>
bool TextFiles::FillBuffer(Source& file, const std::string& path, Cp932Decoder& decoder, std::string* unreadable,
                           std::string* rest)
{
    LineCounter counter(kLoadLines, kLoadLineChars);
    char chunk[kReadChunk];
    std::string takenBytes;  // only kept when the rest is wanted
    size_t taken = 0;
    size_t end = 0;
    bool complete = false;
    bool atEnd = false;
    while (!complete) {
        const size_t want = std::min(sizeof chunk, static_cast<size_t>(kLoadMaxBytes) - taken);
        long n = file.Read(chunk, want);
        if (n < 0) {
            if (unreadable) *unreadable = DescribeFileError(path, file.LastError());
            m_readChars.clear();
            return false;
        }
        taken += static_cast<size_t>(n);
        if (rest) takenBytes.append(chunk, static_cast<size_t>(n));
        atEnd = static_cast<size_t>(n) < want;
        const bool last = atEnd || taken >= static_cast<size_t>(kLoadMaxBytes);
        decoder.Feed(std::string_view(chunk, static_cast<size_t>(n)), last, m_readChars);
        complete = counter.Scan(m_readChars, end);
        if (last) break;
    }
    const size_t decoded = m_readChars.size();
    if (complete) m_readChars.resize(end);
    m_readLength = static_cast<int>(m_readChars.size());
    // Stopped by the bound on bytes, or by the last kept line before the end.
    const bool more = !atEnd || (complete && end < decoded);
    if (!rest || !more) return true;

    // The file goes on past the lines kept: from the byte where the kept text
    // ends (some of it may have been read already) to the end of the file.
    const size_t keptBytes = complete ? BytesOfChars(takenBytes, end) : takenBytes.size();
    rest->assign(takenBytes, keptBytes, std::string::npos);
    if (!atEnd && !file.ReadToEnd(*rest, File::kWholeFileMaxBytes - std::min(rest->size(), File::kWholeFileMaxBytes))) {
        if (unreadable) *unreadable = DescribeFileError(path, file.LastError());
    }
    return true;
}

int TextFiles::ReadBufferLine(std::u16string& line, int maxChars)
{
    if (m_readPos >= m_readLength) return -1;
    line.clear();
    while (static_cast<int>(line.size()) < maxChars && m_readPos < m_readLength) {
        char16_t c = m_readChars[static_cast<size_t>(m_readPos++)];
        if (c == kLf) break;
        if (c == kCr) continue;
        line.push_back(c);
    }
    return static_cast<int>(line.size());
}

void TextFiles::ReadWholeText(File& file)
{
    m_readPos = 0;
    std::string bytes;
    file.ReadToEnd(bytes);  // what could be read
    m_fileText = DecodeCp932(bytes);
}

std::u16string TextFiles::NextTextLine()
{
    if (m_readPos < 0 || static_cast<size_t>(m_readPos) >= m_fileText.size()) return {};
    size_t lf = m_fileText.find(kLf, static_cast<size_t>(m_readPos));
    if (lf == std::u16string::npos) return {};
    std::u16string line = m_fileText.substr(static_cast<size_t>(m_readPos), lf + 1 - static_cast<size_t>(m_readPos));
    m_readPos = static_cast<int>(lf + 1);
    return line;
}

bool TextFiles::WriteText(File& file, std::u16string_view text, std::string* error)
{
    std::string bytes = EncodeCp932(text);
    return file.Write(bytes.data(), bytes.size(), error);
}

bool TextFiles::WriteTextFile(std::string_view path, std::u16string_view text, std::string* error)
{
    return ReplaceFileContents(m_root, path, EncodeCp932(text), error);
}

bool TextFiles::AppendText(std::string_view path, std::u16string_view text, std::string* error)
{
    // Opened for writing first, so a file the user made read-only or removed
    // stays as it is. The grown file then replaces the old one whole: a write
    // at the end that a crash cut off would leave half a record behind.
    File file;
    if (!file.Open(m_root, path, File::Mode::ReadWrite, error)) return false;
    std::string bytes;
    if (!file.ReadToEnd(bytes)) {
        if (error) *error = DescribeFileError(file.Path(), file.LastError());
        return false;
    }
    file.Close();
    bytes += EncodeCp932(text);
    return ReplaceFileContents(m_root, path, bytes, error);
}

}  // namespace mirelan
