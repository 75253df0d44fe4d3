#pragma once

#include <cstdlib>
#include <filesystem>

/** Points HOME at a folder of the benchmarks' own. Instances create their preset
    folders and the editor its settings file under HOME: a benchmark run must
    leave the user's documents alone. Call first thing in main, before anything
    reads HOME (module-wide folders are worked out once per process). */
inline void useBenchmarkHome()
{
    const auto home = std::filesystem::temp_directory_path() / "tolvane-bench-home";
    std::filesystem::create_directories (home);
    setenv ("HOME", home.c_str(), 1);
}
