// Opens one component in a real window and saves what the X server shows of
// it as a PNG, so a change to the editor's look can be seen.
//
//   xvfb-run -a tolvane_screenshot <view> [<output.png>] [--palette <0..4>]
//   xvfb-run -a tolvane_screenshot editor [<output.png>] [--palette <0..4>] [--scale <0.25..2>] [--bypass]
//                                         [--silence <seconds>] [--own-repaints] [--link]
//
// Views: controls (look-and-feel and icon buttons), resources (embedded images
// and font), knobunits (knob units at rest and hovered, number boxes with and
// without focus), meters (the Headroom and Ceiling level widgets with moving
// levels), gain-loudness (the gain circle, the gain-reduction history and the
// loudness readout), editor (the plug-in's editor as a host opens it, after
// three seconds of loud audio so every meter shows real values; --scale sizes
// it as a host would, --silence plays that many seconds of silence after the
// audio, in real time, so the meters show what they decay to, --own-repaints
// captures the window as the meters' own repaints left it instead of repainting
// it whole first, --bypass switches "BypassSwitch" on at the end). The
// output defaults to ./tolvane-<view>.png.
// Also: about, menu (the About box and the main menu over the window's top row),
// presetbar (the preset bar with a two-line name and its menu open).
// The editor view also takes --preset <path under the preset root> (the plug-in
// writes that preset and loads it) and --open about|menu|presets (the About box,
// the main menu or the preset menu opened as a user opens them) and --link
// (Ceiling at -3 dB and Link clicked before the audio).

#include "X11WindowCapture.h"

#include "AboutMenuGallery.h"
#include "ControlsGallery.h"
#include "EditorOverlay.h"
#include "EditorScene.h"
#include "GainLoudnessGallery.h"
#include "KnobUnitGallery.h"
#include "MetersGallery.h"
#include "PresetBarGallery.h"
#include "ResourcesGallery.h"

