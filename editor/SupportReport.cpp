/*
 * Builds a plain-text system report and a "mailto:" link that carries it. getSystemInfoText
 * gathers the clock, system, locale, CPU, memory, path and disk facts one line at a time, each
 * ending in CR LF. Every path passes through pathOf, which tries withHomeAsTilde first against the
 * home folder as JUCE names it, then against that folder with its links resolved.
 * makeSupportMailUrl takes any body, such as that report, and puts it into the link as a URL
 * parameter.
 */
#include "SupportReport.h"

#include <filesystem>

namespace
{
    const juce::String newLine { "\r\n" };

    // An empty value gives the fallback: an empty region becomes "US".
    juce::String orDefault (const juce::String& value, const juce::String& fallback)
    {
        return value.isNotEmpty() ? value : fallback;
    }

    /** The folder with every symbolic link on its path resolved; empty when it
        cannot be resolved. */
    juce::String resolvedPathOf (const juce::File& folder)
    {
        // This overload of canonical reports failure through the error code and does not throw,
        // for example when the folder does not exist.
        std::error_code error;
        const auto resolved = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);
        return error ? juce::String() : juce::String (juce::CharPointer_UTF8 (resolved.u8string().c_str()));
    }
} // namespace

juce::String SupportReport::withHomeAsTilde (const juce::String& path, const juce::String& homeFolder)
{
    // Trailing separators are trimmed so that "/home/u/" and "/home/u" match alike. A home made
    // only of separators, such as "/", trims to empty and leaves every path unchanged.
    const auto home = homeFolder.trimCharactersAtEnd (juce::File::getSeparatorString());

    if (home.isEmpty())
        return path;

    if (path == home)
        return "~";

    // The separator is appended so that a sibling that shares the prefix is not matched. With home
    // "/home/u", "/home/u2/x" stays as it is, while "/home/u/x" becomes "~/x" because substring
    // keeps the separator.
    if (path.startsWith (home + juce::File::getSeparatorString()))
        return "~" + path.substring (home.length());

    return path;
}

juce::String SupportReport::getFileSystemRootsText()
{
    juce::Array<juce::File> roots;
    juce::File::findFileSystemRoots (roots);

    juce::StringArray paths;

    for (const auto& root : roots)
        paths.add (root.getFullPathName());

    // No roots at all give an empty string.
    return paths.joinIntoString (", ");
}

juce::String SupportReport::getSystemInfoText()
{
    using juce::SystemStats;

    const auto homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // The working folder comes back from the system with links resolved: with
    // HOME as a link, it starts with the real folder, which names the user.
    const auto resolvedHome = resolvedPathOf (homeFolder);
    // The resolved home is tried only when the plain home changed nothing. An empty resolvedHome
    // also leaves the path unchanged.
    const auto pathOf = [&] (const juce::File& file) {
        const auto path = file.getFullPathName();
        const auto shown = withHomeAsTilde (path, homeFolder.getFullPathName());
        return shown != path ? shown : withHomeAsTilde (path, resolvedHome);
    };
    const auto pathOfLocation = [&] (juce::File::SpecialLocationType type) {
        return pathOf (juce::File::getSpecialLocation (type));
    };

    juce::String text;
    const auto line = [&] (const juce::String& content) { text << content << newLine; };

    line ({});
    line ({});
    line ({});
    line ("Here are my computer System Info:");
    line ({});
    line ("Time and date:    " + juce::Time::getCurrentTime().toString (true, true));
    // The high-resolution millisecond counter counts from system start, so it serves as the
    // up-time.
    line ("System up-time:   " + juce::RelativeTime::milliseconds ((juce::int64) juce::Time::getMillisecondCounterHiRes()).getDescription());
    line ("Compilation date: " + juce::Time::getCompilationDate().toString (true, false));
    line ({});
    line ("Operating system: " + SystemStats::getOperatingSystemName());
    line ("Device type:      " + SystemStats::getDeviceDescription());
    line ("Manufacturer:     " + SystemStats::getDeviceManufacturer());
    // An empty region or language is filled in, so that the line never ends bare.
    line ("User region:      " + orDefault (SystemStats::getUserRegion(), "US"));
    line ("User language:    " + orDefault (SystemStats::getUserLanguage(), "en"));
    line ("Display language: " + SystemStats::getDisplayLanguage());
    line ({});
    line ("Number of logical CPUs:  " + juce::String (SystemStats::getNumCpus()));
    line ("Number of physical CPUs: " + juce::String (SystemStats::getNumPhysicalCpus()));
    line ("Memory size:             " + juce::String (SystemStats::getMemorySizeInMegabytes()) + " MB");
    line ("CPU vendor:              " + SystemStats::getCpuVendor());
    line ("CPU model:               " + SystemStats::getCpuModel());
    line ("CPU speed:               " + juce::String (SystemStats::getCpuSpeedInMegahertz()) + " MHz");
    line ("Current working directory:  " + pathOf (juce::File::getCurrentWorkingDirectory()));
    line ("Current application file:   " + pathOfLocation (juce::File::currentApplicationFile));
    line ("Current executable file:    " + pathOfLocation (juce::File::currentExecutableFile));
    line ("Invoked executable file:    " + pathOfLocation (juce::File::invokedExecutableFile));
    line ({});
    line ("File System roots: " + getFileSystemRootsText());
    // Free space on the volume that holds the home folder, in readable units.
    line ("Free space in home folder: " + juce::File::descriptionOfSizeInBytes (homeFolder.getBytesFreeOnVolume()));
    line ({});

    return text;
}

juce::URL SupportReport::makeSupportMailUrl (const juce::String& body)
{
    // withParameter URL-encodes each value, so the CR LF line ends and any other character of the
    // body survive in the link.
    return juce::URL ("mailto:" + juce::String (supportAddress))
        .withParameter ("subject", "Tolvane Support")
        .withParameter ("body", body);
}
