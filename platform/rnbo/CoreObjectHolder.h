#pragma once

#include "rnbo/CoreObject.h"

namespace RNBO
{
/** A base for classes that own a core object reporting to themselves:
    derive from EventHandler first, then from this, passing this. */
class CoreObjectHolder
{
public:
    explicit CoreObjectHolder (EventHandler* handler)
        : rnboObject (handler)
    {
    }

    CoreObject& getRnboObject() noexcept { return rnboObject; }

protected:
    CoreObject rnboObject;
};
} // namespace RNBO
