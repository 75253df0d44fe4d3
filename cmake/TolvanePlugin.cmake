# The plug-in's identity and its shared code.
#
# `Tolvane` is JUCE's shared-code static library: the processor, the editor and
# the JUCE modules are compiled into it once. The VST3 module, the AAX stand-in
# module, the JUCE-side tests and the benchmarks all link it.

juce_add_plugin(Tolvane
    PRODUCT_NAME "Tolvane"
    PLUGIN_NAME "Tolvane"
    # Also the first AAX package name; the plug-in name is the second.
    DESCRIPTION "Limiter Maximizer"
    COMPANY_NAME "Brenmoor Audio"
    COMPANY_WEBSITE "https://www.example.com/tolvane"
    COMPANY_EMAIL "support@example.com"
    PLUGIN_MANUFACTURER_CODE Brnm
    PLUGIN_CODE Tlvn
    VERSION 1.1
    BUNDLE_ID "com.BrenmoorAudio.Tolvane"
    AAX_IDENTIFIER "com.BrenmoorAudio.Tolvane"
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    VST3_CATEGORIES Fx Dynamics
    AAX_CATEGORY ePlugInCategory_Dynamics
    # Installing is a separate, explicit step (scripts/build-and-install):
    # a test build must never write into anyone's ~/.vst3.
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_compile_definitions(Tolvane
    PUBLIC
        # Keep JUCE's standard 0xABCDEF01... VST3 class IDs instead of IDs
        # derived from a VST2 plug-in that never existed.
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        # Hosts see the twelve parameters and the wrapper's bypass, not 2080
        # stand-in parameters for MIDI controllers that the limiter ignores.
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        # Debian's JUCE package does not link these codecs; we read no audio files.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_include_directories(Tolvane PUBLIC "${CMAKE_SOURCE_DIR}")

# The JUCE-free libraries are linked into the plug-in modules, which must export
# their entry points and nothing else, as JUCE's own code is built.
set_target_properties(tolvane_dsp tolvane_rnbo PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

target_link_libraries(Tolvane
    PRIVATE
        juce::juce_audio_processors
        juce::juce_dsp
    PUBLIC
        tolvane_dsp
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# JUCE-side code outside the plug-in target (tests, benchmarks, the AAX stand-in)
# links this: the compiled shared code plus the include paths and definitions it
# was built with, so nothing is compiled twice with different settings.
add_library(tolvane_plugin_shared INTERFACE)
target_link_libraries(tolvane_plugin_shared INTERFACE Tolvane)
target_include_directories(tolvane_plugin_shared INTERFACE
    "$<TARGET_PROPERTY:Tolvane,INCLUDE_DIRECTORIES>")
target_compile_definitions(tolvane_plugin_shared INTERFACE
    "$<TARGET_PROPERTY:Tolvane,COMPILE_DEFINITIONS>")

# The JUCE-side tests need JUCE_MODAL_LOOPS_PERMITTED=1 (to pump the message
# loop) and JUCE's own VST3 hosting; neither belongs in the shipped plug-in. So
# the tests get their own build of the same sources, made once and shared by
# every JUCE-side test executable.
if(TOLVANE_BUILD_TESTS)
    add_library(tolvane_test_shared STATIC)
    target_compile_definitions(tolvane_test_shared
        PUBLIC
            JUCE_MODAL_LOOPS_PERMITTED=1
            JUCE_PLUGINHOST_VST3=1
            # The processor benchmark hosts a peer limiter through LV2.
            JUCE_PLUGINHOST_LV2=1
        PRIVATE
            "$<TARGET_PROPERTY:Tolvane,COMPILE_DEFINITIONS>")
    target_include_directories(tolvane_test_shared PRIVATE
        "$<TARGET_PROPERTY:Tolvane,INCLUDE_DIRECTORIES>")
    # JUCE's modules are INTERFACE libraries that carry their sources: linked
    # PUBLIC they would be compiled again into every test executable. Link them
    # privately and hand on only their include paths and definitions.
    target_link_libraries(tolvane_test_shared
        PRIVATE
            juce::juce_audio_processors
            juce::juce_dsp
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags
        PUBLIC
            tolvane_dsp
            # Debian's JUCE decodes images with the system's libpng/libjpeg.
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    set_target_properties(tolvane_test_shared PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:tolvane_test_shared,INCLUDE_DIRECTORIES>"
        INTERFACE_COMPILE_DEFINITIONS "$<TARGET_PROPERTY:tolvane_test_shared,COMPILE_DEFINITIONS>")
endif()

# tolvane_add_sources(<files>...): every JUCE-side source goes into the plug-in
# and into the tests' copy of it.
function(tolvane_add_sources)
    target_sources(Tolvane PRIVATE ${ARGN})
    if(TARGET tolvane_test_shared)
        target_sources(tolvane_test_shared PRIVATE ${ARGN})
    endif()
endfunction()

# tolvane_link_shared(<library>...): link a library (embedded resources) into both.
function(tolvane_link_shared)
    target_link_libraries(Tolvane PRIVATE ${ARGN})
    if(TARGET tolvane_test_shared)
        target_link_libraries(tolvane_test_shared PUBLIC ${ARGN})
    endif()
endfunction()
