#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
enum ParameterType
{
    ParameterTypeNumber = 0,
    ParameterTypeBang = 1,
    ParameterTypeList = 2,
    ParameterTypeSignal = 3
};

enum IOType
{
    IOTypeInput = 0,
    IOTypeOutput = 1,
    IOTypeUndefined = 2
};

/** What a patch tells about one of its parameters. */
struct ParameterInfo
{
    ParameterType type = ParameterTypeNumber;
    IOType ioType = IOTypeUndefined;
    ParameterValue min = 0.0;
    ParameterValue max = 1.0;
    ParameterValue initialValue = 0.0;
    ParameterValue exponent = 1.0;
    /** 0: continuous. */
    int steps = 0;
    /** nullptr: no enumeration. */
    const char* const* enumValues = nullptr;
    bool debug = false;
    bool saveable = true;
    bool transmittable = true;
    bool initialized = true;
    bool visible = true;
    const char* unit = "";
    const char* displayName = "";
    /** -1: the parameter has no signal. */
    int signalIndex = -1;
};
} // namespace RNBO
