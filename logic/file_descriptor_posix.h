// SPDX-License-Identifier: MIT
// A POSIX file descriptor closed when it goes out of scope unless it is released: for the
// POSIX bodies that open sockets and files themselves (the instance lock, the session bus
// probe), so that no early return leaks one.
#pragma once

#include <utility>

#include <unistd.h>

namespace logic {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace logic
