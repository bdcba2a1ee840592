// Whether a process still runs, for tests that end processes they did not reap themselves:
// a zombie has ended, though kill(pid, 0) still finds it.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace quillmar::testing {

inline bool processRuns(long long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const auto close = stat.rfind(')');  // the name may hold anything, a ")" too
    if (close == std::string::npos || close + 2 >= stat.size()) return false;
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace quillmar::testing
