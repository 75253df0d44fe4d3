#include "UntrustedXml.h"

#include <algorithm>
#include <string_view>

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const char* text, int numBytes)
{
    if (text == nullptr || numBytes <= 0 || numBytes > maxBytes)
        return {};

    std::string_view view (text, (size_t) numBytes);

    if (view.find ('\0') != std::string_view::npos || ! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return {};

    if (std::count (view.begin(), view.end(), '<') > maxTagOpenings)
        return {};

    // After the XML declaration our texts hold elements and attributes only.
    if (view.substr (0, 5) == "<?xml")
    {
        const auto declarationEnd = view.find ("?>");

        if (declarationEnd == std::string_view::npos)
            return {};

        view.remove_prefix (declarationEnd + 2);
    }

    if (view.find ("<?") != std::string_view::npos || view.find ("<!") != std::string_view::npos)
        return {};

    // From a string, not a file: no DOCTYPE can make the reader open a path.
    // The string is built from the byte count: the text has no terminating zero.
    return juce::parseXML (juce::String::fromUTF8 (text, numBytes));
}
