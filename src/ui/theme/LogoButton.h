#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace CorvanthBrand
{
    /** Names of the two logo styles, indexed by LogoButton::style. */
    inline constexpr std::array<const char*, 2> logoStyleNames { "Cyber Sigil", "Tribal Pulse" };

    /** The maker's sigil in one of two styles, followed by the name "CORVANTH", an underline bar
        and a status line. Glows and pulses while the processor is live, grey standby otherwise.
        A left click switches the style (onStyleChanged), a right click calls onRightClick.
        Message thread only.
    */
    class LogoButton : public juce::Component
    {
    public:
        LogoButton();

        std::function<void (int)> onStyleChanged;
        std::function<void()> onRightClick;

        int style = 0;
        juce::Colour color { 0xFFFFA024 };
        float logoPhase = 0.0f;
        bool logoIsLive = true;

        //==============================================================================
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoButton)
    };
} // namespace CorvanthBrand
