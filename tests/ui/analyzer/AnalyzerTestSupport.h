#pragma once

#include "processor/TulmaraAudioProcessor.h"
#include "ui/analyzer/AnalyzerView.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

// A real processor and an analyser view of the editor's default size drawing with a look and
// feel of its own, a hand-stepped clock and frames fed by the test.
namespace AnalyzerTestSupport
{
    constexpr int defaultWidth = 922;
    constexpr int defaultHeight = 392;

    /** A frame with every point at the given levels, no markers, and a sequence number. */
    inline AnalyzerFrame uniformFrame (float inputDb, float outputDb, float reductionDb, std::uint64_t sequence,
                                       float topHz = 20000.0f)
    {
        AnalyzerFrame f;
        std::fill (std::begin (f.inputDb), std::end (f.inputDb), inputDb);
        std::fill (std::begin (f.outputDb), std::end (f.outputDb), outputDb);
        std::fill (std::begin (f.reductionDb), std::end (f.reductionDb), reductionDb);
        f.topFrequencyHz = topHz;
        f.sequence = sequence;
        return f;
    }

    inline DetectedResonance marker (float hz, float levelDb = -30.0f, float strength = 0.5f)
    {
        return { true, hz, levelDb, strength };
    }

    struct ViewFixture
    {
        ViewFixture (int width = defaultWidth, int height = defaultHeight)
        {
            view = std::make_unique<SpectralAnalyzerView> (*processor);
            view->setLookAndFeel (&lookAndFeel);
            view->setSize (width, height);
            view->setClock ([this] { return nowMs; });
            view->setFrameSource ([this] (AnalyzerFrame& f) { f = frame; });
        }

        ~ViewFixture()
        {
            if (view != nullptr)
                view->setLookAndFeel (nullptr);
        }

        /** Publishes a new frame (the next sequence number) for the following steps. */
        void feed (AnalyzerFrame f)
        {
            f.sequence = ++sequence;
            frame = f;
        }

        /** One display step dtMs after the previous one. */
        bool step (double dtMs)
        {
            nowMs += dtMs;
            return view->advanceDisplay();
        }

        void stepFor (double seconds, double dtMs = 1000.0 / 60.0)
        {
            for (double t = 0.0; t < seconds * 1000.0 - 1.0e-6; t += dtMs)
                step (dtMs);
        }

        juce::Image render()
        {
            juce::Image image (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
            juce::Graphics g (image);
            view->paintEntireComponent (g, false);
            return image;
        }

        void setTheme (int index)
        {
            lookAndFeel.applyTheme (index, TulmaraTheme::getTheme (index).colour (TulmaraTheme::accent));
        }

        juce::Rectangle<float> plot() const { return view->getPlotArea(); }

        std::unique_ptr<TulmaraAudioProcessor> processor = std::make_unique<TulmaraAudioProcessor>();
        TulmaraTheme::HardwareLookAndFeel lookAndFeel;
        std::unique_ptr<SpectralAnalyzerView> view;
        AnalyzerFrame frame = uniformFrame (-90.0f, -90.0f, 0.0f, 0);
        std::uint64_t sequence = 0;
        double nowMs = 1000.0;
    };

    /** Largest channel difference of two pixels. */
    inline int pixelDistance (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
    }

    /** The largest channel difference of two images of one size and how many pixels differ,
        compared as stored (premultiplied), the way the renderer blends them. */
    struct Difference
    {
        int largest = 0, differing = 0;
    };

    inline Difference compareStored (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        Difference d;

        // Row by row through the stored bytes: the tests' code is compiled unoptimised, where a
        // call for every channel of every pixel is slow.
        for (int y = 0; y < da.height; ++y)
        {
            const auto* rowA = da.getLinePointer (y);
            const auto* rowB = db.getLinePointer (y);

            for (int x = 0; x < da.width; ++x, rowA += da.pixelStride, rowB += db.pixelStride)
            {
                int step = 0;

                for (int channel = 0; channel < da.pixelStride; ++channel)
                {
                    const auto difference = std::abs ((int) rowA[channel] - (int) rowB[channel]);
                    step = difference > step ? difference : step;
                }

                d.largest = step > d.largest ? step : d.largest;
                d.differing += step > 0 ? 1 : 0;
            }
        }

        return d;
    }

    inline juce::Colour at (const juce::Image& image, float x, float y)
    {
        return image.getPixelAt ((int) x, (int) y);
    }

    /** A mouse event on the view at a local position. */
    inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                     int clicks = 1, juce::Point<float> downPosition = { -1.0f, -1.0f })
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now,
                                 downPosition.x < 0.0f ? position : downPosition, now, clicks, false);
    }
} // namespace AnalyzerTestSupport
