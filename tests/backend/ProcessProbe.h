// What the tests see of processes and descriptors, read from /proc.
#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace probe {

inline int SelfPid() { return std::stoi(std::filesystem::read_symlink("/proc/self").string()); }

// State letter from /proc/<pid>/stat ('Z' zombie, 'T' stopped), 0 when there is no process.
// /proc/<pid>/stat, empty when the process is gone (also when it goes while being read).
inline std::string StatText(int pid) {
    try {
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        return std::string((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return std::string();
    }
}

inline char ProcessState(int pid) {
    std::string text = StatText(pid);
    auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return 0;
    return text[close + 2];
}

inline int ParentPid(int pid) {
    std::string text = StatText(pid);
    auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    char state;
    int parent = -1;
    rest >> state >> parent;
    return parent;
}

// Processes whose parent is this test program (zombies included).
inline std::vector<int> Children() {
    std::vector<int> children;
    int self = SelfPid();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        int pid = std::stoi(name);
        if (ParentPid(pid) == self) children.push_back(pid);
    }
    return children;
}

inline int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline std::wstring Child(const std::string& name) {
    std::string path = std::string(WAVORY_SOURCE_DIR) + "/tests/backend/children/" + name;
    return std::wstring(path.begin(), path.end());
}

}  // namespace probe
