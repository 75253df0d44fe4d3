#pragma once

#include "rnbo/EventTarget.h"

namespace RNBO
{
class List;

/** The events a patcher (a patch or a sub-patcher) takes besides the basic ones. */
class PatcherEventTarget : public EventTarget
{
public:
    virtual void receiveOutletEvent (OutletIndex index, ParameterValue value, MillisecondTime time) = 0;
    /** The memory of data reference index changed: re-create the views on it. */
    virtual void refreshDataView (DataRefIndex index, MillisecondTime time) = 0;

    virtual void receiveNumberMessage (MessageTag tag, MessageTag objectId, double payload, MillisecondTime time) = 0;
    virtual void receiveListMessage (MessageTag tag, MessageTag objectId, const List& payload, MillisecondTime time) = 0;
    virtual void receiveBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time) = 0;

    //==============================================================================
    // Transport and time.
    virtual void receiveTempoEvent (MillisecondTime time, double tempo) = 0;
    /** state: 0 stopped, non-zero running. */
    virtual void receiveTransportEvent (MillisecondTime time, int state) = 0;
    virtual void receiveBeatTimeEvent (MillisecondTime time, double beatTime) = 0;
    virtual void receiveTimeSignatureEvent (MillisecondTime time, int numerator, int denominator) = 0;
};
} // namespace RNBO
