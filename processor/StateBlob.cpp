#include "StateBlob.h"

#include "UntrustedXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!", as juce::AudioProcessor::copyXmlToBinary writes it

    const juce::Identifier rootType { "Tolvane" };
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier presetVersionProperty { "PRESET_VERSION_ID" };
} // namespace

std::unique_ptr<juce::XmlElement> StateBlob::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    // A host may pad or cut a blob's tail without mending the length: read the
    // bytes that are there, up to the zero our writer puts after the text, as
    // JUCE's own reader does. A text cut short is then refused as broken XML.
    const auto* text = bytes + 8;
    const auto available = std::min (length, sizeInBytes - 8);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, (size_t) available));
    const auto textBytes = zero != nullptr ? (int) (zero - text) : available;

    auto xml = UntrustedXml::parse (text, textBytes);

    if (xml == nullptr || ! xml->hasTagName (rootType.toString()))
        return {};

    return xml;
}

std::optional<double> StateBlob::parseFiniteNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto* begin = trimmed.toRawUTF8();
    const auto* end = begin + trimmed.getNumBytesAsUTF8();
    double value = 0.0;

    // from_chars ignores the C locale, which a host may have set to decimal commas.
    const auto result = std::from_chars (begin, end, value);

    if (begin == end || result.ec != std::errc() || result.ptr != end || ! std::isfinite (value))
        return {};

    return value;
}

juce::ValueTree StateBlob::toParameterState (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& state)
{
    juce::ValueTree tree (rootType);

    if (root.hasAttribute (presetVersionProperty.toString()))
        tree.setProperty (presetVersionProperty, root.getStringAttribute (presetVersionProperty.toString()), nullptr);

    for (auto* child : root.getChildWithTagNameIterator (paramType.toString()))
    {
        const auto id = child->getStringAttribute (idProperty.toString());
        auto* parameter = state.getParameter (id);

        if (parameter == nullptr || tree.getChildWithProperty (idProperty, id).isValid())
            continue;

        auto value = parseFiniteNumber (child->getStringAttribute (valueProperty.toString()));

        if (! value.has_value())
            value = (double) state.getParameterRange (id).convertFrom0to1 (parameter->getDefaultValue());

        juce::ValueTree param (paramType);
        param.setProperty (idProperty, id, nullptr);
        param.setProperty (valueProperty, *value, nullptr);
        tree.appendChild (param, nullptr);
    }

    // JUCE would give a parameter without a child its default; a blob that
    // leaves a parameter out leaves it as it is.
    for (auto* parameter : state.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withId == nullptr || tree.getChildWithProperty (idProperty, withId->paramID).isValid())
            continue;

        if (const auto* raw = state.getRawParameterValue (withId->paramID))
        {
            juce::ValueTree param (paramType);
            param.setProperty (idProperty, withId->paramID, nullptr);
            param.setProperty (valueProperty, (double) raw->load(), nullptr);
            tree.appendChild (param, nullptr);
        }
    }

    return tree;
}
