#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way in for XML that comes from outside the instance: state blobs
    from a host's project and preset files from disk. Either may be damaged or
    hostile. The text is read by expat, which takes linear time whatever the
    text holds, and only the names our state writes reach JUCE: JUCE interns
    every tag and attribute name it is given in one sorted, process-wide pool,
    so a text of many distinct names nobody writes would cost time for each
    and grow the pool for the life of the host. */
class UntrustedXml
{
public:
    /** Largest text accepted, in bytes; ours are about 1 KB. */
    static constexpr int maxBytes = 1 << 20;
    /** Every element starts with '<': capping that character caps the nesting
        depth and the number of elements whatever else the text holds. Ours
        hold 13. */
    static constexpr int maxTagOpenings = 1024;

    /** The root element of numBytes bytes of UTF-8 text (no terminating zero
        needed; nothing past numBytes is read), holding only what our state
        writes: on the root the attributes "PRESET_VERSION_ID",
        "presetLastPathProperty" and "UI_BYPASSED", and of its children the
        "PARAM" elements with their "id" and "value" attributes, in the text's
        order. Every other name is passed over unseen; the root keeps its tag
        whatever it is (the one name from outside that is interned).

        Nothing unless the text is 1 to maxBytes bytes of well-formed XML in
        UTF-8 (whatever its declaration says) without a zero byte, has at most
        maxTagOpenings '<', and holds no processing instruction, comment, CDATA
        section or DOCTYPE (so no entity but the five predefined ones). */
    static std::unique_ptr<juce::XmlElement> parse (const char* text, int numBytes);
};
