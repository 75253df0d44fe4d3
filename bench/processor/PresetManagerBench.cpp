// One press of the "next preset" button with a large preset library: what the
// message thread spends walking the preset folders and loading the file
// stepped to. The library is 20 factory folders of 1,000 presets each, made
// once under the benchmarks' HOME and removed at the end of the run.
//
// Then what a folder link to a large tree costs the message thread: a small
// library whose "Linked" folder is a symbolic link to 50,000 empty folders (as
// a link to a synced folder or a home directory brings), with a step, the
// preset tree the menu is built from, and a state restore naming a preset.
// The same step where the user folder is itself a link to a synced folder that
// holds a link to the large tree, beside "Linked" and a link to a small pack.
//
// And a step and the preset tree where the only link leads to a wide tree,
// 1,000 folders of 100, once as "User" and once under another name: a User
// link may cost no more than any other link to the same tree.

#include "processor/PresetManager.h"
#include "processor/ProcessorCore.h"
#include "processor/ValueTreeHandler.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
    constexpr int folders = 20;
    constexpr int presetsPerFolder = 1000;

    juce::File libraryRoot()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-bench").getChildFile ("Tolvane");
    }

    bool makeLibrary (const juce::File& root)
    {
        root.deleteRecursively();
        const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Tolvane PRESET_VERSION_ID=\"1.1\">\n"
                                 "  <PARAM id=\"Release\" value=\"250.0\"/>\n"
                                 "  <PARAM id=\"Drive\" value=\"0.5\"/>\n"
                                 "</Tolvane>\n");

        for (int f = 0; f < folders; ++f)
        {
            const auto folder = root.getChildFile ("Factory " + juce::String (f).paddedLeft ('0', 2));

            if (! folder.createDirectory())
                return false;

            for (int p = 0; p < presetsPerFolder; ++p)
                if (! folder.getChildFile ("Preset " + juce::String (p).paddedLeft ('0', 4) + ".brn").replaceWithText (text))
                    return false;
        }

        return true;
    }

    void StepToNextPreset (benchmark::State& state)
    {
        const auto root = libraryRoot();

        if (! makeLibrary (root))
        {
            state.SkipWithError ("could not write the preset library");
            return;
        }

        VoduveroDAVE11AudioProcessor processor;
        auto& core = *processor.getCore();
        PresetManager presets (core.valueTreeHandler->apvts, &core.valueTreeHandler->undoManager, root);
        presets.showWarning = [] (const juce::String&, const juce::String&) {};

        // Warm the directory cache: the first walk of a cold tree measures the disk.
        presets.loadNextPreset();

        for (auto _ : state)
            if (! presets.loadNextPreset())
                state.SkipWithError ("a step was refused");

        state.counters["presets"] = folders * presetsPerFolder;
        root.getParentDirectory().deleteRecursively();
    }

    constexpr int largeTreeTop = 250;
    constexpr int largeTreeSub = 200;

    const juce::String smallPreset ("<Tolvane><PARAM id=\"Release\" value=\"250.0\"/></Tolvane>");

    /** The library with its links, made on first use and removed when the run ends. */
    class LinkedLibrary
    {
    public:
        explicit LinkedLibrary (bool userIsALink)
        {
            const auto base = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                  .getChildFile (userIsALink ? "preset-bench-user-linked" : "preset-bench-linked");
            base.deleteRecursively();
            const auto tree = base.getChildFile ("large-tree");

            for (int top = 0; top < largeTreeTop; ++top)
                for (int sub = 0; sub < largeTreeSub; ++sub)
                    ok = ok && tree.getChildFile ("t" + juce::String (top)).getChildFile ("s" + juce::String (sub)).createDirectory();

            root = base.getChildFile ("Tolvane");

            for (const auto* name : { "Factory/Bass/b1.brn", "Factory/Bass/b2.brn", "Factory/Keys/k1.brn", "User/u1.brn", "User/u2.brn" })
                ok = ok && root.getChildFile (name).getParentDirectory().createDirectory() && root.getChildFile (name).replaceWithText (smallPreset);

            ok = ok && tree.createSymbolicLink (root.getChildFile ("Linked"), true);

            if (userIsALink)
            {
                const auto synced = base.getChildFile ("synced");
                const auto pack = base.getChildFile ("pack");
                ok = ok && synced.createDirectory() && root.getChildFile ("User").moveFileTo (synced.getChildFile ("Songs"))
                     && synced.getChildFile ("Songs").createSymbolicLink (root.getChildFile ("User"), true)
                     && tree.createSymbolicLink (synced.getChildFile ("Songs/Apps"), true)
                     && pack.getChildFile ("a/b/p.brn").getParentDirectory().createDirectory()
                     && pack.getChildFile ("a/b/p.brn").replaceWithText (smallPreset)
                     && pack.createSymbolicLink (root.getChildFile ("Pack"), true);
            }
        }

        ~LinkedLibrary()
        {
            std::error_code error;
            std::filesystem::remove_all (root.getParentDirectory().getFullPathName().toStdString(), error);
        }

        bool ok = true;
        juce::File root;
    };

    const LinkedLibrary& linkedLibrary (bool userIsALink = false)
    {
        static const LinkedLibrary library (false);
        static const LinkedLibrary userLinked (true);
        return userIsALink ? userLinked : library;
    }

    constexpr int wideTreeTop = 1000;
    constexpr int wideTreeSub = 100;

    /** The wide tree, and a small library for each name whose only link
        leads to it under that name; made on first use and removed when the
        run ends. */
    class WideTreeLibraries
    {
    public:
        WideTreeLibraries()
        {
            base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-bench-wide");
            base.deleteRecursively();
            const auto tree = fileSystemPath (base.getChildFile ("wide-tree"));
            std::error_code error;

            for (int top = 0; top < wideTreeTop && ok; ++top)
                for (int sub = 0; sub < wideTreeSub && ok; ++sub)
                    ok = std::filesystem::create_directories (tree / ("t" + std::to_string (top)) / ("s" + std::to_string (sub)), error);

            for (const auto* name : { "User", "Fan" })
            {
                const auto root = rootFor (name);

                for (const auto* preset : { "Factory/Bass/b1.brn", "Factory/Bass/b2.brn" })
                    ok = ok && root.getChildFile (preset).getParentDirectory().createDirectory() && root.getChildFile (preset).replaceWithText (smallPreset);

                ok = ok && base.getChildFile ("wide-tree").createSymbolicLink (root.getChildFile (name), true);
            }
        }

        ~WideTreeLibraries()
        {
            std::error_code error;
            std::filesystem::remove_all (fileSystemPath (base), error);
        }

        juce::File rootFor (const juce::String& linkName) const { return base.getChildFile ("Tolvane " + linkName); }

        bool ok = true;

    private:
        static std::filesystem::path fileSystemPath (const juce::File& file) { return file.getFullPathName().toStdString(); }

        juce::File base;
    };

    /** Runs the body with a manager on the library, once warmed up. */
    template <typename Body>
    void withLibrary (benchmark::State& state, bool made, const juce::File& root, Body&& body)
    {
        if (! made)
        {
            state.SkipWithError ("could not make the library");
            return;
        }

        VoduveroDAVE11AudioProcessor processor;
        auto& core = *processor.getCore();
        PresetManager presets (core.valueTreeHandler->apvts, &core.valueTreeHandler->undoManager, root);
        presets.showWarning = [] (const juce::String&, const juce::String&) {};
        presets.listPresetTree();

        for (auto _ : state)
            body (presets, root);

        // How much of the linked tree each walk takes in, and the calls it
        // makes for single entries.
        PresetTreeWalker walker (root);
        walker.listTree();
        state.counters["folders"] = walker.getFoldersEntered();
        state.counters["linkedFolders"] = walker.getLinkedFoldersEntered();
        state.counters["presets"] = walker.getPresetsListed();
        state.counters["lookUps"] = walker.getLookUps();
    }

    template <typename Body>
    void withLinkedLibrary (benchmark::State& state, Body&& body, bool userIsALink = false)
    {
        const auto& library = linkedLibrary (userIsALink);
        withLibrary (state, library.ok, library.root, std::forward<Body> (body));
    }

    template <typename Body>
    void withLinkToWideTree (benchmark::State& state, const juce::String& linkName, Body&& body)
    {
        static const WideTreeLibraries libraries;
        withLibrary (state, libraries.ok, libraries.rootFor (linkName), std::forward<Body> (body));
    }

    void stepWithLinkToWideTree (benchmark::State& state, const juce::String& linkName)
    {
        withLinkToWideTree (state, linkName, [&] (PresetManager& presets, const juce::File&)
        {
            if (! presets.loadNextPreset())
                state.SkipWithError ("a step was refused");
        });
    }

    void presetTreeWithLinkToWideTree (benchmark::State& state, const juce::String& linkName)
    {
        withLinkToWideTree (state, linkName, [] (PresetManager& presets, const juce::File&)
        {
            benchmark::DoNotOptimize (presets.listPresetTree());
        });
    }

    void StepWithUserLinkToWideTree (benchmark::State& state) { stepWithLinkToWideTree (state, "User"); }
    void StepWithOtherLinkToWideTree (benchmark::State& state) { stepWithLinkToWideTree (state, "Fan"); }
    void PresetTreeWithUserLinkToWideTree (benchmark::State& state) { presetTreeWithLinkToWideTree (state, "User"); }
    void PresetTreeWithOtherLinkToWideTree (benchmark::State& state) { presetTreeWithLinkToWideTree (state, "Fan"); }

    void StepWithLinkToLargeTree (benchmark::State& state)
    {
        withLinkedLibrary (state, [&] (PresetManager& presets, const juce::File&)
        {
            if (! presets.loadNextPreset())
                state.SkipWithError ("a step was refused");
        });
    }

    void StepWithUserLinkToLargeTree (benchmark::State& state)
    {
        withLinkedLibrary (state, [&] (PresetManager& presets, const juce::File&)
        {
            if (! presets.loadNextPreset())
                state.SkipWithError ("a step was refused");
        }, true);
    }

    void PresetTreeWithLinkToLargeTree (benchmark::State& state)
    {
        withLinkedLibrary (state, [] (PresetManager& presets, const juce::File&)
        {
            benchmark::DoNotOptimize (presets.listPresetTree());
        });
    }

    void RestoreWithLinkToLargeTree (benchmark::State& state)
    {
        // Alternates between two presets, so that each restore changes the current one.
        int restores = 0;

        withLinkedLibrary (state, [&] (PresetManager& presets, const juce::File& root)
        {
            const auto file = root.getChildFile (++restores % 2 == 0 ? "User/u1.brn" : "User/u2.brn");
            presets.setLastPresetPath (file);

            if (presets.getCurrentPresetPath() != file)
                state.SkipWithError ("the restored preset was not taken");
        });
    }
} // namespace

BENCHMARK (StepToNextPreset)->Unit (benchmark::kMillisecond);
BENCHMARK (StepWithLinkToLargeTree)->Unit (benchmark::kMillisecond);
BENCHMARK (StepWithUserLinkToLargeTree)->Unit (benchmark::kMillisecond);
BENCHMARK (StepWithUserLinkToWideTree)->Unit (benchmark::kMillisecond);
BENCHMARK (StepWithOtherLinkToWideTree)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetTreeWithLinkToLargeTree)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetTreeWithUserLinkToWideTree)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetTreeWithOtherLinkToWideTree)->Unit (benchmark::kMillisecond);
BENCHMARK (RestoreWithLinkToLargeTree)->Unit (benchmark::kMillisecond);
