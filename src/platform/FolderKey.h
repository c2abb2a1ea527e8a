#pragma once

#include <string>
#include <string_view>

namespace mirelan {

// The name under which state kept outside a data folder (the sync's account
// and state, the search cache) is filed for that folder: the first 32 hex
// digits of the SHA-256 of its canonical path, or of its path cleaned of
// "//", "." and ".." when it cannot be resolved. Two spellings of one folder
// share a key; keys already on disk depend on this staying as it is.
std::string FolderKey(const std::string& rootDir);

// "." and ".." components and repeated or trailing slashes taken out of a
// path, without looking at the file system.
std::string CleanPath(std::string_view path);

// The SHA-256 of `bytes` in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

}  // namespace mirelan

namespace mirelan {

// The path FolderKey hashes: the folder's canonical path, else its cleaned path.
std::string CanonicalFolderPath(const std::string& rootDir);

}  // namespace mirelan
