/*
 * Checks the system-information text of the support report and the mail link that carries it.
 * linesOf splits the report at CR LF and flags any other line end. The labels table, kept in
 * report order, drives both the layout test and valueOf, which strips a label so that only the
 * reported value is searched for identifying data. The tests also check that the home folder is
 * written as a tilde, both directly and through the working-directory line of a real report, and
 * that a body survives being encoded into the link and parsed back.
 */
#include "editor/SupportReport.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

namespace
{
    // The report cut into its lines, each without its CR LF; a text that does
    // not end in CR LF, or holds a lone CR or LF, fails.
    juce::StringArray linesOf (const juce::String& text)
    {
        // The loop below stops at its break when no CR LF is left, dropping any text after the
        // last one, so a missing final CR LF is caught here instead.
        EXPECT_TRUE (text.endsWith ("\r\n"));
        juce::StringArray lines;

        for (auto rest = text; rest.isNotEmpty();)
        {
            const auto end = rest.indexOf ("\r\n");

            if (end < 0)
                break;

            const auto line = rest.substring (0, end);
            // A lone CR or LF inside a piece would otherwise pass unnoticed as part of an ordinary
            // line.
            EXPECT_FALSE (line.containsAnyOf ("\r\n")) << "a line end other than CR LF in: " << line;
            lines.add (line);
            // Skips both characters of the CR LF; for "a\r\nb\r\n" the pieces are "a" then "b",
            // after which rest is empty and the loop ends.
            rest = rest.substring (end + 2);
        }

        return lines;
    }

    // Every label of the report in its order, trailing spaces included, so each is matched exactly
    // as printed.
    const char* const labels[] = {
        "Time and date:    ", "System up-time:   ", "Compilation date: ", "Operating system: ", "Device type:      ",
        "Manufacturer:     ", "User region:      ", "User language:    ", "Display language: ",
        "Number of logical CPUs:  ", "Number of physical CPUs: ", "Memory size:             ", "CPU vendor:              ",
        "CPU model:               ", "CPU speed:               ", "Current working directory:  ",
        "Current application file:   ", "Current executable file:    ", "Invoked executable file:    ",
        "File System roots: ", "Free space in home folder: ",
    };

    // The part of a line after its label ("" for an empty line).
    juce::String valueOf (const juce::String& line)
    {
        for (auto* label : labels)
            if (line.startsWith (label))
                return line.substring ((int) strlen (label));

        // A line with no known label, such as the heading or an empty line, is searched whole.
        return line;
    }
} // namespace

TEST (SupportReport, LinesInOrderEndingInCrLf)
{
    const auto lines = linesOf (SupportReport::getSystemInfoText());

    // The five preamble lines must exist before they are indexed below.
    ASSERT_GE (lines.size(), 5);
    EXPECT_EQ (lines[0], "");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], "");
    EXPECT_EQ (lines[3], "Here are my computer System Info:");
    EXPECT_EQ (lines[4], "");

    // Every label once, in order, with empty lines closing four groups.
    int next = 5;

    for (auto* label : labels)
    {
        SCOPED_TRACE (label);
        ASSERT_LT (next, lines.size());
        EXPECT_TRUE (lines[next].startsWith (label)) << lines[next];
        ++next;

        // The four labels after which the report leaves an empty line. The 5 preamble lines, the
        // 21 labels and these 4 empty lines give the 30 lines that the final check expects.
        const juce::String groupEnds[] = { "Compilation date: ", "Display language: ", "Invoked executable file:    ",
                                           "Free space in home folder: " };

        if (std::find (std::begin (groupEnds), std::end (groupEnds), juce::String (label)) != std::end (groupEnds))
        {
            ASSERT_LT (next, lines.size());
            EXPECT_EQ (lines[next], "") << "an empty line after the group";
            ++next;
        }
    }

    // Any extra line after the last group fails here, even an empty one.
    EXPECT_EQ (next, lines.size()) << "nothing after the free space";
}

// The user may send the report without reading it.
TEST (SupportReport, LeavesOutWhatIdentifiesTheUserOrTheMachine)
{
    using juce::SystemStats;

    const auto report = SupportReport::getSystemInfoText();

    // The labels of identifying fields must not appear anywhere in the report.
    for (auto* label : { "Host name", "Device ID", "User logon name", "Full user name", "MAC" })
        EXPECT_FALSE (report.contains (label)) << label;

    juce::StringArray identifiers { SystemStats::getComputerName(), SystemStats::getUniqueDeviceID(),
                                    SystemStats::getLogonName(), SystemStats::getFullUserName() };

    // Each MAC address is looked for with both common separators.
    for (const auto& address : juce::MACAddress::getAllAddresses())
    {
        identifiers.add (address.toString ("-"));
        identifiers.add (address.toString (":"));
    }

    // Empty entries, as on a machine with no name set, are dropped so they cannot match every
    // value.
    identifiers.removeEmptyStrings();

    // Only the value after each label is searched, so a short identifier that also occurs in a
    // label's fixed wording does not count.
    for (const auto& line : linesOf (report))
        for (const auto& identifier : identifiers)
            EXPECT_FALSE (valueOf (line).contains (identifier)) << "'" << identifier << "' in: " << line;
}

