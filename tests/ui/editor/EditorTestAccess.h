/*
 * Gives tests a way into the editor's private children and frame state, and builds a fixture that
 * owns a processor, its editor and a private home folder. EditorTestAccess is a set of static
 * functions that return references to the editor's own members, or run its hover and timer steps
 * on demand. EditorFixture builds the editor in its constructor and hands it clocks read from
 * nowMs and a viewability probe read from viewable, so tests decide time and visibility. frame()
 * advances nowMs and runs one frame; paint() takes a snapshot.
 */
#pragma once

#include "diagnostics/TemporaryHome.h"
#include "processor/ParameterLayout.h"
#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <limits>

namespace juce
{
// Lets gtest print a rectangle through its toString() in failure messages.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

/** Reaches the window's children and frame state from the tests. */
struct EditorTestAccess
{
    using Editor = TulmaraAudioProcessorEditor;

    // The accessors return references, so a test clicks, reads or changes the live control inside
    // the editor.
    static juce::TextButton& undo (Editor& e) { return e.undoButton; }
    static juce::TextButton& redo (Editor& e) { return e.redoButton; }
    static juce::ComboBox& themeBox (Editor& e) { return e.themeBox; }
    static Editor::GlowSwatchButton& glowSwatch (Editor& e) { return e.glowSwatch; }
    static juce::Slider& glowKnob (Editor& e) { return e.glowKnob; }
    static juce::TextButton& hard (Editor& e) { return e.hardButton; }
    static juce::TextButton& delta (Editor& e) { return e.deltaButton; }
    static juce::TextButton& autoGain (Editor& e) { return e.autoButton; }
    static Editor::LavaLampBypassButton& bypass (Editor& e) { return e.bypassButton; }
    static juce::TextButton& init (Editor& e) { return e.initButton; }
    static juce::ComboBox& presetBox (Editor& e) { return e.presetBox; }
    static juce::TextButton& save (Editor& e) { return e.saveButton; }
    static juce::TextButton& ab (Editor& e) { return e.abButton; }
    static juce::TextButton& copyAb (Editor& e) { return e.copyAbButton; }
    static juce::TextButton& manual (Editor& e) { return e.manualButton; }
    static juce::TextButton& tips (Editor& e) { return e.tipsButton; }
    static juce::TextButton& settings (Editor& e) { return e.settingsButton; }
    static CorvanthBrand::TulmaraWordmark& wordmark (Editor& e) { return e.wordmark; }
    static CorvanthBrand::LogoButton& logo (Editor& e) { return e.logo; }
    static TulmaraTheme::VerticalLedMeter& inMeter (Editor& e) { return e.inMeter; }
    static TulmaraTheme::VerticalLedMeter& grMeter (Editor& e) { return e.grMeter; }
    static TulmaraTheme::VerticalLedMeter& outMeter (Editor& e) { return e.outMeter; }
    static juce::Slider& knob (Editor& e, int i) { return e.knob (i); }
    static SpectralAnalyzerView& analyzer (Editor& e) { return e.analyzerView; }
    static SettingsOverlay& settingsOverlay (Editor& e) { return e.settingsOverlay; }
    static ManualAboutOverlay& manualOverlay (Editor& e) { return e.manualOverlay; }
    static FloatingInfoPopover& popover (Editor& e) { return e.infoPopover; }

    /** The hover dispatch for a pointer that has rested at p (window coordinates) in the window. */
    static void restPointerAt (Editor& e, juce::Point<int> p)
    {
        e.hoverMousePos = p;
        e.mouseInside = true;
        // Puts the start of the rest far in the past, so any hover delay counts as already over.
        // Halving the minimum keeps now minus start from overflowing int64: the minimum is -2^63,
        // and any now below 2^62 still fits.
        e.hoverStartMs = std::numeric_limits<juce::int64>::min() / 2;
        // Runs the hover dispatch at once, without waiting for a timer.
        e.updateHoverPopover();
    }

    static const juce::Image& backgroundCache (Editor& e) { return e.backgroundCache; }
    static bool backgroundDirty (Editor& e) { return e.backgroundDirty; }
    static int presetIndex (Editor& e) { return e.presetIndex; }
    static float grReadoutDb (Editor& e) { return e.grReadoutDb; }
    static float lampPhase (Editor& e) { return e.lampPhase; }
    static double lastFrameMs (Editor& e) { return e.lastFrameMs; }
    static float fpsEstimate (Editor& e) { return e.fpsEstimate; }
    static int timerHz (Editor& e) { return e.timerHz; }
    static int timerIntervalMs (Editor& e) { return e.getTimerInterval(); }
    static void timerCallback (Editor& e) { e.timerCallback(); }
    // True only while the editor holds a vblank attachment.
    static bool followsVBlank (Editor& e) { return e.vblankAttachment != nullptr; }
    static double frameCostMs (Editor& e) { return e.frameCostMs; }
    static double paintMsSinceFrame (Editor& e) { return e.paintMsSinceFrame; }
};

/** A processor and its window, with a private home folder (the user preset folder lives there)
    and hand-driven clocks. */
struct EditorFixture : testing::Test
{
    EditorFixture()
    {
        makeEditor();
    }

    void makeEditor()
    {
        // The old editor is destroyed before the new one is built for the same processor.
        editor.reset();
        editor = std::make_unique<TulmaraAudioProcessorEditor> (processor);
        // The second clock is nowMs shifted by one million and cast to int64, so both clocks move
        // together. For example, nowMs 1008 gives 1001008.
        editor->setClocks ([this] { return nowMs; }, [this] { return (juce::int64) nowMs + 1000000; });
        // The probe reads viewable on every call, so a test can flip it after the editor is built.
        editor->setViewabilityProbe ([this] { return viewable; });
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* p = processor.apvts.getParameter (id);
        // Parameters take 0..1 values, so the plain value is converted first.
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float parameter (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    /** Advances the frame clock and runs one frame. */
    void frame (double stepMs = 8.0)
    {
        nowMs += stepMs;
        editor->advanceFrame();
    }

    juce::Image paint (int width = 0, int height = 0)
    {
        // The size changes only when a width is given; the height is passed as it is.
        if (width > 0)
            editor->setSize (width, height);

        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    // Declared first, so the private home exists before the processor is built and goes away after
    // everything else.
    TemporaryHome home;
    double nowMs = 1000.0;
    bool viewable = true; // what the window's question whether it can be seen answers
    TulmaraAudioProcessor processor;
    // Declared after the processor, so the editor is destroyed before the processor it was built
    // on.
    std::unique_ptr<TulmaraAudioProcessorEditor> editor;
    using A = EditorTestAccess;
};
