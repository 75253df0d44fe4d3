#pragma once

#include "rnbo/MidiEvent.h"

#include <vector>

namespace RNBO
{
/** MIDI events in time order. Reserve room up front: adding within the
    reserved capacity does not allocate. */
class MidiEventList
{
public:
    void reserve (Index count) { events.reserve (count); }
    void clear() noexcept { events.clear(); }

    /** Inserts after every event whose time is not later, so events of equal
        time keep the order in which they were added. */
    void addEvent (const MidiEvent& event)
    {
        const auto later = std::upper_bound (events.begin(), events.end(), event.getTime(), [] (MillisecondTime t, const MidiEvent& e)
                                             { return t < e.getTime(); });
        events.insert (later, event);
    }

    Index size() const noexcept { return events.size(); }
    bool empty() const noexcept { return events.empty(); }
    const MidiEvent& operator[] (Index index) const noexcept { return events[index]; }
    auto begin() const noexcept { return events.begin(); }
    auto end() const noexcept { return events.end(); }

private:
    std::vector<MidiEvent> events;
};
} // namespace RNBO
