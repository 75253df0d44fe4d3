// The module's VST3 factory read directly through the SDK interfaces: what a
// host sees before it creates anything (class IDs, categories, SDK string, buses).

#include <juce_audio_processors/juce_audio_processors.h>

// The macro is defined only around this include, so that the header supplies the SDK interface
// declarations used below and does not affect anything included later.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{
    // Packs four characters big-endian, with the first character in the high byte: "ABCD" gives
    // 0x41424344. The cast through uint8 stops a character above 0x7F from sign-extending into the
    // higher bytes.
    constexpr uint32 fourCC (const char (&code)[5])
    {
        return ((uint32) (uint8) code[0] << 24) | ((uint32) (uint8) code[1] << 16) | ((uint32) (uint8) code[2] << 8)
               | (uint32) (uint8) code[3];
    }

    // Both classes share the first, third and fourth words, so only the second word tells them
    // apart.
    FUID classID (uint32 word2)
    {
        return FUID (0xABCDEF01, word2, fourCC ("Brnm"), fourCC ("Tlvn"));
    }

    class Vst3Factory : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // RTLD_NOW resolves every symbol at load, so an unresolved one fails here and not
            // later inside a call.
            handle = dlopen (TOLVANE_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
            // A fatal assertion here ends SetUp and skips the test body, but TearDown still runs,
            // so every field must be left in a state it can undo.
            ASSERT_NE (handle, nullptr) << dlerror();

            using EntryFn = bool (*) (void*);
            using FactoryFn = IPluginFactory* (*) ();
            auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry"));
            auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
            ASSERT_NE (entry, nullptr);
            ASSERT_NE (getFactory, nullptr);
            // The module must be entered before its factory is fetched.
            ASSERT_TRUE (entry (handle));
            // This is set only after a successful ModuleEntry, so ModuleExit is called only to
            // match one.
            entered = true;

            factory = getFactory();
            ASSERT_NE (factory, nullptr);
        }

        // Undoes SetUp in reverse order: factory, then module exit, then unload. Each step is
        // guarded because SetUp may have stopped partway.
        void TearDown() override
        {
            if (factory != nullptr)
                factory->release();

            if (entered)
                if (auto exitFn = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                    exitFn();

            if (handle != nullptr)
                dlclose (handle);
        }

        void* handle = nullptr;
        bool entered = false;
        IPluginFactory* factory = nullptr;
    };
} // namespace

TEST_F (Vst3Factory, FactoryInformation)
{
    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Brenmoor Audio");
    EXPECT_STREQ (info.url, "https://www.example.com/tolvane");
    EXPECT_STREQ (info.email, "support@example.com");
    // Equality, not a bit test, so any flag besides kUnicode fails.
    EXPECT_EQ (info.flags, (int32) PFactoryInfo::kUnicode);
}

TEST_F (Vst3Factory, ClassesCarryTheIdentity)
{
    IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference, which is released once the loop ends.
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, (void**) &factory2), kResultOk);

    struct Expected
    {
        const char* category;
        uint32 word2;
    };
    // JUCE 7.0.5 on Linux registers no compatibility class (see README).
    const Expected expected[] = { { kVstAudioEffectClass, 0x9182FAEB }, { kVstComponentControllerClass, 0x1234ABCD } };

    // The count is checked first, so expected[i] stays in range inside the loop.
    ASSERT_EQ (factory->countClasses(), (int32) std::size (expected));

    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk);
        SCOPED_TRACE (info.category);

        EXPECT_STREQ (info.category, expected[i].category);
        EXPECT_TRUE (FUID::fromTUID (info.cid) == classID (expected[i].word2));
        EXPECT_STREQ (info.name, "Tolvane");
        EXPECT_STREQ (info.vendor, "Brenmoor Audio");
        EXPECT_STREQ (info.version, "1.1");
        EXPECT_STREQ (info.subCategories, "Fx|Dynamics");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (info.cardinality, (int32) PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 0u);
    }

    factory2->release();
}

TEST_F (Vst3Factory, ComponentHasOneMidiInputBusAndNoEventOutput)
{
    Vst::IComponent* component = nullptr;
    const auto cid = classID (0x9182FAEB);
    ASSERT_EQ (factory->createInstance (cid.toTUID(), Vst::IComponent::iid, (void**) &component), kResultOk);
    // The component is initialized with no host context.
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    ASSERT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    Vst::BusInfo bus;
    ASSERT_EQ (component->getBusInfo (Vst::kEvent, Vst::kInput, 0, bus), kResultOk);
    EXPECT_EQ (String (bus.name), String ("MIDI Input"));
    EXPECT_EQ (bus.channelCount, 16);

    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);

    // terminate matches the initialize above and comes before the final release.
    component->terminate();
    component->release();
}
