/*
 * Loads the built AAX module once per test program with dlopen, and resolves its entry points into
 * a shared LoadedModule whose startup count persists across tests. AAXModuleTest starts JUCE
 * through it before each test and fetches the instance factory. It records every instance made
 * through create(), so TearDown can destroy them before the matching shutdown, which the module
 * refuses while a processor lives. Helpers wrap the two-step queries the tests repeat for the
 * effect and component descriptions and for state chunks. layoutRows supplies the expected channel
 * count for each layout value.
 */
#pragma once

// The built "Tolvane AAX" module, loaded with dlopen as a host loads a plug-in;
// the tests talk to it only through its seven exported entry points.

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

namespace aax_test
{
    constexpr uint32_t fourCC (const char (&code)[5])
    {
        // Each character is cast through unsigned char so bytes above 0x7f do not sign-extend. For
        // "juce", 'j' lands in bits 24 to 31.
        return ((uint32_t) (unsigned char) code[0] << 24) | ((uint32_t) (unsigned char) code[1] << 16)
             | ((uint32_t) (unsigned char) code[2] << 8) | (uint32_t) (unsigned char) code[3];
    }

    /** The module, opened once for the whole test program, with its seven entry points. */
    struct LoadedModule
    {
        void* handle = nullptr;
        // Holds the dlerror text, or one line per entry point that could not be found.
        std::string error;

        // decltype takes each pointer's exact type from the declarations in the included header.
        decltype (&ACFStartup) startup = nullptr;
        decltype (&ACFShutdown) shutdown = nullptr;
        decltype (&ACFGetClassFactory) getClassFactory = nullptr;
        decltype (&ACFGetSDKVersion) getSDKVersion = nullptr;
        decltype (&ACFCanUnloadNow) canUnloadNow = nullptr;
        decltype (&ACFRegisterComponent) registerComponent = nullptr;
        decltype (&ACFRegisterPlugin) registerPlugin = nullptr;

        LoadedModule()
        {
            // RTLD_LOCAL, as hosts load plug-ins: the module must not need anything
            // from the host process beyond the C and C++ runtimes.
            handle = dlopen (TOLVANE_AAX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
            {
                // The return leaves every entry point null, so isComplete() is false.
                error = dlerror();
                return;
            }

            // All seven are resolved even after a miss, so error lists every missing name at once.
            resolve (startup, "ACFStartup");
            resolve (shutdown, "ACFShutdown");
            resolve (getClassFactory, "ACFGetClassFactory");
            resolve (getSDKVersion, "ACFGetSDKVersion");
            resolve (canUnloadNow, "ACFCanUnloadNow");
            resolve (registerComponent, "ACFRegisterComponent");
            resolve (registerPlugin, "ACFRegisterPlugin");
        }

        ~LoadedModule()
        {
            // Runs at static destruction, after every test has finished.
            if (handle != nullptr)
                dlclose (handle);
        }

        bool isComplete() const { return handle != nullptr && error.empty(); }

    private:
        template <typename Function>
        void resolve (Function& function, const char* name)
        {
            // dlsym returns void*, which POSIX allows to be cast to a function pointer.
            function = reinterpret_cast<Function> (dlsym (handle, name));

            if (function == nullptr)
                error += std::string ("missing entry point ") + name + "\n";
        }
    };

    inline LoadedModule& loadedModule()
    {
        // A function-local static: the first call opens the module and later calls share it. Each
        // test must therefore leave startups and shutdowns balanced for the next.
        static LoadedModule module;
        return module;
    }

    struct LayoutRow
    {
        const char* name;
        int32_t layout;
        uint32_t numChannels;
    };

