// Loads the built "Tolvane AAX" module with dlopen, as a host loads a plug-in,
// and talks to it only through its seven exported entry points.

#include "TolvaneAAXStandIn.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    // Packs four characters into a 32-bit code with the first character in the top byte: "ABCD"
    // gives 0x41424344. The unsigned char casts keep a character above 0x7f from sign-extending
    // into the higher bytes before the shift.
    constexpr uint32_t fourCC (const char (&code)[5])
    {
        return ((uint32_t) (unsigned char) code[0] << 24) | ((uint32_t) (unsigned char) code[1] << 16)
             | ((uint32_t) (unsigned char) code[2] << 8) | (uint32_t) (unsigned char) code[3];
    }

    /** The module, opened once for the whole test program, with its seven entry points. */
    struct LoadedModule
    {
        // Stays null when dlopen fails; the destructor closes only a handle it actually got.
        void* handle = nullptr;
        // Holds the dlerror text, or one "missing entry point" line per symbol dlsym could not
        // find; empty means loading and every lookup succeeded.
        std::string error;

        // decltype gives each pointer the exact type of the declared entry point, so the calls
        // below are checked against the header's signatures.
        decltype (&ACFStartup) startup = nullptr;
        decltype (&ACFShutdown) shutdown = nullptr;
        decltype (&ACFGetClassFactory) getClassFactory = nullptr;
        decltype (&ACFGetSDKVersion) getSDKVersion = nullptr;
        decltype (&ACFCanUnloadNow) canUnloadNow = nullptr;
        decltype (&ACFRegisterComponent) registerComponent = nullptr;
        decltype (&ACFRegisterPlugin) registerPlugin = nullptr;

        // RTLD_NOW binds every undefined symbol of the module at load time, so an unresolvable one
        // makes dlopen fail here with a message instead of aborting later in the middle of a test.
        LoadedModule()
        {
            // RTLD_LOCAL, as hosts load plug-ins: the module must not need anything
            // from the host process beyond the C and C++ runtimes.
            handle = dlopen (TOLVANE_AAX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);

            // On failure the seven pointers are never looked up and stay null; isComplete then
            // reports false and the tests print error.
            if (handle == nullptr)
            {
                // dlerror describes the most recent failed dl call on this thread, which is the
                // dlopen just above.
                error = dlerror();
                return;
            }

            // Lookups go on after a miss, so error lists every absent entry point at once.
            resolve (startup, "ACFStartup");
            resolve (shutdown, "ACFShutdown");
            resolve (getClassFactory, "ACFGetClassFactory");
            resolve (getSDKVersion, "ACFGetSDKVersion");
            resolve (canUnloadNow, "ACFCanUnloadNow");
            resolve (registerComponent, "ACFRegisterComponent");
            resolve (registerPlugin, "ACFRegisterPlugin");
        }

        // Runs at program exit, after all tests, because the object is a function-local static.
        ~LoadedModule()
        {
            if (handle != nullptr)
                dlclose (handle);
        }

        // True only when the module opened and all seven symbols resolved; each test asserts this
        // before calling through any pointer.
        bool isComplete() const { return handle != nullptr && error.empty(); }

    private:
        template <typename Function>
        void resolve (Function& function, const char* name)
        {
            // dlsym returns void*, and POSIX requires converting its result to a function pointer
            // type to work; a null result is recorded as a missing entry point.
            function = reinterpret_cast<Function> (dlsym (handle, name));

            if (function == nullptr)
                error += std::string ("missing entry point ") + name + "\n";
        }
    };

    // Opened on first use and kept for the whole program, so every startup and shutdown cycle of
    // every test happens within a single load of the module.
    LoadedModule& loadedModule()
    {
        static LoadedModule module;
        return module;
    }

    // One entry per layout; tests index layoutRows directly by a layout value, so the rows must
    // stay in the order of the TOLVANE_AAX_LAYOUT_ constants, with TOLVANE_AAX_NUM_LAYOUTS of
    // them.
    struct LayoutRow
    {
        const char* name;
        int32_t layout;
        uint32_t numChannels;
    };

    // Channel counts of JUCE's channel sets for the AAX stem formats.
    const LayoutRow layoutRows[] {
        { "mono", TOLVANE_AAX_LAYOUT_MONO, 1 },
        { "stereo", TOLVANE_AAX_LAYOUT_STEREO, 2 },
        { "LCR", TOLVANE_AAX_LAYOUT_LCR, 3 },
        { "LCRS", TOLVANE_AAX_LAYOUT_LCRS, 4 },
        { "quad", TOLVANE_AAX_LAYOUT_QUAD, 4 },
        { "5.0", TOLVANE_AAX_LAYOUT_5_0, 5 },
        { "5.1", TOLVANE_AAX_LAYOUT_5_1, 6 },
        { "6.0", TOLVANE_AAX_LAYOUT_6_0, 6 },
        { "6.1", TOLVANE_AAX_LAYOUT_6_1, 7 },
        { "7.0", TOLVANE_AAX_LAYOUT_7_0, 7 },
        { "7.1", TOLVANE_AAX_LAYOUT_7_1, 8 },
        { "7.0 SDDS", TOLVANE_AAX_LAYOUT_7_0_SDDS, 7 },
        { "7.1 SDDS", TOLVANE_AAX_LAYOUT_7_1_SDDS, 8 },
        { "7.0.2", TOLVANE_AAX_LAYOUT_7_0_2, 9 },
        { "7.1.2", TOLVANE_AAX_LAYOUT_7_1_2, 10 },
        { "ambisonic 1", TOLVANE_AAX_LAYOUT_AMBISONIC_1, 4 },
        { "ambisonic 2", TOLVANE_AAX_LAYOUT_AMBISONIC_2, 9 },
        { "ambisonic 3", TOLVANE_AAX_LAYOUT_AMBISONIC_3, 16 },
    };

    /** JUCE started for each test, with the function table at hand; instances
        made through create() are destroyed before JUCE shuts down. */
    class AAXModuleTest : public ::testing::Test
    {
    protected:
        // A failed ASSERT here returns from SetUp; gtest then skips the test body but still runs
        // TearDown, which is why started records whether startup succeeded.
        void SetUp() override
        {
            ASSERT_TRUE (module.isComplete()) << module.error;
            // Startups nest, as the lifecycle test shows, so this one is balanced by exactly one
            // shutdown in TearDown and leaves the module stopped for the next test.
            ASSERT_EQ (module.startup(), TOLVANE_AAX_OK);
            started = true;
            // Fills factory with the instance functions for this interface version; every later
            // instance call goes through these pointers.
            ASSERT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION, &factory), TOLVANE_AAX_OK);
        }

        // Instances go first because shutdown answers ERROR_BUSY while any instance lives, and
        // JUCE would stay up.
        void TearDown() override
        {
            // Holds only instances from create that were not later handed to destroy, so none is
            // destroyed twice.
            for (auto* instance : instances)
                EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_OK);

            if (started)
                EXPECT_EQ (module.shutdown(), TOLVANE_AAX_OK);
        }

        // Builds a fresh description per call and returns it even when registerPlugin failed,
        // after recording a non-fatal failure.
        TolvaneAAXEffectDescription describe()
        {
            TolvaneAAXEffectDescription description {};
            EXPECT_EQ (module.registerPlugin (&description), TOLVANE_AAX_OK);
            return description;
        }

        std::vector<TolvaneAAXComponentDescription> components()
        {
            // The count comes from the effect description; components are then fetched one by one,
            // index 0 to numComponents - 1.
            std::vector<TolvaneAAXComponentDescription> all (describe().numComponents);

            for (uint32_t i = 0; i < all.size(); ++i)
                EXPECT_EQ (module.registerComponent (i, &all[i]), TOLVANE_AAX_OK);

            return all;
        }

        /** Index of the component running in these layouts, or -1. */
        int componentIndex (int32_t inputLayout, int32_t outputLayout)
        {
            // Fetches the whole list again on every call and searches it linearly.
            const auto all = components();

            // Returns the first match; OneComponentPerLayoutPairWithJucesPlugInIDs checks that no
            // layout pair occurs twice.
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].inputLayout == inputLayout && all[i].outputLayout == outputLayout)
                    return (int) i;

            return -1;
        }

        TolvaneAAXInstance* create (int32_t inputLayout = TOLVANE_AAX_LAYOUT_STEREO,
                                    int32_t outputLayout = TOLVANE_AAX_LAYOUT_STEREO)
        {
            const auto index = componentIndex (inputLayout, outputLayout);
            // Non-fatal checks only, because gtest's ASSERT macros need a void function; callers
            // ASSERT on the returned pointer.
            EXPECT_GE (index, 0);

            TolvaneAAXInstance* instance = nullptr;
            // A missing pair gives -1, clamped to 0 so createInstance still receives a valid index
            // while the failure above is already recorded.
            EXPECT_EQ (factory.createInstance ((uint32_t) std::max (index, 0), &instance), TOLVANE_AAX_OK);
            EXPECT_NE (instance, nullptr);

            // Only a real instance is tracked, so TearDown never passes null to destroyInstance.
            if (instance != nullptr)
                instances.push_back (instance);

            return instance;
        }

        void destroy (TolvaneAAXInstance* instance)
        {
            // Dropped from tracking first; otherwise TearDown would destroy it again and get
            // ERROR_INVALID_ARGUMENT, as a repeated destroy does in the lifecycle test.
            instances.erase (std::remove (instances.begin(), instances.end(), instance), instances.end());
            EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_OK);
        }

        // Two calls: a size query with no buffer and zero capacity, then a read into a buffer of
        // exactly that size. For a 300-byte chunk the query answers ERROR_BUFFER_TOO_SMALL with
        // size 300, and the read answers OK with written 300.
        std::vector<unsigned char> chunkOf (TolvaneAAXInstance* instance)
        {
            // The chunk type comes from the effect description, the same value a host would use.
            const auto type = describe().chunkType;
            uint32_t size = 0;
            const auto query = factory.getChunk (instance, type, nullptr, 0, &size);
            // An empty chunk fits the zero capacity, so then the query itself answers OK.
            EXPECT_EQ (query, size == 0 ? TOLVANE_AAX_OK : TOLVANE_AAX_ERROR_BUFFER_TOO_SMALL);

            std::vector<unsigned char> chunk (size);
            uint32_t written = 0;
            EXPECT_EQ (factory.getChunk (instance, type, chunk.data(), size, &written), TOLVANE_AAX_OK);
            EXPECT_EQ (written, size);
            return chunk;
        }

        // Bound when the fixture is constructed, so the module is loaded before SetUp runs.
        LoadedModule& module = loadedModule();
        TolvaneAAXInstanceFactory factory {};
        std::vector<TolvaneAAXInstance*> instances;
        // Set only after startup returned OK.
        bool started = false;
    };

    //==============================================================================
    TEST (AAXModuleLifecycle, EntryPointsAnswerBeforeAndAfterStartup)
    {
        // A plain TEST without the fixture, so nothing has been started; the fixture tests end
        // with shutdown matching their startup, so this holds whatever order the tests run in.
        auto& module = loadedModule();
        ASSERT_TRUE (module.isComplete()) << module.error;

        uint64_t version = 0;
        // The version query needs no startup.
        EXPECT_EQ (module.getSDKVersion (&version), TOLVANE_AAX_OK);
        EXPECT_EQ (version, TOLVANE_AAX_INTERFACE_VERSION);
        EXPECT_EQ (module.getSDKVersion (nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);

        TolvaneAAXInstanceFactory factory {};
        // A version other than TOLVANE_AAX_INTERFACE_VERSION is refused, and so is a null output
        // pointer.
        EXPECT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION + 1, &factory), TOLVANE_AAX_ERROR_VERSION_MISMATCH);
        EXPECT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        // Getting the factory works before startup; its functions then check startup themselves,
        // as the calls below show.
        ASSERT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION, &factory), TOLVANE_AAX_OK);

        // Nothing that needs JUCE works before start-up, and nothing crashes.
        EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_OK);
        TolvaneAAXEffectDescription description {};
        // Describing the effect needs JUCE, so it is refused before startup.
        EXPECT_EQ (module.registerPlugin (&description), TOLVANE_AAX_ERROR_NOT_STARTED);
        TolvaneAAXInstance* instance = nullptr;
        EXPECT_EQ (factory.createInstance (0, &instance), TOLVANE_AAX_ERROR_NOT_STARTED);
        // A refused create leaves the caller's pointer null.
        EXPECT_EQ (instance, nullptr);
        EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_ERROR_NOT_STARTED);
        // An unmatched shutdown is refused rather than counted.
        EXPECT_EQ (module.shutdown(), TOLVANE_AAX_ERROR_NOT_STARTED);

        // Two cycles: a host may scan the module and later load it again.
        for (int cycle = 0; cycle < 2; ++cycle)
        {
            // Adds the cycle number to every failure message inside this scope.
            SCOPED_TRACE (cycle);
            ASSERT_EQ (module.startup(), TOLVANE_AAX_OK);
            // Any started state counts as busy, even before an instance exists.
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_ERROR_BUSY);

            // Index 0 is a valid component; which layouts it uses does not matter here.
            ASSERT_EQ (factory.createInstance (0, &instance), TOLVANE_AAX_OK);
            ASSERT_NE (instance, nullptr);

            // JUCE must not go down under a live processor.
            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_ERROR_BUSY);
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_ERROR_BUSY);

            // Start-ups nest; only the last shutdown ends JUCE.
            ASSERT_EQ (module.startup(), TOLVANE_AAX_OK);
            // Trace: two startups, so this shutdown undoes one, answers OK, and JUCE stays up, as
            // the registerPlugin and prepare calls that follow show.
            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_OK);
            EXPECT_EQ (module.registerPlugin (&description), TOLVANE_AAX_OK);
            EXPECT_EQ (factory.prepare (instance, 48000.0, 64), TOLVANE_AAX_OK);
            // One startup is left and an instance lives, so this shutdown is refused; the OK
            // shutdown after the destroy shows the refusal left the startup standing.
            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_ERROR_BUSY);

            EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_OK);
            // Once destroyed, the same handle is refused.
            EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
            // No instance is left, but JUCE is still started, so unloading stays busy.
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_ERROR_BUSY);

            EXPECT_EQ (module.shutdown(), TOLVANE_AAX_OK);
            // Back to the state before the cycle, so the second cycle starts from scratch.
            EXPECT_EQ (module.canUnloadNow(), TOLVANE_AAX_OK);
        }
    }

    //==============================================================================
    TEST_F (AAXModuleTest, DescribesTheEffect)
    {
        const auto description = describe();

        EXPECT_STREQ (description.effectID, "com.BrenmoorAudio.Tolvane");
        EXPECT_STREQ (description.manufacturerName, "Brenmoor Audio");
        // ASSERT, so packageNames[1] is never read when fewer names are given.
        ASSERT_EQ (description.numPackageNames, 2u);
        EXPECT_STREQ (description.packageNames[0], "Limiter Maximizer");
        EXPECT_STREQ (description.packageNames[1], "Tolvane");
        EXPECT_EQ (description.packageVersion, 0x00010100u);
        EXPECT_STREQ (description.effectName, "Tolvane");
        EXPECT_EQ (description.category, TOLVANE_AAX_CATEGORY_DYNAMICS);
        EXPECT_EQ (description.manufacturerID, fourCC ("Brnm"));
        EXPECT_EQ (description.productID, fourCC ("Tlvn"));
        EXPECT_EQ (description.canBypass, 1);
        EXPECT_EQ (description.supportsMultiMono, 1);
        EXPECT_EQ (description.observesTransport, 1);
        EXPECT_STREQ (description.midiInputNodeName, "Tolvane");
        EXPECT_EQ (description.midiInputChannelMask, 0xffffu);
        EXPECT_STREQ (description.bypassParameterName, "Master Bypass");
        // The other tests fetch this value through describe() rather than repeat it.
        EXPECT_EQ (description.chunkType, fourCC ("juce"));

        // A null description pointer is refused.
        EXPECT_EQ (module.registerPlugin (nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }

    TEST_F (AAXModuleTest, OneComponentPerLayoutPairWithJucesPlugInIDs)
    {
        // Every component description, in index order.
        const auto all = components();

        // The processor accepts every layout, so every pair of the 18 is offered once.
        ASSERT_EQ (all.size(), (size_t) TOLVANE_AAX_NUM_LAYOUTS * TOLVANE_AAX_NUM_LAYOUTS);

        // pairs catches a repeated layout pair; ids catches a repeated plug-in ID.
        std::set<std::pair<int32_t, int32_t>> pairs;
        std::set<int32_t> ids;

        for (const auto& component : all)
        {
            // Checked with ASSERT before the values index layoutRows, so a bad layout never reads
            // past the table.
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
            // Native and AudioSuite IDs share one set, so each ID must also differ from every ID
            // of the other kind.
            EXPECT_TRUE (ids.insert (component.audioSuitePlugInID).second);
        }

        // With the size assertion above, 18 × 18 = 324 components with 324 distinct pairs means
        // every pair is present exactly once.
        EXPECT_EQ (pairs.size(), all.size());

        // JUCE's derivation: 'jcaa' (native) or 'jyaa' (AudioSuite) plus the two
        // layouts' positions in its table (0 = disabled) as input << 8 | output.
        // Sessions saved with a JUCE-built AAX plug-in refer to these numbers.
        struct IDRow
        {
            // Layout values, which are also row indices into layoutRows.
            int32_t input, output;
            uint32_t native, audioSuite;
        };

        // The numbers show each layout's position is its row here plus one: stereo is row 1, so
        // stereo to stereo adds 0x0202; 7.1 is row 10 and 7.0 SDDS row 11, giving 0x0b0c;
        // ambisonic 3 is row 17 and 7.1.2 row 14, giving 0x120f.
        const IDRow idRows[] {
            { TOLVANE_AAX_LAYOUT_STEREO, TOLVANE_AAX_LAYOUT_STEREO, fourCC ("jcaa") + 0x0202, fourCC ("jyaa") + 0x0202 },
            { TOLVANE_AAX_LAYOUT_MONO, TOLVANE_AAX_LAYOUT_STEREO, fourCC ("jcaa") + 0x0102, fourCC ("jyaa") + 0x0102 },
            { TOLVANE_AAX_LAYOUT_7_1, TOLVANE_AAX_LAYOUT_7_0_SDDS, fourCC ("jcaa") + 0x0b0c, fourCC ("jyaa") + 0x0b0c },
            { TOLVANE_AAX_LAYOUT_AMBISONIC_3, TOLVANE_AAX_LAYOUT_7_1_2, fourCC ("jcaa") + 0x120f, fourCC ("jyaa") + 0x120f },
        };

        for (const auto& row : idRows)
        {
            SCOPED_TRACE (std::string (layoutRows[row.input].name) + " -> " + layoutRows[row.output].name);
            // Looks up by layouts, not by assuming the order in which components are listed.
            const auto index = componentIndex (row.input, row.output);
            ASSERT_GE (index, 0);
            // The component stores IDs as int32_t while the expected sums are uint32_t, so the
            // values are compared as unsigned.
            EXPECT_EQ ((uint32_t) all[(size_t) index].nativePlugInID, row.native);
            EXPECT_EQ ((uint32_t) all[(size_t) index].audioSuitePlugInID, row.audioSuite);
        }

        TolvaneAAXComponentDescription component {};
        // An index equal to the count is the first one out of range.
        EXPECT_EQ (module.registerComponent ((uint32_t) all.size(), &component), TOLVANE_AAX_ERROR_OUT_OF_RANGE);
        EXPECT_EQ (module.registerComponent (0, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }

    //==============================================================================
    TEST_F (AAXModuleTest, ProcessesBlocksInEveryShapeOnAnAudioThread)
    {
        struct ShapeRow
        {
            int32_t input, output;
        };

        // Covers equal, expanding (mono to 5.1) and shrinking (7.1 to stereo) channel counts, and
        // the widest layout, ambisonic 3 with 16 channels.
        const ShapeRow shapes[] {
            { TOLVANE_AAX_LAYOUT_STEREO, TOLVANE_AAX_LAYOUT_STEREO },
            { TOLVANE_AAX_LAYOUT_MONO, TOLVANE_AAX_LAYOUT_MONO },
            { TOLVANE_AAX_LAYOUT_MONO, TOLVANE_AAX_LAYOUT_5_1 },
            { TOLVANE_AAX_LAYOUT_7_1, TOLVANE_AAX_LAYOUT_STEREO },
            { TOLVANE_AAX_LAYOUT_AMBISONIC_3, TOLVANE_AAX_LAYOUT_AMBISONIC_3 },
        };

        // Each output buffer gets 16 samples beyond the prepared maximum, pre-filled with NaN, to
        // catch writes past the block.
        constexpr int maximumBlockSize = 512;
        constexpr int guard = 16;
        // Full block, one sample, an odd size, an empty block, one short of the maximum, and full
        // again after the small ones.
        const int blockSizes[] { 512, 1, 37, 0, 511, 512 };
        // NaN marks untouched samples, since every written sample must be finite.
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (std::string (layoutRows[shape.input].name) + " -> " + layoutRows[shape.output].name);
            const auto numIns = layoutRows[shape.input].numChannels;
            const auto numOuts = layoutRows[shape.output].numChannels;

            auto* instance = create (shape.input, shape.output);
            ASSERT_NE (instance, nullptr);
            // The instance is prepared for blocks of up to 512 samples at 48 kHz.
            ASSERT_EQ (factory.prepare (instance, 48000.0, maximumBlockSize), TOLVANE_AAX_OK);
            // Called from the test's main thread, which the module accepts as its message thread.
            EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_OK);

            // Inputs are exactly the maximum long; outputs add the guard.
            std::vector<std::vector<float>> inputs (numIns, std::vector<float> (maximumBlockSize));
            std::vector<std::vector<float>> outputs (numOuts, std::vector<float> (maximumBlockSize + guard));

            // A sine whose rate grows with the channel number, so channels differ: channel 0 at i
            // = 100 gives 0.5 × sin(1.0), about 0.42.
            for (size_t ch = 0; ch < inputs.size(); ++ch)
                for (size_t i = 0; i < inputs[ch].size(); ++i)
                    inputs[ch][i] = 0.5f * std::sin (0.01f * (float) (i * (ch + 1)));

            // Built once; the channel vectors are never resized, so these pointers stay valid for
            // every block.
            std::vector<const float*> inputPointers;
            std::vector<float*> outputPointers;

            for (auto& channel : inputs)
                inputPointers.push_back (channel.data());

            for (auto& channel : outputs)
                outputPointers.push_back (channel.data());

            for (const auto numSamples : blockSizes)
            {
                SCOPED_TRACE (numSamples);

                // Refilled before each block, so values left by the previous block cannot pass the
                // checks.
                for (auto& channel : outputs)
                    std::fill (channel.begin(), channel.end(), nan);

                // The host's audio thread is not the message thread.
                TolvaneAAXResult result = TOLVANE_AAX_ERROR_FAILED;
                // Each block runs process on a newly created thread, as a host's audio thread
                // would call it.
                std::thread audioThread ([&]
                                         { result = factory.process (instance, inputPointers.data(), outputPointers.data(), numSamples); });
                // join happens before result is read, which orders the thread's write before the
                // check.
                audioThread.join();
                ASSERT_EQ (result, TOLVANE_AAX_OK);

                // Every output sample of the block written with a finite value,
                // nothing written past its end.
                for (size_t ch = 0; ch < outputs.size(); ++ch)
                {
                    for (int i = 0; i < numSamples; ++i)
                        ASSERT_TRUE (std::isfinite (outputs[ch][(size_t) i])) << "channel " << ch << " sample " << i;

                    // For the empty block this covers all 528 samples, so nothing may be written
                    // at all.
                    for (size_t i = (size_t) numSamples; i < outputs[ch].size(); ++i)
                        ASSERT_TRUE (std::isnan (outputs[ch][i])) << "channel " << ch << " sample " << i;
                }
            }

            // Destroyed before the next shape, so one instance exists at a time.
            destroy (instance);
        }
    }

    TEST_F (AAXModuleTest, ProcessesInPlace)
    {
        auto* instance = create();
        ASSERT_EQ (factory.prepare (instance, 44100.0, 64), TOLVANE_AAX_OK);

        std::vector<float> left (64, 0.25f), right (64, -0.25f);
        float* channels[] { left.data(), right.data() };

        // The same pointer array serves as inputs and outputs, so each channel is read and
        // overwritten in the same buffer.
        ASSERT_EQ (factory.process (instance, channels, channels, 64), TOLVANE_AAX_OK);

        for (const auto* channel : channels)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (channel[i]));
    }

    TEST_F (AAXModuleTest, RefusesBadPrepareAndProcessCalls)
    {
        auto* instance = create();
        std::vector<float> left (128, 0.0f), right (128, 0.0f);
        float* channels[] { left.data(), right.data() };
        // Second channel null, so right stays outside both arrays of any call that uses it.
        float* missingChannel[] { left.data(), nullptr };

        // Before any successful prepare, process is refused.
        EXPECT_EQ (factory.process (instance, channels, channels, 64), TOLVANE_AAX_ERROR_NOT_PREPARED);

        struct PrepareRow
        {
            const char* name;
            double sampleRate;
            int32_t maximumBlockSize;
        };

        const PrepareRow badPrepares[] {
            { "zero rate", 0.0, 64 },
            { "negative rate", -48000.0, 64 },
            { "NaN rate", std::numeric_limits<double>::quiet_NaN(), 64 },
            { "infinite rate", std::numeric_limits<double>::infinity(), 64 },
            { "zero block", 48000.0, 0 },
            { "negative block", 48000.0, -1 },
            { "huge block", 48000.0, 65537 },
        };

        // After each refused prepare, process still answers NOT_PREPARED, so a bad prepare leaves
        // the instance unprepared.
        for (const auto& row : badPrepares)
        {
            SCOPED_TRACE (row.name);
            EXPECT_EQ (factory.prepare (instance, row.sampleRate, row.maximumBlockSize), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ (factory.process (instance, channels, channels, 1), TOLVANE_AAX_ERROR_NOT_PREPARED);
        }

        // From here blocks may hold at most 64 samples.
        ASSERT_EQ (factory.prepare (instance, 48000.0, 64), TOLVANE_AAX_OK);

        struct ProcessRow
        {
            const char* name;
            const float* const* inputs;
            float* const* outputs;
            int32_t numSamples;
            TolvaneAAXResult expected;
        };

        // 65 is one over the prepared 64; a negative size is out of range too.
        const ProcessRow badProcesses[] {
            { "block over the prepared maximum", channels, channels, 65, TOLVANE_AAX_ERROR_OUT_OF_RANGE },
            { "negative block", channels, channels, -1, TOLVANE_AAX_ERROR_OUT_OF_RANGE },
            { "no inputs", nullptr, channels, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
            { "no outputs", channels, nullptr, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
            { "missing input channel", missingChannel, channels, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
            { "missing output channel", channels, missingChannel, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
        };

        for (const auto& row : badProcesses)
        {
            SCOPED_TRACE (row.name);
            // right is refilled with 7 for every row; each refused call must leave it as it was,
            // including the rows that pass missingChannel.
            std::fill (right.begin(), right.end(), 7.0f);
            EXPECT_EQ (factory.process (instance, row.inputs, row.outputs, row.numSamples), row.expected);
            // A refused block leaves the caller's buffers alone.
            EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (float x) { return x == 7.0f; }));
        }

        // A null instance is refused even with valid buffers.
        EXPECT_EQ (factory.process (nullptr, channels, channels, 64), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);

        // A larger re-prepare takes effect.
        ASSERT_EQ (factory.prepare (instance, 96000.0, 128), TOLVANE_AAX_OK);
        // 128 samples now pass where 65 was refused under the old maximum of 64.
        EXPECT_EQ (factory.process (instance, channels, channels, 128), TOLVANE_AAX_OK);
    }

    //==============================================================================
    TEST_F (AAXModuleTest, ChunkRoundTripsBetweenInstances)
    {
        auto* first = create();
        auto* second = create();
        const auto type = describe().chunkType;

        // Chunk of a freshly created instance, applied to another fresh instance.
        const auto saved = chunkOf (first);
        ASSERT_EQ (factory.setChunk (second, type, saved.data(), (uint32_t) saved.size()), TOLVANE_AAX_OK);
        // Pending message-thread work is run before the state is read back.
        EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_OK);
        // The second instance must produce the same bytes.
        EXPECT_EQ (chunkOf (second), saved);

        // Restoring its own chunk leaves an instance's state as it was.
        ASSERT_EQ (factory.setChunk (first, type, saved.data(), (uint32_t) saved.size()), TOLVANE_AAX_OK);
        EXPECT_EQ (chunkOf (first), saved);

        // Guards the size - 1 below, which would wrap around on an empty chunk.
        if (! saved.empty())
        {
            // Filled with 0xee to detect any write into a buffer too small for the chunk.
            std::vector<unsigned char> tooSmall (saved.size() - 1, 0xee);
            uint32_t size = 0;
            EXPECT_EQ (factory.getChunk (first, type, tooSmall.data(), (uint32_t) tooSmall.size(), &size),
                       TOLVANE_AAX_ERROR_BUFFER_TOO_SMALL);
            // The required size is reported even when the read is refused.
            EXPECT_EQ (size, saved.size());
            EXPECT_TRUE (std::all_of (tooSmall.begin(), tooSmall.end(), [] (unsigned char b) { return b == 0xee; }));
        }
    }

    TEST_F (AAXModuleTest, UnreadableChunksLeaveTheStateAlone)
    {
        auto* instance = create();
        ASSERT_EQ (factory.prepare (instance, 48000.0, 256), TOLVANE_AAX_OK);
        const auto type = describe().chunkType;
        // Reference bytes every bad chunk is compared against.
        const auto before = chunkOf (instance);

        std::vector<unsigned char> noise (1000);
        // Fixed seed, so the noise bytes are identical on every run.
        uint32_t state = 12345;

        for (auto& byte : noise)
        {
            state = state * 1664525u + 1013904223u;
            // Each byte takes the top 8 bits of the 32-bit state, which wraps modulo 2^32.
            byte = (unsigned char) (state >> 24);
        }

        // JUCE's binary XML header announcing far more text than follows.
        const unsigned char truncatedXml[] { 'V', 'C', '2', '!', 0xff, 0xff, 0xff, 0x7f, '<', 'T' };

        struct ChunkRow
        {
            const char* name;
            const void* data;
            uint32_t size;
        };

        // Empty with null data is accepted, unlike null data with a nonzero size in
        // RefusesBadChunkCalls.
        const ChunkRow chunks[] {
            { "empty", nullptr, 0 },
            { "one byte", noise.data(), 1 },
            { "noise", noise.data(), (uint32_t) noise.size() },
            { "truncated binary XML", truncatedXml, (uint32_t) sizeof (truncatedXml) },
        };

        for (const auto& row : chunks)
        {
            SCOPED_TRACE (row.name);
            // An unreadable chunk is still answered OK; the test looks only at the resulting
            // state.
            EXPECT_EQ (factory.setChunk (instance, type, row.data, row.size), TOLVANE_AAX_OK);
            EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_OK);
            // The chunk read back must equal the one taken before.
            EXPECT_EQ (chunkOf (instance), before);

            std::vector<float> left (256, 0.1f), right (256, 0.1f);
            float* channels[] { left.data(), right.data() };
            // The instance still processes a full 256-sample block after each bad chunk.
            EXPECT_EQ (factory.process (instance, channels, channels, 256), TOLVANE_AAX_OK);
        }
    }

    TEST_F (AAXModuleTest, RefusesBadChunkCalls)
    {
        auto* instance = create();
        const auto type = describe().chunkType;
        const unsigned char byte = 0;
        uint32_t size = 99;

        // A type other than the one from the description is refused for reading and writing.
        EXPECT_EQ (factory.getChunk (instance, fourCC ("xxxx"), nullptr, 0, &size), TOLVANE_AAX_ERROR_UNKNOWN_CHUNK_TYPE);
        EXPECT_EQ (factory.setChunk (instance, fourCC ("xxxx"), &byte, 1), TOLVANE_AAX_ERROR_UNKNOWN_CHUNK_TYPE);
        // A null size pointer is refused.
        EXPECT_EQ (factory.getChunk (instance, type, nullptr, 0, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        // Null data with a nonzero size is refused.
        EXPECT_EQ (factory.setChunk (instance, type, nullptr, 16), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        // A size with the top bit set is refused.
        EXPECT_EQ (factory.setChunk (instance, type, &byte, 0x80000000u), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }

    //==============================================================================
    TEST_F (AAXModuleTest, RefusesUnknownHandlesAndComponents)
    {
        int notAnInstance = 0;
        // Address of a local int, never returned by createInstance; every call below must refuse
        // it.
        auto* bogus = reinterpret_cast<TolvaneAAXInstance*> (&notAnInstance);
        const auto type = describe().chunkType;
        uint32_t size = 0;

        EXPECT_EQ (factory.prepare (bogus, 48000.0, 64), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.getChunk (bogus, type, nullptr, 0, &size), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.setChunk (nullptr, type, nullptr, 0), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.destroyInstance (bogus), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.destroyInstance (nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);

        // Preset to a non-null value so the test can see a refused create reset it to null.
        TolvaneAAXInstance* instance = bogus;
        // numComponents is one past the last valid index.
        EXPECT_EQ (factory.createInstance (describe().numComponents, &instance), TOLVANE_AAX_ERROR_OUT_OF_RANGE);
        EXPECT_EQ (instance, nullptr);
        EXPECT_EQ (factory.createInstance (0, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }

    TEST_F (AAXModuleTest, MessageThreadCallsAreRefusedFromOtherThreads)
    {
        auto* instance = create();
        const auto type = describe().chunkType;

        std::vector<TolvaneAAXResult> results;
        // Starts at OK, so the expected BUSY must come from the call on the other thread.
        TolvaneAAXResult canUnload = TOLVANE_AAX_OK;

        // Every call below runs on a second thread, not the thread that started the module.
        std::thread other ([&]
        {
            TolvaneAAXEffectDescription description {};
            TolvaneAAXComponentDescription component {};
            TolvaneAAXInstance* another = nullptr;
            uint32_t size = 0;
            const unsigned char byte = 0;

            // The calls run in the order listed, so "call i" in a failure message names its
            // position here, 0 for startup through 9 for destroyInstance.
            results = {
                module.startup(),
                module.shutdown(),
                module.registerPlugin (&description),
                module.registerComponent (0, &component),
                factory.createInstance (0, &another),
                factory.prepare (instance, 48000.0, 64),
                factory.getChunk (instance, type, nullptr, 0, &size),
                factory.setChunk (instance, type, &byte, 1),
                factory.dispatchMessages(),
                factory.destroyInstance (instance),
            };
            // canUnloadNow answers from any thread; it reports BUSY because the fixture started
            // JUCE and an instance is alive.
            canUnload = module.canUnloadNow();
        });
        // Joined before results and canUnload are read.
        other.join();

        for (size_t i = 0; i < results.size(); ++i)
            EXPECT_EQ (results[i], TOLVANE_AAX_ERROR_WRONG_THREAD) << "call " << i;

        EXPECT_EQ (canUnload, TOLVANE_AAX_ERROR_BUSY);

        // The instance survived the foreign destroy.
        EXPECT_EQ (factory.prepare (instance, 48000.0, 64), TOLVANE_AAX_OK);
    }
} // namespace
