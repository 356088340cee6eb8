/*
 * Declares, without defining them, the texts for the manual and the about pages as extern
 * constants: pointers to literals, and fixed-size arrays of small aggregates holding such
 * pointers. Each array's count is part of its declared type, so callers can iterate or index with
 * compile-time bounds, and PageTexts.cpp must supply exactly these counts.
 */
#pragma once

#include <array>

/** Every text of the built-in manual and the two about pages, in page order. */
namespace PageTexts
{
    // Two non-owning pointers to static literals. As an aggregate, it is filled with braced lists
    // in field order.
    struct Card
    {
        const char* title;
        const char* text;
    };

    struct Step
    {
        // The step number is text rather than an int, so it is written as it appears, not
        // computed.
        const char* number;
        const char* title;
        const char* text;
    };

    struct KnobCard
    {
        const char* name;
        const char* summary;
        const char* explanation;
    };

    struct Recipe
    {
        const char* name;
        const char* line;
    };

    struct ComparisonRow
    {
        // Field order matches comparisonHeaders: capability, then ours, then theirs.
        const char* capability;
        const char* ours;
        const char* theirs;
    };

    // The overlay's frame.
    extern const char* const overlayTitle;
    extern const char* const overlaySubtitle;
    extern const char* const overlayFooter;

    // Operating manual.
    extern const char* const workflowKicker;
    extern const char* const workflowTitle;
    extern const std::array<Step, 4> steps;
    extern const char* const deckKicker;
    extern const char* const deckTitle;
    extern const std::array<KnobCard, 10> knobCards;
    extern const char* const graphKicker;
    extern const char* const graphHeading;
    extern const char* const graphCardTitle;
    extern const std::array<const char*, 3> graphBullets;
    extern const char* const recipesTitle;
    extern const std::array<Recipe, 5> recipes;

    // About the product.
    extern const char* const introTitle;
    extern const char* const introText;
    extern const char* const advantageKicker;
    extern const char* const advantageTitle;
    extern const std::array<Card, 6> advantages;
    extern const char* const benchmarkKicker;
    extern const char* const benchmarkTitle;
    extern const std::array<const char*, 3> comparisonHeaders;
    extern const std::array<ComparisonRow, 8> comparisonRows;

    // About the developer.
    extern const char* const developerRoles;
    extern const char* const developerName;
    extern const char* const developerPosition;
    extern const char* const developerBiography;
    extern const char* const philosophyKicker;
    extern const char* const philosophyTitle;
    extern const std::array<Card, 3> philosophy;
    extern const char* const footerLine1;
    extern const char* const footerLine2;
} // namespace PageTexts
