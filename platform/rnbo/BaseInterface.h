#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** A patch's shape: its audio channels, MIDI ports and block set-up. */
class BaseInterface
{
public:
    virtual ~BaseInterface() = default;

    virtual Index getNumMidiInputPorts() const = 0;
    virtual Index getNumMidiOutputPorts() const = 0;
    virtual Index getNumInputChannels() const = 0;
    virtual Index getNumOutputChannels() const = 0;
    virtual Index getMaximumBlockLength() const = 0;
    virtual double getCurrentSampleRate() const = 0;
};
} // namespace RNBO