TEST (SupportReport, HomeFolderIsWrittenAsTilde)
{
    struct Row
    {
        const char* path;
        const char* home;
        const char* expected;
    };

    // Each row gives a path, a home folder and the text the report should print for that path.
    const Row rows[] = {
        { "/home/ann/Music/x.wav", "/home/ann", "~/Music/x.wav" },
        { "/home/ann", "/home/ann", "~" },
        { "/home/ann/x", "/home/ann/", "~/x" },
        { "/home/annex/x", "/home/ann", "/home/annex/x" }, // only a whole folder name matches
        { "/usr/lib/vst3", "/home/ann", "/usr/lib/vst3" },
        { "/srv/home/ann/x", "/home/ann", "/srv/home/ann/x" },
        { "/x", "/", "/x" },                               // a home at the root replaces nothing
        { "/home/ann/x", "", "/home/ann/x" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string (row.path) + " with home " + row.home);
        EXPECT_EQ (SupportReport::withHomeAsTilde (row.path, row.home), row.expected);
    }

    // In the report: a working folder inside the home folder, with HOME as the
    // folder itself and as a symbolic link to it (the system gives the working
    // folder with links resolved).
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The working folder must lie under the home folder for the tilde to apply.
    const auto inside = home.getChildFile ("Projects");
    ASSERT_TRUE (inside.createDirectory());
    // A unique name in the temporary folder keeps separate runs from colliding over the link.
    const auto homeLink = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("home-link-" + juce::Uuid().toString());
    ASSERT_TRUE (home.createSymbolicLink (homeLink, true));

    for (const auto& homeVariable : { home, homeLink })
    {
        SCOPED_TRACE ("HOME=" + homeVariable.getFullPathName());
        const testing_support::ScopedEnvironmentVariable homeSetting ("HOME", homeVariable.getFullPathName().toStdString());
        const auto previous = juce::File::getCurrentWorkingDirectory();
        // The earlier working directory is restored right after the report is taken, before any
        // expectation runs.
        inside.setAsCurrentWorkingDirectory();

        const auto report = SupportReport::getSystemInfoText();
        previous.setAsCurrentWorkingDirectory();

        // The surrounding CR LFs make the match cover the whole line, so extra text after the
        // tilde path fails.
        EXPECT_TRUE (report.contains ("\r\nCurrent working directory:  ~/Projects\r\n")) << report;
        // The full home path must appear nowhere in the report, under either HOME setting.
        EXPECT_FALSE (report.contains (home.getFullPathName()));
    }

    homeLink.deleteFile();
}

TEST (SupportReport, MailLinkKeepsTheBodyIntact)
{
    // Bodies full of characters that carry meaning in a URL query, a body shaped like the report
    // with its CR LFs, and an empty body.
    const juce::String bodies[] = {
        "#&+%",
        "a=b&c=d?e#f g+h%20i",
        "\r\n\r\n\r\nHere are my computer System Info:\r\n\r\nCPU speed:               2400 MHz\r\n",
        "",
    };

    for (const auto& body : bodies)
    {
        SCOPED_TRACE (body.toStdString());
        const auto url = SupportReport::makeSupportMailUrl (body);
        const auto text = url.toString (true);

        EXPECT_TRUE (text.startsWith ("mailto:support@example.com?subject=Tolvane%20Support&body")) << text;
        // Everything after the body parameter's name must have its raw #, &, +, space, CR and LF
        // encoded, or the query would split or change.
        EXPECT_FALSE (text.fromFirstOccurrenceOf ("&body", false, false).containsAnyOf ("#&+ \r\n")) << text;

        // What a mail program gets back when it reads the link.
        const juce::URL reread (text);
        // Parsing the link back must give exactly these two parameters in this order, with the
        // body decoded to the original text, the empty one included.
        EXPECT_EQ (reread.getParameterNames(), juce::StringArray ("subject", "body"));
        EXPECT_EQ (reread.getParameterValues()[0], "Tolvane Support");
        EXPECT_EQ (reread.getParameterValues()[1], body);
    }
}
