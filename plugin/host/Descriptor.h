// The plugin descriptor (".opl"): the library's file name and the simulator's variable lists.
// Uses nothing but the standard library, so the simulator stand-in reads descriptors with it too.
#pragma once
#include <string>
#include <vector>

struct OMSI2Descriptor {
    std::string dll;
    std::vector<std::string> varlist;
    std::vector<std::string> stringvarlist;
    std::vector<std::string> systemvarlist;
    std::vector<std::string> triggers;
    bool complete = true;  // false when a count line was not a number or the file ended early
};

// Reads the whole descriptor; a missing file gives an empty, incomplete record.
OMSI2Descriptor ReadDescriptor(const std::string& path);
// Reads up to and including the "[dll]" entry; empty when there is none.
std::string ReadDescriptorLibraryName(const std::string& path);
