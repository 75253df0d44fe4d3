#include "UntrustedXml.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
    /** The names our state writes, made once: comparing a name from the text
        with these, and adding one of these to an element, interns nothing new. */
    struct KeptNames
    {
        const juce::Identifier root { "Tolvane" }, param { "PARAM" }, id { "id" }, value { "value" },
            presetVersion { "PRESET_VERSION_ID" }, presetPath { "presetLastPathProperty" }, uiBypassed { "UI_BYPASSED" };
    };

    const KeptNames& keptNames()
    {
        static const KeptNames names;
        return names;
    }

    bool isName (const XML_Char* name, const juce::Identifier& identifier)
    {
        return std::strcmp (name, identifier.getCharPointer().getAddress()) == 0;
    }

    //==============================================================================
    // JUCE's writer turns every character outside printable ASCII into a
    // character reference: control characters, surrogates and U+FFFE/U+FFFF as
    // well, which XML forbids and expat refuses. A preset folder whose name holds
    // such a character puts one into every state blob saved with that preset, and
    // JUCE's reader took them back. So before expat sees the text, each such
    // reference becomes two that it accepts: a mark (a plane-16 private-use
    // character that the text holds nowhere else) followed by the character
    // moved into plane 15. Kept values turn each pair back.
    constexpr juce::uint32 firstMark = 0x100000, lastMark = 0x10fffd, carrierBase = 0xf0000;

    bool isForbiddenReference (juce::uint32 c)
    {
        return (c >= 1 && c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            || (c >= 0xd800 && c <= 0xdfff) || c == 0xfffe || c == 0xffff;
    }

    /** The value of the character reference that starts at text[start] ("&#")
        and the index just past its ';'; nothing when it is malformed, which
        expat then refuses. Values beyond Unicode read as 0x110000. */
    std::optional<std::pair<juce::uint32, size_t>> readReference (std::string_view text, size_t start)
    {
        auto i = start + 2;
        const auto hex = i < text.size() && text[i] == 'x';
        juce::uint32 value = 0;

        if (hex)
            ++i;

        const auto firstDigit = i;

        for (; i < text.size() && text[i] != ';'; ++i)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[i])
                                   : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);

            if (digit < 0)
                return {};

            value = std::min<juce::uint32> (value * (hex ? 16u : 10u) + (juce::uint32) digit, 0x110000);
        }

        if (i == firstDigit || i == text.size())
            return {};

        return std::pair { value, i + 1 };
    }

    /** UTF-8 of a character of planes 1 to 16. */
    std::string utf8Of (juce::uint32 c)
    {
        return { (char) (0xf0 | (c >> 18)), (char) (0x80 | ((c >> 12) & 0x3f)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
    }

    /** UTF-8 of a character below U+10000 as JUCE encodes it, surrogates included. */
    void appendUtf8 (std::string& text, juce::uint32 c)
    {
        if (c < 0x80)
        {
            text += (char) c;
        }
        else if (c < 0x800)
        {
            text += (char) (0xc0 | (c >> 6));
            text += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            text += (char) (0xe0 | (c >> 12));
            text += (char) (0x80 | ((c >> 6) & 0x3f));
            text += (char) (0x80 | (c & 0x3f));
        }
    }

    /** The character of planes 1 to 16 whose four bytes of UTF-8 start at bytes. */
    juce::uint32 fromUtf8 (const char* bytes)
    {
        return ((juce::uint32) (bytes[0] & 0x07) << 18) | ((juce::uint32) (bytes[1] & 0x3f) << 12)
             | ((juce::uint32) (bytes[2] & 0x3f) << 6) | (juce::uint32) (bytes[3] & 0x3f);
    }

    /** What expat reads in place of the text: nothing to change (no mark), or
        the text with the forbidden references carried by the mark. */
    struct CarriedText
    {
        std::string text;
        std::string mark; // UTF-8; empty when the text needed no change
    };

    /** Nothing in the unlikely case that the text leaves no mark free. */
    std::optional<CarriedText> carryForbiddenReferences (std::string_view text)
    {
        std::vector<std::pair<size_t, std::pair<juce::uint32, size_t>>> forbidden;
        std::vector<bool> planeSixteenUsed (lastMark - firstMark + 1);

        const auto noteUsed = [&planeSixteenUsed] (juce::uint32 c)
        {
            if (c >= firstMark && c <= lastMark)
                planeSixteenUsed[c - firstMark] = true;
        };

        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '#')
            {
                if (const auto reference = readReference (text, i))
                {
                    noteUsed (reference->first);

                    if (isForbiddenReference (reference->first))
                        forbidden.emplace_back (i, *reference);
                }
            }
            else if ((unsigned char) text[i] == 0xf4 && i + 3 < text.size())
            {
                noteUsed (fromUtf8 (text.data() + i));
            }
        }

        if (forbidden.empty())
            return CarriedText {};

        const auto free = std::find (planeSixteenUsed.begin(), planeSixteenUsed.end(), false);

        if (free == planeSixteenUsed.end())
            return {};

        // Both five hex digits: "&#x10xxxx;&#xFxxxx;".
        const auto appendReference = [] (std::string& out, juce::uint32 c)
        {
            out += "&#x";

            for (int shift = 20; shift >= 0; shift -= 4)
                out += "0123456789abcdef"[(c >> shift) & 0xf];

            out += ';';
        };

        const auto mark = firstMark + (juce::uint32) (free - planeSixteenUsed.begin());
        CarriedText carried { {}, utf8Of (mark) };
        carried.text.reserve (text.size() + forbidden.size() * 20);
        size_t copied = 0;

        for (const auto& [start, reference] : forbidden)
        {
            carried.text.append (text.substr (copied, start - copied));
            appendReference (carried.text, mark);
            appendReference (carried.text, carrierBase + reference.first);
            copied = reference.second;
        }

        carried.text.append (text.substr (copied));
        return carried;
    }

    //==============================================================================
    /** Builds the element tree from expat's callbacks, keeping only our names. */
    struct Builder
    {
        Builder (XML_Parser p, const std::string& markBytes) : parser (p), mark (markBytes) {}

        XML_Parser parser;
        const std::string& mark;
        std::unique_ptr<juce::XmlElement> root;
        int depth = 0;
        bool refused = false;

        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        juce::String valueOf (const XML_Char* text) const
        {
            std::string_view rest (text);

            if (mark.empty() || rest.find (mark) == std::string_view::npos)
                return juce::String::fromUTF8 (rest.data(), (int) rest.size());

            // Put together as bytes: a juce::String grows by copying itself.
            std::string value;
            value.reserve (rest.size());

            // Every mark in the text is one of ours, followed by its carrier.
            for (auto found = rest.find (mark); found != std::string_view::npos && found + mark.size() + 4 <= rest.size();
                 found = rest.find (mark))
            {
                value.append (rest.substr (0, found));
                appendUtf8 (value, fromUtf8 (rest.data() + found + mark.size()) - carrierBase);
                rest.remove_prefix (found + mark.size() + 4);
            }

            value.append (rest);
            return juce::String::fromUTF8 (value.data(), (int) value.size());
        }

        void keepAttributes (juce::XmlElement& element, const XML_Char** attributes,
                             std::initializer_list<const juce::Identifier*> kept) const
        {
            for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
                for (const auto* name : kept)
                    if (isName (attribute[0], *name))
                        element.setAttribute (*name, valueOf (attribute[1]));
        }

        static void XMLCALL startElement (void* data, const XML_Char* name, const XML_Char** attributes)
        {
            auto& builder = *static_cast<Builder*> (data);

            if (builder.refused)
                return;

            const auto& names = keptNames();

            if (++builder.depth == 1)
            {
                // The one name from outside that is interned: the preset loader
                // names a foreign root in its message.
                builder.root = isName (name, names.root) ? std::make_unique<juce::XmlElement> (names.root)
                                                         : std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
                builder.keepAttributes (*builder.root, attributes, { &names.presetVersion, &names.presetPath, &names.uiBypassed });
            }
            else if (builder.depth == 2 && isName (name, names.param))
            {
                auto* param = new juce::XmlElement (names.param);
                builder.root->addChildElement (param);
                builder.keepAttributes (*param, attributes, { &names.id, &names.value });
            }
        }

        static void XMLCALL endElement (void* data, const XML_Char*)
        {
            --static_cast<Builder*> (data)->depth;
        }

        // Our texts hold none of these. A DOCTYPE is refused as it starts, before
        // any declaration in it is read, so no entity is ever defined.
        static void XMLCALL refuseDoctype (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<Builder*> (data)->refuse();
        }

        static void XMLCALL refuseInstruction (void* data, const XML_Char*, const XML_Char*)
        {
            static_cast<Builder*> (data)->refuse();
        }

        static void XMLCALL refuseComment (void* data, const XML_Char*)
        {
            static_cast<Builder*> (data)->refuse();
        }

        static void XMLCALL refuseCdata (void* data)
        {
            static_cast<Builder*> (data)->refuse();
        }
    };

    /** A salt of our own for expat's name hashing, so that names chosen to
        collide cannot be made up in advance whichever expat is linked. */
    std::optional<unsigned long> hashSalt()
    {
        try
        {
            std::random_device device;
            return ((unsigned long) device() << 16 << 16) ^ (unsigned long) device();
        }
        catch (...)
        {
            return {}; // expat's own salt then
        }
    }
} // namespace

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const char* text, int numBytes)
{
    if (text == nullptr || numBytes <= 0 || numBytes > maxBytes)
        return {};

    std::string_view view (text, (size_t) numBytes);

    // expat bounds neither the nesting depth nor the number of elements.
    if (std::count (view.begin(), view.end(), '<') > maxTagOpenings)
        return {};

    const auto carried = carryForbiddenReferences (view);

    if (! carried.has_value())
        return {};

    if (! carried->mark.empty())
        view = carried->text;

    // Read as UTF-8 whatever the declaration says, as JUCE's reader did; expat
    // refuses broken sequences and zero bytes itself.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser (XML_ParserCreate ("UTF-8"), XML_ParserFree);

    if (parser == nullptr)
        return {};

    Builder builder (parser.get(), carried->mark);
    XML_SetUserData (parser.get(), &builder);

    if (const auto salt = hashSalt())
        XML_SetHashSalt (parser.get(), *salt);

    XML_SetElementHandler (parser.get(), Builder::startElement, Builder::endElement);
    XML_SetStartDoctypeDeclHandler (parser.get(), Builder::refuseDoctype);
    XML_SetProcessingInstructionHandler (parser.get(), Builder::refuseInstruction);
    XML_SetCommentHandler (parser.get(), Builder::refuseComment);
    XML_SetStartCdataSectionHandler (parser.get(), Builder::refuseCdata);

    if (XML_Parse (parser.get(), view.data(), (int) view.size(), XML_TRUE) != XML_STATUS_OK || builder.refused)
        return {};

    return std::move (builder.root);
}
