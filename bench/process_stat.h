// What /proc tells of a process, for the figures that measure programs from outside: its CPU time
// and its parent.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace QuilloBench {

// The fields of /proc/PID/stat after the command's name, from the state on (field 3); empty when
// the process is gone.
inline std::vector<std::string> StatFields(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return {};
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;
}

// utime + stime of the process (every thread), in seconds; -1 when it is gone.
inline double CpuSeconds(pid_t pid) {
    const auto f = StatFields(pid);
    if (f.size() < 13) return -1;
    return (std::stod(f[11]) + std::stod(f[12])) / double(sysconf(_SC_CLK_TCK));
}

inline pid_t ParentOf(pid_t pid) {
    const auto f = StatFields(pid);
    return f.size() < 2 ? 0 : static_cast<pid_t>(std::stol(f[1]));
}

}  // namespace QuilloBench
