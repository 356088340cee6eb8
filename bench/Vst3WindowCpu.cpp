// What the window costs a host: loads the built Tulmara.vst3 through JUCE's VST3 hosting, plays
// audio through it paced like a sound card (48 kHz, 512-sample blocks: pink noise with two steady
// tones), and measures the process's CPU time over a few phases:
//
//   no window        the plug-in processes audio, its window was never opened
//   default size     the window open in a real top-level window at its default size
//   hidden           the same window hidden as a host hides it: its top-level window unmapped
//   1600 x 1000      shown again and enlarged
//   host alone       for reference: the host's top-level window, unmapped, with the plug-in's
//                    window closed (what the host's own hidden window costs)
//
// Each phase settles first and is then measured; the figures are shares of one core for the whole
// process and for its message thread (the thread a plug-in window shares with the host), with the
// added share over "no window". Needs an X display: run it through vst3_window_cpu.sh.
//
//   tulmara_vst3_window_cpu [seconds per phase]

// JUCE's X headers, for the host's own connection to the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <X11/Xlib.h>

namespace
{
/** CPU seconds used so far by the whole process, or by its main (message) thread. */
double cpuSeconds (bool messageThreadOnly)
{
    const auto path = messageThreadOnly ? "/proc/self/task/" + std::to_string (getpid()) + "/stat" : std::string ("/proc/self/stat");
    std::ifstream file (path);
    std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    // The fields after the command name (which may hold spaces) start after its ')'.
    std::istringstream fields (text.substr (text.rfind (')') + 2));
    std::string field;
    long ticks = 0;

    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stol (field);

    return (double) ticks / (double) sysconf (_SC_CLK_TCK);
}

/** Feeds the plug-in from its own thread at the pace of a sound card. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (juce::AudioPluginInstance& p) : plugin (p)
    {
        plugin.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
        plugin.releaseResources();
    }

private:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::minstd_rand random (7);
        std::uniform_real_distribution<float> white (-1.0f, 1.0f);
        float b0 = 0, b1 = 0, b2 = 0;
        double phaseA = 0.0, phaseB = 0.0;
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();

        while (running)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Pink noise near -20 dBFS (a three-pole approximation) and tones at -12 dBFS.
                const auto w = white (random);
                b0 = 0.99765f * b0 + w * 0.0990460f;
                b1 = 0.96300f * b1 + w * 0.2965164f;
                b2 = 0.57000f * b2 + w * 1.0526913f;
                const auto pink = 0.05f * (b0 + b1 + b2 + w * 0.1848f);
                phaseA += juce::MathConstants<double>::twoPi * 1400.0 / sampleRate;
                phaseB += juce::MathConstants<double>::twoPi * 5200.0 / sampleRate;
                const auto s = pink + 0.25f * (float) (std::sin (phaseA) + std::sin (phaseB));

                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }

            plugin.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** The host's X error handling, as a toolkit's: an error on the host's own connection (its JUCE
    windows) is the host's to ignore; an error on any other connection goes to Xlib's default
    handler, which ends the process, as GDK's handler does. A plug-in that lets the errors of its
    own requests reach the host's handler brings the host down. */
::Display* hostDisplay = nullptr;
XErrorHandler defaultErrorHandler = nullptr;

int hostErrorHandler (::Display* display, XErrorEvent* event)
{
    return display == hostDisplay ? 0 : defaultErrorHandler (display, event);
}

/** Maps or unmaps a top-level window through a connection of its own, as a host's toolkit does
    (JUCE's own connection would hold the request until its next read). */
void setMapped (juce::Component& window, bool shouldBeMapped)
{
    auto* display = XOpenDisplay (nullptr);
    const auto id = (Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();

    if (shouldBeMapped)
        XMapWindow (display, id);
    else
        XUnmapWindow (display, id);

    XSync (display, False);
    XCloseDisplay (display);
}

/** Runs the phases one after another off a timer on the message thread. */
class Phases : private juce::Timer
{
public:
    Phases (juce::AudioPluginInstance& p, int secondsPerPhase) : plugin (p), measureSeconds (secondsPerPhase)
    {
        std::printf ("%-14s %10s %16s %18s\n", "phase", "process", "message thread", "added by window");
        startPhase();
        startTimer (100);
    }

    ~Phases() override
    {
        stopTimer();
        window.reset();
    }

private:
    static constexpr int settleSeconds = 4;
    static constexpr int numPhases = 5;
    const char* const names[numPhases] = { "no window", "default size", "hidden", "1600 x 1000", "host alone" };

    void startPhase()
    {
        switch (phase)
        {
            case 1:
                window = std::make_unique<juce::DocumentWindow> ("Tulmara", juce::Colours::black, juce::DocumentWindow::allButtons);
                window->setUsingNativeTitleBar (true);
                window->setContentOwned (plugin.createEditorIfNeeded(), true);
                window->setTopLeftPosition (40, 40);
                window->setVisible (true);
                break;
            case 2: setMapped (*window, false); break;
            case 3:
                setMapped (*window, true);
                window->getContentComponent()->setSize (1600, 1000);
                break;
            case 4:
                window->setContentOwned (new juce::Component(), false);
                window->getContentComponent()->setSize (1140, 660);
                setMapped (*window, false);
                break;
            default: break;
        }

        phaseStart = juce::Time::getMillisecondCounterHiRes();
        measuring = false;
    }

    void timerCallback() override
    {
        const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - phaseStart) / 1000.0;

        if (! measuring && elapsed >= settleSeconds)
        {
            measuring = true;
            processStart = cpuSeconds (false);
            threadStart = cpuSeconds (true);
            measureStart = juce::Time::getMillisecondCounterHiRes();
        }

        if (! measuring || elapsed < settleSeconds + measureSeconds)
            return;

        const auto wall = (juce::Time::getMillisecondCounterHiRes() - measureStart) / 1000.0;
        const auto process = 100.0 * (cpuSeconds (false) - processStart) / wall;
        const auto thread = 100.0 * (cpuSeconds (true) - threadStart) / wall;

        if (phase == 0)
            noWindow = process;

        auto size = juce::String ("");
        if (auto* content = window != nullptr ? window->getContentComponent() : nullptr)
            size = " (" + juce::String (content->getWidth()) + " x " + juce::String (content->getHeight()) + ")";

        std::printf ("%-14s %9.1f%% %15.1f%% %17.1f%%%s\n", names[phase], process, thread, process - noWindow, size.toRawUTF8());
        std::fflush (stdout);

        if (++phase == numPhases)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }

        startPhase();
    }

    juce::AudioPluginInstance& plugin;
    const int measureSeconds;
    std::unique_ptr<juce::DocumentWindow> window;
    int phase = 0;
    bool measuring = false;
    double phaseStart = 0.0, measureStart = 0.0, processStart = 0.0, threadStart = 0.0, noWindow = 0.0;
};
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? juce::jmax (1, std::atoi (argv[1])) : 10;
    juce::ScopedJuceInitialiser_GUI gui;
    hostDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    defaultErrorHandler = XSetErrorHandler (hostErrorHandler);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TULMARA_VST3_BUNDLE);

    if (found.isEmpty())
    {
        std::fprintf (stderr, "no plug-in in %s\n", TULMARA_VST3_BUNDLE);
        return 1;
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "cannot load the plug-in: %s\n", error.toRawUTF8());
        return 1;
    }

    {
        RealTimeAudio audio (*plugin);
        Phases phases (*plugin, seconds);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    return 0;
}
