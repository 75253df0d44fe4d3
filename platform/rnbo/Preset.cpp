/*
 * Holds a patch's saved state in three name-keyed maps (numbers, texts and owned sub-records),
 * where lookups give nullptr instead of inserting and copying clones the whole sub-record tree.
 */
#include "rnbo/Preset.h"

namespace RNBO
{
// Members start default-constructed, so the assignment below can clear and refill them.
Preset::Preset (const Preset& other)
{
    *this = other;
}

Preset& Preset::operator= (const Preset& other)
{
    // Without this check, clearing subRecords would destroy the records about to be copied.
    if (this == &other)
        return *this;

    numbers = other.numbers;
    texts = other.texts;
    subRecords.clear();

    // The unique_ptr values cannot be copied, so each sub-record is cloned through this same copy
    // constructor, recursing down the tree.
    for (const auto& [name, record] : other.subRecords)
        subRecords.emplace (name, std::make_unique<Preset> (*record));

    return *this;
}

void Preset::setNumber (const std::string& name, double value)
{
    numbers[name] = value;
}

const double* Preset::findNumber (const std::string& name) const
{
    const auto found = numbers.find (name);
    return found != numbers.end() ? &found->second : nullptr;
}

void Preset::setText (const std::string& name, const std::string& value)
{
    texts[name] = value;
}

const std::string* Preset::findText (const std::string& name) const
{
    const auto found = texts.find (name);
    return found != texts.end() ? &found->second : nullptr;
}

Preset& Preset::getSubRecord (const std::string& name)
{
    // operator[] inserts a null pointer for a new name; filling it here means the returned
    // reference is never to null.
    auto& record = subRecords[name];

    if (record == nullptr)
        record = std::make_unique<Preset>();

    return *record;
}

const Preset* Preset::findSubRecord (const std::string& name) const
{
    const auto found = subRecords.find (name);
    return found != subRecords.end() ? found->second.get() : nullptr;
}

bool Preset::isEmpty() const noexcept
{
    return numbers.empty() && texts.empty() && subRecords.empty();
}
} // namespace RNBO
