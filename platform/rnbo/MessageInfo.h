#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** Describes one message inlet or outlet of a patch. */
struct MessageInfo
{
    MessageTag tag = 0;
    const char* name = "";
    /** 0 inlet, 1 outlet. */
    int direction = 0;
};
} // namespace RNBO
