#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

/** The checks between a host's state blob and the live parameter state. A blob
    is outside input: it may come from another plug-in, another version or a
    damaged project, so nothing of it is used before it has been checked. */
class StateBlob
{
public:
    /** Largest blob accepted, in bytes; ours are about 1 KB. */
    static constexpr int maxBytes = 1 << 20;

    /** The XML of a blob in JUCE's binary form ("VC2!", a 32-bit little-endian
        length, the text, a zero): nothing unless the size is 9 bytes to
        maxBytes, the magic matches, the length is positive, the text passes
        UntrustedXml's checks, and its root is "Tolvane". The text is the
        length's bytes or those the blob holds, whichever are fewer, up to the
        first zero byte. */
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    /** A state tree holding only what the parameter state knows: the root's
        "PRESET_VERSION_ID" and, per known parameter, the first "PARAM" child
        with its "id" and a "value". A value that is missing, not a number or not
        finite becomes the parameter's default. A parameter without a child gets
        one with its current value, so it keeps it. */
    static juce::ValueTree toParameterState (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& state);

    /** The whole text as a finite number (blanks around it allowed), or nothing. */
    static std::optional<double> parseFiniteNumber (const juce::String& text);
};
