# The measurement classes that build on JUCE (its filter design and audio
# buffers) live in dsp/ with the rest of the signal processing but compile into
# the JUCE-side code.
tolvane_add_sources(${CMAKE_CURRENT_LIST_DIR}/TruePeakDetector.cpp)
tolvane_add_sources(${CMAKE_CURRENT_LIST_DIR}/TruePeakUpsampler.cpp)
