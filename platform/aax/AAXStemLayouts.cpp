#include "AAXStemLayouts.h"

#include "TolvaneAAXStandIn.h"

namespace AAXStemLayouts
{
    juce::AudioChannelSet toChannelSet (int layout)
    {
        using Set = juce::AudioChannelSet;

        switch (layout)
        {
            case TOLVANE_AAX_LAYOUT_MONO:        return Set::mono();
            case TOLVANE_AAX_LAYOUT_STEREO:      return Set::stereo();
            case TOLVANE_AAX_LAYOUT_LCR:         return Set::createLCR();
            case TOLVANE_AAX_LAYOUT_LCRS:        return Set::createLCRS();
            case TOLVANE_AAX_LAYOUT_QUAD:        return Set::quadraphonic();
            case TOLVANE_AAX_LAYOUT_5_0:         return Set::create5point0();
            case TOLVANE_AAX_LAYOUT_5_1:         return Set::create5point1();
            case TOLVANE_AAX_LAYOUT_6_0:         return Set::create6point0();
            case TOLVANE_AAX_LAYOUT_6_1:         return Set::create6point1();
            case TOLVANE_AAX_LAYOUT_7_0:         return Set::create7point0();
            case TOLVANE_AAX_LAYOUT_7_1:         return Set::create7point1();
            case TOLVANE_AAX_LAYOUT_7_0_SDDS:    return Set::create7point0SDDS();
            case TOLVANE_AAX_LAYOUT_7_1_SDDS:    return Set::create7point1SDDS();
            case TOLVANE_AAX_LAYOUT_7_0_2:       return Set::create7point0point2();
            case TOLVANE_AAX_LAYOUT_7_1_2:       return Set::create7point1point2();
            case TOLVANE_AAX_LAYOUT_AMBISONIC_1: return Set::ambisonic (1);
            case TOLVANE_AAX_LAYOUT_AMBISONIC_2: return Set::ambisonic (2);
            case TOLVANE_AAX_LAYOUT_AMBISONIC_3: return Set::ambisonic (3);
            // Any number outside the listed cases, for example a negative one, gives the disabled
            // set, which has zero channels.
            default:                             return Set::disabled();
        }
    }
} // namespace AAXStemLayouts
