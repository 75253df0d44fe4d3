#pragma once

// Plug-in parameter IDs. They key the host's automation, the state tree, the
// project state and the preset files, so they never change.
namespace ParameterIDs
{
    inline constexpr const char* headroom = "Headroom";
    inline constexpr const char* ceiling = "Ceiling";
    inline constexpr const char* release = "Release";
    inline constexpr const char* type = "Type";
    inline constexpr const char* clip = "Clip (Atk)";
    inline constexpr const char* drive = "Drive";
    inline constexpr const char* color = "Color";
    inline constexpr const char* dryWet = "DryWet";
    inline constexpr const char* lookahead = "Lookahead";
    inline constexpr const char* mode = "Mode";
    inline constexpr const char* bypassSwitch = "BypassSwitch";
    inline constexpr const char* loudnessSwitch = "LoudnessSwitch";

    // Every ID carries this version hint; a later change of a parameter's range
    // would bump it for that parameter alone.
    inline constexpr int versionHint = 1;
} // namespace ParameterIDs
