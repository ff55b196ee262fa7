// SPDX-License-Identifier: MIT
#include "resource_limits.h"

#include "start_up.h"

#include <cstddef>
#include <cstdio>

#include <dirent.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace start_up {

namespace {

constexpr unsigned long long kiB = 1024;
constexpr unsigned long long MiB = 1024 * kiB;

// What a run needs beyond what the process has when it starts, measured with some room to
// spare (Japanese fonts, the windows all open, the alarm sounding), besides the stacks of the
// threads Qt, D-Bus and the sound start. Most of the address space is the sound server's:
// PulseAudio maps its shared memory pools, 64 MiB each, into the program.
constexpr unsigned long long addressSpaceNeeded = 448 * MiB;
constexpr unsigned long long dataNeeded = 64 * MiB;
constexpr unsigned long long threadsNeeded = 8;
constexpr unsigned long long stackNeeded = 1 * MiB;
constexpr unsigned long long filesNeeded = 48;

// A new thread's stack, as the C library gives it: the stack limit's size when there is one.
unsigned long long threadStack()
{
    pthread_attr_t attributes;
    std::size_t size = 8 * MiB;
    if (::pthread_getattr_default_np(&attributes) == 0) {
        ::pthread_attr_getstacksize(&attributes, &size);
        ::pthread_attr_destroy(&attributes);
    }
    return size;
}

// The process's mapped address space, from the kernel's count of pages.
unsigned long long mappedNow()
{
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// What counts against the data limit now: the VmData line of the process's status, in kB.
unsigned long long dataNow()
{
    unsigned long long kilobytes = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmData: %llu kB", &kilobytes) == 1)
                break;
        }
        std::fclose(status);
    }
    return kilobytes * kiB;
}

// The descriptors open now, the folder's own left out.
unsigned long long filesNow()
{
    unsigned long long count = 0;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] != '.')
                ++count;
        }
        ::closedir(folder);
        --count;
    }
    return count;
}

// Ends the process when the soft limit is below the need.
void require(int resource, unsigned long long need, const char* shortage, const char* option,
             unsigned long long unit, const char* unitName)
{
    rlimit limit = {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= need)
        return;
    char reason[256];
    std::snprintf(reason, sizeof reason,
                  "%s: ulimit %s is %llu%s, the program needs at least %llu%s", shortage, option,
                  static_cast<unsigned long long>(limit.rlim_cur) / unit, unitName,
                  (need + unit - 1) / unit, unitName);
    endWithoutWindow(reason);
}

} // namespace

void checkResourceLimits()
{
#ifdef M_ARENA_MAX
    // One heap for all threads: the C library would otherwise reserve 64 MiB of address space
    // for each thread's first allocation, so that what the program needs would grow with its
    // threads and a limit would meet it wherever that happened to be.
    ::mallopt(M_ARENA_MAX, 1);
#endif
    const unsigned long long stacks = threadsNeeded * threadStack();
    require(RLIMIT_AS, mappedNow() + addressSpaceNeeded + stacks, "not enough memory", "-v", kiB,
            " kB");
    require(RLIMIT_DATA, dataNow() + dataNeeded + stacks, "not enough memory", "-d", kiB, " kB");
    require(RLIMIT_STACK, stackNeeded, "not enough stack", "-s", kiB, " kB");
    require(RLIMIT_NOFILE, filesNow() + filesNeeded, "too few file descriptors", "-n", 1, "");
}

} // namespace start_up
