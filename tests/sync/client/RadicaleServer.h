#pragma once

#include <sys/types.h>

#include <string>

#include "support/TempRoot.h"

namespace mirelan::test {

// A real Radicale on 127.0.0.1 for as long as this lives, with the user
// alice (password "s3cret-Pw") and her task collection at /alice/tasks/.
// A server that cannot be started fails the test.
class RadicaleServer {
public:
    RadicaleServer();
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    bool Started() const { return m_started; }

private:
    TempRoot m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_started = false;
};

inline constexpr char kRadicalePassword[] = "s3cret-Pw";

}  // namespace mirelan::test
