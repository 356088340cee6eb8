/*
 * Builds the colour picker popup: a title, eight swatches taken from the preset table, and a
 * colour selector below them. A swatch click only moves the selector. The selector's change
 * message then reaches changeListenerCallback, so swatch picks and direct picks share one path to
 * onColorChanged. The width follows the title's width in the themed font, and is recomputed
 * whenever the look-and-feel or the parent hierarchy changes.
 */
#include "ui/overlays/GlowPickerPopup.h"

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/TextTrace.h"

const std::array<GlowPreset, 8>& getGlowPresets()
{
    // A function-local static built on the first call. The constructor indexes it by swatch, so
    // its size must stay equal to the swatch array's.
    static const std::array<GlowPreset, 8> presets { {
        { "Tron Amber", 0xffffa024 },
        { "Tron Cyan", 0xff00e5ff },
        { "Laser Ruby", 0xffff2e63 },
        { "Neon Mint", 0xff10e898 },
        { "Ultra Violet", 0xffb56bff },
        { "Solar Flame", 0xffff6b1a },
        { "Plasma Gold", 0xfff5c842 },
        { "Pure Ice", 0xffe8f7ff },
    } };
    return presets;
}

GlowPickerPopup::GlowPickerPopup (juce::Colour initial, std::function<void (juce::Colour)> handler, const juce::String& titleText)
    : onColorChanged (std::move (handler)), title (titleText)
{
    for (size_t i = 0; i < swatches.size(); ++i)
    {
        const juce::Colour colour (getGlowPresets()[i].argb);
        auto& swatch = swatches[i];
        swatch.setColour (juce::TextButton::buttonColourId, colour);
        swatch.setColour (juce::TextButton::buttonOnColourId, colour);
        swatch.onClick = [this, colour] { selector.setCurrentColour (colour, juce::sendNotification); };
        addAndMakeVisible (swatch);
    }

    selector.setCurrentColour (initial, juce::dontSendNotification);
    selector.addChangeListener (this);
    addAndMakeVisible (selector);
    setSize (272, 306);
    // A long title may widen the popup past 272 here; the height stays 306.
    lookAndFeelChanged();
}

GlowPickerPopup::~GlowPickerPopup()
{
    selector.removeChangeListener (this);
}

void GlowPickerPopup::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (onColorChanged != nullptr)
        onColorChanged (selector.getCurrentColour().withAlpha ((juce::uint8) 0xff));
}

void GlowPickerPopup::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Eight swatches plus seven 4 px gaps fill the width less 10 px margins, so 8a + 28 + 20 = w.
    // At w = 272, a = 28 and the last swatch ends at 262.
    const auto a = (w - 48) / 8;

    for (int j = 0; j < 8; ++j)
        swatches[(size_t) j].setBounds (10 + j * (a + 4), 26, a, 22);

    selector.setBounds (10, 56, w - 20, h - 64);
}

juce::Font GlowPickerPopup::titleFont()
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    return TulmaraTheme::getUiFont (lf.fontIndex, 10.5f * lf.fontScale, true);
}

// The popup is as wide as its title needs, in the font it is drawn in, and never narrower than 272.
void GlowPickerPopup::lookAndFeelChanged()
{
    // The title's width is measured in the painted font plus 22, since paint keeps 10 px on each
    // side. A title 300.2 px wide gives 301 + 22 = 323.
    setSize (std::max (272, (int) std::ceil (titleFont().getStringWidthFloat (title.toUpperCase())) + 22), getHeight());
}

void GlowPickerPopup::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void GlowPickerPopup::paint (juce::Graphics& g)
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto& theme = lf.getCurrentTheme();

    g.fillAll (theme.colour (theme.isLight ? TulmaraTheme::controlSurface : TulmaraTheme::panelTop));
    g.setColour (theme.colour (TulmaraTheme::mainText));
    g.setFont (titleFont());
    TulmaraTheme::TextTrace::drawText (g, title.toUpperCase(), juce::Rectangle<int> (10, 6, getWidth() - 20, 16), juce::Justification::centredLeft, true);
}
