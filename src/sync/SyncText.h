#pragma once

#include <string>
#include <string_view>

namespace mirelan::sync {

// The server speaks UTF-8, the task lists UTF-16. Bytes that are no UTF-8
// become U+FFFD; a lone surrogate becomes U+FFFD on the way out.
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

// What a row shows of a server's text: one line, the characters the task
// files cannot hold left out or taken as their look-alikes, then cut to the
// row's length, exactly as the window takes the same text typed into a row.
// A text of which nothing is left is shown as "?", so the to-do still has a
// row (a slot without text holds no task).
std::u16string ShownText(std::string_view utf8);
std::u16string ShownRemark(std::string_view utf8);

// Seconds since 1970 of an HTTP date in the form servers send
// ("Sun, 06 Nov 1994 08:49:37 GMT"); -1 for anything else.
long long ParseHttpDate(std::string_view text);

}  // namespace mirelan::sync
