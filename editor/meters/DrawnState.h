#pragma once

/** What a meter drew last, so that a meter tick that would draw the same
    thing again repaints nothing. The state is what the meter's paint turns into
    pixels or text, at the resolution that paint uses (whole pixels of a bar,
    the digits of a number), so two values that look alike on screen count as
    one. Message thread only.
*/
template <typename State>
class DrawnState
{
public:
    /** Takes the state that a paint would draw now. True when it differs from
        the last one taken, and always the first time: the meter must repaint. */
    bool update (const State& now)
    {
        if (known && now == last)
            return false;

        last = now;
        known = true;
        return true;
    }

private:
    State last {};
    bool known = false;
};