    // Channel counts of JUCE's channel sets for the AAX stem formats.
    inline const LayoutRow layoutRows[] {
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
        void SetUp() override
        {
            ASSERT_TRUE (module.isComplete()) << module.error;
            ASSERT_EQ (module.startup(), TOLVANE_AAX_OK);
            // Set only after a successful startup, so TearDown shuts down only what SetUp started.
            started = true;
            // ASSERTs in SetUp end SetUp early, and gtest then skips the test body.
            ASSERT_EQ (module.getClassFactory (TOLVANE_AAX_INTERFACE_VERSION, &factory), TOLVANE_AAX_OK);
        }

        void TearDown() override
        {
            // Instances go first because shutdown answers busy while any processor lives.
            for (auto* instance : instances)
                EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_OK);

            if (started)
                EXPECT_EQ (module.shutdown(), TOLVANE_AAX_OK);
        }

        TolvaneAAXEffectDescription describe()
        {
            TolvaneAAXEffectDescription description {};
            // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning
            // void.
            EXPECT_EQ (module.registerPlugin (&description), TOLVANE_AAX_OK);
            return description;
        }

        std::vector<TolvaneAAXComponentDescription> components()
        {
            // The vector is sized from numComponents, and each entry is filled by its index.
            std::vector<TolvaneAAXComponentDescription> all (describe().numComponents);

            for (uint32_t i = 0; i < all.size(); ++i)
                EXPECT_EQ (module.registerComponent (i, &all[i]), TOLVANE_AAX_OK);

            return all;
        }

        /** Index of the component running in these layouts, or -1. */
        int componentIndex (int32_t inputLayout, int32_t outputLayout)
        {
            // Re-registers every component on each call, which is harmless since registration only
            // fills descriptions.
            const auto all = components();

            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].inputLayout == inputLayout && all[i].outputLayout == outputLayout)
                    return (int) i;

            return -1;
        }

        TolvaneAAXInstance* create (int32_t inputLayout = TOLVANE_AAX_LAYOUT_STEREO,
                                    int32_t outputLayout = TOLVANE_AAX_LAYOUT_STEREO)
        {
            const auto index = componentIndex (inputLayout, outputLayout);
            EXPECT_GE (index, 0);

            TolvaneAAXInstance* instance = nullptr;
            // A missing component fails the EXPECT above, and index 0 is then used so the call is
            // still made. Only a non-null result is recorded for TearDown.
            EXPECT_EQ (factory.createInstance ((uint32_t) std::max (index, 0), &instance), TOLVANE_AAX_OK);
            EXPECT_NE (instance, nullptr);

            if (instance != nullptr)
                instances.push_back (instance);

            return instance;
        }

        void destroy (TolvaneAAXInstance* instance)
        {
            // Removed from the list first so TearDown does not destroy it again, which the module
            // would refuse.
            instances.erase (std::remove (instances.begin(), instances.end(), instance), instances.end());
            EXPECT_EQ (factory.destroyInstance (instance), TOLVANE_AAX_OK);
        }

        std::vector<unsigned char> chunkOf (TolvaneAAXInstance* instance)
        {
            const auto type = describe().chunkType;
            uint32_t size = 0;
            // A null buffer of size 0 asks only for the size. That query reports buffer-too-small
            // unless the chunk is empty.
            const auto query = factory.getChunk (instance, type, nullptr, 0, &size);
            EXPECT_EQ (query, size == 0 ? TOLVANE_AAX_OK : TOLVANE_AAX_ERROR_BUFFER_TOO_SMALL);

            std::vector<unsigned char> chunk (size);
            uint32_t written = 0;
            // The second call must fill exactly the size the first one reported.
            EXPECT_EQ (factory.getChunk (instance, type, chunk.data(), size, &written), TOLVANE_AAX_OK);
            EXPECT_EQ (written, size);
            return chunk;
        }

        // Shares the module opened once for the whole program, so state such as the startup count
        // carries between tests.
        LoadedModule& module = loadedModule();
        TolvaneAAXInstanceFactory factory {};
        std::vector<TolvaneAAXInstance*> instances;
        bool started = false;
    };
} // namespace aax_test
