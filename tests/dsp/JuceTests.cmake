# Tests of the dsp/ classes that build on JUCE.
