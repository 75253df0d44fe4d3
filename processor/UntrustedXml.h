#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way in for XML that comes from outside the instance: state blobs
    from a host's project and preset files from disk. Either may be damaged or
    hostile, and JUCE's reader has no guards of its own (it loops for ever on a
    processing instruction followed by text, recurses once per nesting level,
    steps past the end over a broken UTF-8 sequence and expands entities from a
    DOCTYPE without bound), so both readers go through the same checks here. */
class UntrustedXml
{
public:
    /** Largest text accepted, in bytes; ours are about 1 KB. */
    static constexpr int maxBytes = 1 << 20;
    /** Every element starts with '<': capping that character caps the nesting
        depth whatever else the text holds. Ours hold 13. */
    static constexpr int maxTagOpenings = 1024;

    /** The root element of numBytes bytes of UTF-8 text (no terminating zero
        needed; nothing past numBytes is read). Nothing unless the text is 1 to
        maxBytes bytes of valid UTF-8 without a zero byte, has at most
        maxTagOpenings '<', holds no processing instruction, comment, CDATA or
        DOCTYPE after its optional XML declaration, and parses. */
    static std::unique_ptr<juce::XmlElement> parse (const char* text, int numBytes);
};
