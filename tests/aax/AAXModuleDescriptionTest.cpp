// What the module tells a host before any instance exists: its entry points,
// start-up and shutdown, the effect's description and its components.

#include "AAXModuleFixture.h"

namespace aax_test
{
    //==============================================================================
    TEST (AAXModuleLifecycle, EntryPointsAnswerBeforeAndAfterStartup)
    {
        // Returns the module shared by the whole program. The ASSERT stops here, printing every
        // loading error collected, if dlopen or any entry point failed.
        auto& module = loadedModule();
        ASSERT_TRUE (module.isComplete()) << module.error;

        uint64_t version = 0;
        EXPECT_EQ (module.getSDKVersion (&version), TOLVANE_AAX_OK);
        EXPECT_EQ (version, TOLVANE_AAX_INTERFACE_VERSION);
        // The version goes through an out-pointer, and a null out-pointer is refused rather than
        // written through.
        EXPECT_EQ (module.getSDKVersion (nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);

        TolvaneAAXInstanceFactory factory {};
        // An interface version one past the built one is refused as a mismatch, and a null factory
        // pointer is refused as invalid.
        EXPECT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION + 1, &factory), TOLVANE_AAX_ERROR_VERSION_MISMATCH);
        EXPECT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        ASSERT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION, &factory), TOLVANE_AAX_OK);

        // Nothing that needs JUCE works before start-up, and nothing crashes.
        EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_OK);
        TolvaneAAXEffectDescription description {};
        EXPECT_EQ (module.registerPlugin (&description), TOLVANE_AAX_ERROR_NOT_STARTED);
        TolvaneAAXInstance* instance = nullptr;
        // On failure the out-pointer is left null, which the next line checks.
        EXPECT_EQ (factory.createInstance (0, &instance), TOLVANE_AAX_ERROR_NOT_STARTED);
        EXPECT_EQ (instance, nullptr);
        EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_ERROR_NOT_STARTED);
        // A shutdown without a matching startup is refused, not counted.
        EXPECT_EQ (module.shutdown(), TOLVANE_AAX_ERROR_NOT_STARTED);

        // Two cycles: a host may scan the module and later load it again.
        for (int cycle = 0; cycle < 2; ++cycle)
        {
            SCOPED_TRACE (cycle);
            ASSERT_EQ (module.startup(), TOLVANE_AAX_OK);
            // Once JUCE is up, the module asks to stay loaded even with no instance alive.
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_ERROR_BUSY);

            ASSERT_EQ (factory.createInstance (0, &instance), TOLVANE_AAX_OK);
            ASSERT_NE (instance, nullptr);

            // JUCE must not go down under a live processor.
            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_ERROR_BUSY);
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_ERROR_BUSY);

            // Start-ups nest; only the last shutdown ends JUCE.
            ASSERT_EQ (module.startup(), TOLVANE_AAX_OK);
            // Trace of the count: two startups make 2, and this shutdown brings it to 1. JUCE is
            // still up, so registerPlugin and prepare keep working.
            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_OK);
            EXPECT_EQ (module.registerPlugin (&description), TOLVANE_AAX_OK);
            EXPECT_EQ (factory.prepare (instance, 48000.0, 64), TOLVANE_AAX_OK);
            // Refused while the instance lives, and it must not use up the remaining startup.
            // Otherwise the shutdown after destroyInstance would be refused as not started.
            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_ERROR_BUSY);

            EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_OK);
            // A handle that was already destroyed is recognised and refused, not freed twice.
            EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
            // Still busy because JUCE is still started, even with no instance left.
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_ERROR_BUSY);

            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_OK);
            // The module can unload only once the last startup is shut down and no instance lives.
            // The second cycle then proves a full restart works.
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_OK);
        }
    }

    //==============================================================================
    TEST_F (AAXModuleTest, DescribesTheEffect)
    {
        // describe() calls registerPlugin and expects it to succeed.
        const auto description = describe();

        EXPECT_STREQ (description.effectID, "com.BrenmoorAudio.Tolvane");
        EXPECT_STREQ (description.manufacturerName, "Brenmoor Audio");
        // ASSERT rather than EXPECT so the two indexed reads below stay inside the array.
        ASSERT_EQ (description.numPackageNames, 2u);
        EXPECT_STREQ (description.packageNames[0], "Limiter Maximizer");
        EXPECT_STREQ (description.packageNames[1], "Tolvane");
        EXPECT_EQ (description.packageVersion, 0x00010100u);
        EXPECT_STREQ (description.effectName, "Tolvane");
        EXPECT_EQ (description.category, TOLVANE_AAX_CATEGORY_DYNAMICS);
        // fourCC packs the four characters big-endian, the first in the top byte.
        EXPECT_EQ (description.manufacturerID, fourCC ("Brnm"));
        EXPECT_EQ (description.productID, fourCC ("Tlvn"));
        EXPECT_EQ (description.canBypass, 1);
        EXPECT_EQ (description.supportsMultiMono, 1);
        EXPECT_EQ (description.observesTransport, 1);
        EXPECT_STREQ (description.midiInputNodeName, "Tolvane");
        EXPECT_EQ (description.midiInputChannelMask, 0xffffu);
        EXPECT_STREQ (description.bypassParameterName, "Master Bypass");
        // The chunk tests read this type through describe() and pass it to getChunk and setChunk.
        EXPECT_EQ (description.chunkType, fourCC ("juce"));

        // Registration needs somewhere to write the description.
        EXPECT_EQ (module.registerPlugin (nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }

    TEST_F (AAXModuleTest, OneComponentPerLayoutPairWithJucesPlugInIDs)
    {
        // 18 × 18 = 324 components, each fetched by index through registerComponent.
        const auto all = components();

        // The processor accepts every layout, so every pair of the 18 is offered once.
        ASSERT_EQ (all.size(), (size_t) TOLVANE_AAX_NUM_LAYOUTS * TOLVANE_AAX_NUM_LAYOUTS);

        std::set<std::pair<int32_t, int32_t>> pairs;
        std::set<int32_t> ids;

        for (const auto& component : all)
        {
            // layoutRows is indexed by the layout value itself, so range checks come first, and
            // its rows must stay in the layout values' order.
            ASSERT_GE (component.inputLayout, 0);
            ASSERT_LT (component.inputLayout, TOLVANE_AAX_NUM_LAYOUTS);
            ASSERT_GE (component.outputLayout, 0);
            ASSERT_LT (component.outputLayout, TOLVANE_AAX_NUM_LAYOUTS);

            pairs.insert ({ component.inputLayout, component.outputLayout });
            EXPECT_EQ (component.numInputChannels, layoutRows[component.inputLayout].numChannels)
                << layoutRows[component.inputLayout].name;
            EXPECT_EQ (component.numOutputChannels, layoutRows[component.outputLayout].numChannels)
                << layoutRows[component.outputLayout].name;

            // A host tells the effect's variants apart by these IDs alone.
            EXPECT_TRUE (ids.insert (component.nativePlugInID).second);
            EXPECT_TRUE (ids.insert (component.audioSuitePlugInID).second);
        }

        // All 324 pairs lie in range and none repeats, so every layout pair appears exactly once.
        EXPECT_EQ (pairs.size(), all.size());

        // JUCE's derivation: 'jcaa' (native) or 'jyaa' (AudioSuite) plus the two
        // layouts' positions in its table (0 = disabled) as input << 8 | output.
        // Sessions saved with a JUCE-built AAX plug-in refer to these numbers.
        struct IDRow
        {
            int32_t input, output;
            uint32_t native, audioSuite;
        };

        // For example, mono to stereo adds 0x0102: input position 1 shifted left by 8, plus output
        // position 2. 7.1 to 7.0 SDDS uses positions 11 and 12, giving 0x0b0c.
        const IDRow idRows[] {
            { TOLVANE_AAX_LAYOUT_STEREO, TOLVANE_AAX_LAYOUT_STEREO, fourCC ("jcaa") + 0x0202, fourCC ("jyaa") + 0x0202 },
            { TOLVANE_AAX_LAYOUT_MONO, TOLVANE_AAX_LAYOUT_STEREO, fourCC ("jcaa") + 0x0102, fourCC ("jyaa") + 0x0102 },
            { TOLVANE_AAX_LAYOUT_7_1, TOLVANE_AAX_LAYOUT_7_0_SDDS, fourCC ("jcaa") + 0x0b0c, fourCC ("jyaa") + 0x0b0c },
            { TOLVANE_AAX_LAYOUT_AMBISONIC_3, TOLVANE_AAX_LAYOUT_7_1_2, fourCC ("jcaa") + 0x120f, fourCC ("jyaa") + 0x120f },
        };

        for (const auto& row : idRows)
        {
            SCOPED_TRACE (std::string (layoutRows[row.input].name) + " -> " + layoutRows[row.output].name);
            // componentIndex returns −1 when no component has this pair; the ASSERT stops before
            // that is used as an index.
            const auto index = componentIndex (row.input, row.output);
            ASSERT_GE (index, 0);
            EXPECT_EQ ((uint32_t) all[(size_t) index].nativePlugInID, row.native);
            EXPECT_EQ ((uint32_t) all[(size_t) index].audioSuitePlugInID, row.audioSuite);
        }

        TolvaneAAXComponentDescription component {};
        // An index equal to the count is the first one out of range.
        EXPECT_EQ (module.registerComponent ((uint32_t) all.size(), &component), TOLVANE_AAX_ERROR_OUT_OF_RANGE);
        EXPECT_EQ (module.registerComponent (0, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }
} // namespace aax_test
