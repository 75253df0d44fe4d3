#include "VoduveroDAVE11AudioProcessorEditor.h"

#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

namespace
{
    bool isLegalScale (float scale) noexcept
    {
        return scale >= VoduveroDAVE11AudioProcessorEditor::minimumScale
               && scale <= VoduveroDAVE11AudioProcessorEditor::maximumScale;
    }

    float legalScale (float scale) noexcept
    {
        // NaN fails both comparisons of the clamp, so it is caught first.
        if (std::isnan (scale))
            return 1.0f;

        return juce::jlimit (VoduveroDAVE11AudioProcessorEditor::minimumScale,
                             VoduveroDAVE11AudioProcessorEditor::maximumScale, scale);
    }

    int heightForWidth (int width) noexcept
    {
        // JUCE's VST3 wrapper checks every size the host offers in single
        // precision: when width / height is above the fixed proportion it takes
        // the width from the height, so a height truncated in proportion reopens
        // a pixel narrower (959 x 598 comes back as 958 x 598). The smallest
        // height that passes that check keeps the width; it is also the height
        // the wrapper derives from a width when the host resizes.
        constexpr auto w = VoduveroDAVE11AudioProcessorEditor::logicalWidth;
        constexpr auto h = VoduveroDAVE11AudioProcessorEditor::logicalHeight;
        const auto ratio = (float) ((double) w / (double) h);
        auto height = juce::jmax (1, width * h / w);

        while ((float) width / (float) height > ratio)
            ++height;

        return height;
    }
} // namespace

VoduveroDAVE11AudioProcessorEditor::VoduveroDAVE11AudioProcessorEditor (VoduveroDAVE11AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , mainWindow (*p.getCore())
    , processor (p)
{
    addAndMakeVisible (mainWindow);

    if (auto* limits = getConstrainer())
    {
        limits->setFixedAspectRatio ((double) logicalWidth / (double) logicalHeight);
        limits->setSizeLimits ((int) (logicalWidth * minimumScale), (int) (logicalHeight * minimumScale),
                               (int) (logicalWidth * maximumScale), (int) (logicalHeight * maximumScale));
    }

    // Hosts of the other formats resize the window themselves.
    const auto wrapper = processor.wrapperType;
    setResizable (true, wrapper == juce::AudioProcessor::wrapperType_AudioUnit
                            || wrapper == juce::AudioProcessor::wrapperType_AAX);

    const auto opening = getOpeningBounds (processor.getCore()->uiScale);
    setSize (opening.getWidth(), opening.getHeight());
}

juce::Rectangle<int> VoduveroDAVE11AudioProcessorEditor::getOpeningBounds (float uiScale)
{
    // resized() keeps width / 820 in single precision; truncating that times
    // 820 lands a pixel short for many widths (960 would come back as 959).
    const auto width = juce::roundToInt (legalScale (uiScale) * (float) logicalWidth);
    return { width, heightForWidth (width) };
}

VoduveroDAVE11AudioProcessorEditor::~VoduveroDAVE11AudioProcessorEditor() = default;

void VoduveroDAVE11AudioProcessorEditor::resized()
{
    const auto scale = (float) getWidth() / (float) logicalWidth;

    // A host may pass through a width of 0 or a huge one on its way to the
    // final size; only a size the constrainer allows is kept for the next opening.
    if (isLegalScale (scale))
        processor.getCore()->uiScale = scale;

    mainWindow.setTransform (juce::AffineTransform::scale (legalScale (scale)));
    mainWindow.setBounds (0, 0, logicalWidth, logicalHeight);
}