#include "editor/ColourPalette.h"
#include "editor/EmbeddedResources.h"
#include "editor/LookAndFeelCustom.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    int usage()
    {
        std::fprintf (stderr, "usage: tolvane_screenshot <view> [<output.png>] [--palette <0..4>] [--scale <s>] [--bypass]"
                              " [--silence <seconds>] [--own-repaints] [--preset <path>] [--open about|menu|presets] [--link]\n");
        return 2;
    }

    bool saveWindow (juce::Component& window, const juce::File& file, unsigned long screen = 0)
    {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return false;

        const auto scale = (float) peer->getPlatformScaleFactor();
        const auto width = juce::roundToInt ((float) window.getWidth() * scale);
        const auto height = juce::roundToInt ((float) window.getHeight() * scale);
        std::vector<std::uint32_t> pixels;

        const auto source = screen != 0 ? screen : (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

        if (! captureX11Window (source, width, height, pixels))
            return false;

        juce::Image image (juce::Image::RGB, width, height, false);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour (pixels[(size_t) (y * width + x)]));

        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    int run (const juce::String& view, const juce::File& output, int palette, const EditorScene& scene,
             const EditorOverlay& overlay)
    {
        // What the main window does when it opens: the embedded typeface on its
        // own look-and-feel, installed as the default, then the stored palette.
        LookAndFeelCustom lookAndFeel;
        lookAndFeel.setDefaultSansSerifTypeface (EmbeddedResources::getTypeface());
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        Palette::setPalette (palette);

        std::unique_ptr<juce::AudioProcessor> processor;
        std::unique_ptr<juce::Component> content;

        if (view == "controls")
        {
            content = std::make_unique<ControlsGallery>();
        }
        else if (view == "knobunits")
        {
            content = std::make_unique<KnobUnitGallery>();
        }
        else if (view == "resources")
        {
            content = std::make_unique<ResourcesGallery>();
        }
        else if (view == "gain-loudness")
        {
            content = std::make_unique<GainLoudnessGallery>();
        }
        else if (view == "meters")
        {
            content = std::make_unique<MetersGallery>();
        }
        else if (view == "presetbar") // the preset bar showing a two-line name, its menu open
        {
            content = std::make_unique<PresetBarGallery>();
        }
        else if (view == "about" || view == "menu")
        {
            content = std::make_unique<AboutMenuGallery> (view == "about");
        }
        else if (view == "editor")
        {
            processor.reset (createPluginFilter());
            content.reset (processor->createEditorIfNeeded());
        }

        if (content == nullptr)
            return usage();

        if (content->getWidth() == 0)
            content->setSize (820, 512);

        if (processor != nullptr)
            content->setSize ((int) (820.0f * scene.scale), (int) (512.0f * scene.scale));

        content->setTopLeftPosition (0, 0);
        content->addToDesktop (0);
        content->setVisible (true);
        content->toFront (false);

        if (processor != nullptr)
        {
            // The editor applies the palette stored in its settings file when it
            // opens; the one asked for here is shown over it.
            if (palette >= 0)
                Palette::setPalette (palette);

            auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (content.get());
            overlay.loadPreset (*editor);
            overlay.linkLevels (*editor);
            scene.play (*processor);
            overlay.openPopup (*editor);
        }

        // Let the window map and paint; JUCE repaints on a timer.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (600);

        if (processor == nullptr || scene.repaintBeforeCapture)
            content->repaint();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

        // The window sits at the screen's origin, so the screen there is what it shows.
        const auto saved = saveWindow (*content, output, processor != nullptr && overlay.capturesScreen() ? EditorOverlay::screenWindow() : 0);
        std::printf ("%s %s\n", saved ? "wrote" : "could not capture the window for", output.getFullPathName().toRawUTF8());

        if (processor != nullptr)
            processor->editorBeingDeleted (dynamic_cast<juce::AudioProcessorEditor*> (content.get()));

        content.reset();
        processor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        return saved ? 0 : 1;
    }
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    int palette = -1; // the start values, as before any palette is applied
    const auto paletteIndex = args.indexOf ("--palette");

    if (paletteIndex >= 0)
    {
        if (paletteIndex + 1 >= args.size())
            return usage();

        palette = args[paletteIndex + 1].getIntValue();
        args.removeRange (paletteIndex, 2);
    }

    EditorScene scene;
    const auto scaleIndex = args.indexOf ("--scale");

    if (scaleIndex >= 0)
    {
        if (scaleIndex + 1 >= args.size())
            return usage();

        scene.scale = juce::jlimit (0.25f, 2.0f, args[scaleIndex + 1].getFloatValue());
        args.removeRange (scaleIndex, 2);
    }

    const auto silenceIndex = args.indexOf ("--silence");

    if (silenceIndex >= 0)
    {
        if (silenceIndex + 1 >= args.size())
            return usage();

        scene.silenceSeconds = juce::jlimit (0.0, 60.0, args[silenceIndex + 1].getDoubleValue());
        args.removeRange (silenceIndex, 2);
    }

    const auto ownRepaintsIndex = args.indexOf ("--own-repaints");

    if (ownRepaintsIndex >= 0)
    {
        scene.repaintBeforeCapture = false;
        args.remove (ownRepaintsIndex);
    }

    const auto bypassIndex = args.indexOf ("--bypass");

    if (bypassIndex >= 0)
    {
        scene.bypass = true;
        args.remove (bypassIndex);
    }

    EditorOverlay overlay;
    const auto linkIndex = args.indexOf ("--link");

    if (linkIndex >= 0)
    {
        overlay.link = true;
        args.remove (linkIndex);
    }

    for (auto* option : { "--preset", "--open" })
    {
        const auto index = args.indexOf (option);

        if (index < 0)
            continue;

        if (index + 1 >= args.size())
            return usage();

        (juce::String (option) == "--preset" ? overlay.presetPath : overlay.open) = args[index + 1];
        args.removeRange (index, 2);
    }

    if (! overlay.isValid())
        return usage();

    if (args.isEmpty() || args.size() > 2)
        return usage();

    // The editor reads and writes its settings file and the processor makes its
    // preset folders under HOME: a screenshot must leave the user's alone.
    if (args[0] == "editor")
    {
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tolvane-screenshot-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    const auto view = args[0];
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (args.size() > 1 ? args[1] : "tolvane-" + view + ".png");

    ignoreX11Errors();
    juce::ScopedJuceInitialiser_GUI juce;
    return run (view, output, palette, scene, overlay);
}
