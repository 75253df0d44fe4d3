#pragma once

#include <map>
#include <memory>
#include <string>

namespace RNBO
{
/** A patch's saved state: named numbers and texts, and named sub-records.

    Presets are built and read off the audio thread; they allocate freely. */
class Preset
{
public:
    Preset() = default;
    Preset (const Preset& other);
    Preset& operator= (const Preset& other);
    Preset (Preset&&) noexcept = default;
    Preset& operator= (Preset&&) noexcept = default;

    void setNumber (const std::string& name, double value);
    /** nullptr when there is no number of that name. */
    const double* findNumber (const std::string& name) const;

    void setText (const std::string& name, const std::string& value);
    /** nullptr when there is no text of that name. */
    const std::string* findText (const std::string& name) const;

    /** The sub-record of that name, made empty if it did not exist. */
    Preset& getSubRecord (const std::string& name);
    /** nullptr when there is no sub-record of that name. */
    const Preset* findSubRecord (const std::string& name) const;

    /** True when the record holds no entry and no sub-record. */
    bool isEmpty() const noexcept;

private:
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::unique_ptr<Preset>> subRecords;
};
} // namespace RNBO
