#pragma once

#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/DataRoot.h"
#include "platform/File.h"

namespace mirelan {

// The text file operations every list, setting and holiday file goes through.
// Files are CP932 with LF line ends; text in memory is UTF-16.
//
// Two readers share one read position: the bounded reader (LoadTextBuffer and
// ReadBufferLine) for task files, and the whole-file reader (ReadWholeText and
// NextTextLine) for the holiday files. No caller mixes them between resets.
class TextFiles {
public:
    // The bounded reader reads as far as this many lines of kLoadLineChars
    // reach, which is what a task file load keeps.
    static constexpr int kLoadLines = 30;
    static constexpr int kLoadLineChars = 256;

    explicit TextFiles(const DataRoot& root) : m_root(root) {}

    const DataRoot& Root() const { return m_root; }

    // At most the first maxBytes bytes of the file, decoded. False and empty
    // text when the file cannot be opened.
    bool ReadTextPrefix(std::string_view path, int maxBytes, std::u16string& text);

    // Never more than this many bytes are taken from a file: thirty lines of
    // kLoadLineChars double-byte characters with CR LF come to 15420 bytes,
    // but CRs are dropped and do not end a line, so a file of nothing but CRs
    // would otherwise be read whole.
    static constexpr int kLoadMaxBytes = 64 * 1024;

    // Fills the text buffer with the start of the file: as far as the first
    // kLoadLines lines (a line longer than kLoadLineChars counting as several)
    // reach, and never more than kLoadMaxBytes, however large the file. False
    // when the file cannot be opened or read; the buffer is then empty. When
    // the file is there but cannot be read (say, for want of permission),
    // `unreadable` receives a description naming the file and the reason; for
    // a missing file, or a folder in its place, it is left empty.
    //
    // With `rest`, the bytes of the file after what the buffer holds are read
    // too (up to File::kWholeFileMaxBytes of them) and kept there as they are,
    // so that a save can write them back unchanged. A file with more than that
    // fills the buffer but also `unreadable`, naming the file: what lies beyond
    // could not be kept, so nothing may be written over it.
    bool LoadTextBuffer(std::string_view path, std::string* unreadable = nullptr, std::string* rest = nullptr);

    // The most bytes of one file LoadTextBuffer ever looks at, its rest
    // included: whoever hands over this many (or the whole file, when it is
    // shorter) gets from LoadTextBytes what the load gives.
    static constexpr size_t kLoadLookBytes = kLoadMaxBytes + File::kWholeFileMaxBytes + 1;

    // As LoadTextBuffer, over the start of a file already read into memory
    // (see kLoadLookBytes), decoded with the caller's decoder, which is reset
    // first. `path` names the file in `unreadable`.
    void LoadTextBytes(std::string_view bytes, const std::string& path, Cp932Decoder& decoder,
                       std::string* unreadable = nullptr, std::string* rest = nullptr);

    // The next line of the buffer into `line`, at most maxChars units, CR
    // dropped wherever it stands, LF consumed and not stored. A line longer
    // than maxChars comes back in pieces. Returns the length, or -1 when the
    // buffer is exhausted (then `line` is left as it was).
    int ReadBufferLine(std::u16string& line, int maxChars);

    // Reads the file from its position to its end into the whole-file text.
    void ReadWholeText(File& file);
    // The next line of the whole-file text with its LF, or empty text when no
    // LF-terminated line is left (a last line without LF is never returned).
    std::u16string NextTextLine();

    // Encodes and writes the whole text at the file's position.
    bool WriteText(File& file, std::u16string_view text, std::string* error = nullptr);

    // Replaces the whole file with the encoded text, atomically. On failure the
    // file on disk is unchanged and `error` names the file and the reason.
    bool WriteTextFile(std::string_view path, std::u16string_view text, std::string* error);

    // Adds the encoded text to the end of an existing file; a missing file is
    // not created.
    bool AppendText(std::string_view path, std::u16string_view text, std::string* error = nullptr);

    // What the bounded reader holds.
    const std::u16string& BufferText() const { return m_readChars; }

private:
    template <typename Source>
    bool FillBuffer(Source& source, const std::string& path, Cp932Decoder& decoder, std::string* unreadable,
                    std::string* rest);

    const DataRoot& m_root;
    std::u16string m_fileText;
    std::u16string m_readChars;
    int m_readLength = 0;
    int m_readPos = 0;
};

}  // namespace mirelan
