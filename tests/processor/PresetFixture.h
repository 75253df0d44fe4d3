#pragma once

#include "processor/PresetManager.h"
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

/** A processor with its parameter state, and a preset manager of the test's
    own on that state whose root is a fresh folder under the test HOME, so
    that tests running side by side never see each other's presets. */
class PresetFixture : public ::testing::Test
{
protected:
    // The message box titles, exactly as the user sees them.
    inline static const juce::String newerVersionTitle { "This preset is for a newer version of Tolvane\n" };
    inline static const juce::String otherProductTitle { "This preset is from another Brenmoor's plug-in:\n" };
    inline static const juce::String unreadableTitle { "Could not read preset file!" };
    inline static const juce::String cannotCreateTitle { "Could not create preset file!" };

    struct Warning
    {
        juce::String title, message;
    };

    void SetUp() override
    {
        base = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("preset-tests")
                   .getNonexistentChildFile ("run", {}, false);
        ASSERT_TRUE (base.createDirectory());
        root = base.getChildFile ("Tolvane");
    }

    void TearDown() override
    {
        manager.reset();
        base.deleteRecursively();
    }

    /** Made after the test has laid out its files, as the constructor scans the root. */
    PresetManager& makeManager (const juce::File& rootFolder)
    {
        manager = std::make_unique<PresetManager> (state, &undoManager, rootFolder);
        manager->showWarning = [this] (const juce::String& title, const juce::String& message)
        { warnings.push_back ({ title, message }); };
        return *manager;
    }

    PresetManager& makeManager() { return makeManager (root); }

    static void writeBytes (const juce::File& file, const void* data, size_t size)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());

        // replaceWithData deletes the file when given no bytes.
        if (size == 0)
            ASSERT_TRUE (file.deleteFile() && file.create());
        else
            ASSERT_TRUE (file.replaceWithData (data, size));
    }

    static void writeText (const juce::File& file, const juce::String& text)
    {
        writeBytes (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** A preset file whose name is these bytes, which need not be UTF-8. */
    static void writeRawName (const juce::File& folder, const std::string& name)
    {
        std::ofstream out (folder.getFullPathName().toStdString() + "/" + name);
        out << presetXml ({}).toStdString();
        ASSERT_TRUE (out.good());
    }

    /** A preset as another program might write it: root attributes verbatim,
        one PARAM child per (id, value). */
    static juce::String presetXml (std::initializer_list<std::pair<const char*, const char*>> params,
                                   const juce::String& rootAttributes = {},
                                   const juce::String& tag = "Tolvane")
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag);

        if (rootAttributes.isNotEmpty())
            text << " " << rootAttributes;

        text << ">\n";

        for (const auto& [id, value] : params)
            text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";

        return text + "</" + tag + ">\n";
    }

    // As a std::string: comparing empty MemoryBlocks hands memcmp a null pointer.
    static std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    static juce::String withVersion (const juce::String& version)
    {
        return "PRESET_VERSION_ID=\"" + version + "\"";
    }

    float value (const char* id) const { return state.getRawParameterValue (id)->load(); }

    void setValue (const char* id, float newValue)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (newValue));
    }

    /** Every parameter value and the whole live tree, to show that nothing changed. */
    juce::String snapshot() const
    {
        juce::String text;

        for (auto* parameter : processor.getParameters())
            text << parameter->getValue() << ";";

        return text + state.state.toXmlString();
    }

    VoduveroDAVE11AudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getCore()->valueTreeHandler->apvts;
    juce::UndoManager& undoManager = processor.getCore()->valueTreeHandler->undoManager;

    juce::File base, root;
    std::unique_ptr<PresetManager> manager;
    std::vector<Warning> warnings;
};
