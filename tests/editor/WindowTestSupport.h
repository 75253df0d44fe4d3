#pragma once

// A plug-in instance with its editor open, for the main window's tests.

#include "editor/VoduveroDAVE11AudioProcessorEditor.h"
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"
#include "support/MessageLoop.h"
#include "tools/X11WindowCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace window_testing
{
    /** The settings file that every main window of this process reads. CTest
        points HOME at a folder of the build tree; refuse to run anywhere else,
        so no test ever rewrites a user's palette. */
    inline juce::File settingsFile()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        if (! home.getFullPathName().contains ("test-home"))
            throw std::runtime_error ("HOME is not a test folder: " + home.getFullPathName().toStdString());

        return home.getChildFile ("Brenmoor Audio").getChildFile ("Tolvane.settings");
    }

    struct OpenEditor
    {
        explicit OpenEditor (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
            processor = std::make_unique<VoduveroDAVE11AudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            open();
        }

        ~OpenEditor() { close(); }

        void open() { editor.reset (dynamic_cast<VoduveroDAVE11AudioProcessorEditor*> (processor->createEditorIfNeeded())); }
        void close() { editor.reset(); }

        /** Puts the editor on the (virtual) screen and gives the main window the keyboard focus. */
        void showWithFocus()
        {
            // Xvfb has no window manager: JUCE's window set-up draws harmless X errors.
            ignoreX11Errors();
            editor->addToDesktop (0);
            editor->setVisible (true);
            editor->toFront (true);
            testing_support::pumpMessages (100);
            window().grabKeyboardFocus();
            testing_support::pumpMessages (50);
        }

        MainWindow& window() { return editor->getMainWindow(); }
        ProcessorCore& core() { return *processor->getCore(); }
        juce::AudioProcessorValueTreeState& apvts() { return core().valueTreeHandler->apvts; }

        std::unique_ptr<VoduveroDAVE11AudioProcessor> processor;
        std::unique_ptr<VoduveroDAVE11AudioProcessorEditor> editor;
    };
} // namespace window_testing
