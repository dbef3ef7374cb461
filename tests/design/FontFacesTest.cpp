/*
 * Checks how a font family, weight and slant turn into a concrete face, both as a PostScript name
 * and as a family, weight and italic request. Native families and web families have separate enums
 * but share the same faces, so the overloads are compared side by side. Native weights snap to the
 * weights a family offers, while web weights are numbers that are either kept or put into buckets.
 */
#include "design/FontFaces.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

struct NameCase {
    FontFamily family;
    bool italic;
    FontWeight weight;
    std::string_view expected;
};

// Weights lighter than regular take the regular face, and heavy or black take bold. Mono also
// sends semibold to bold, where ui and display have a semibold of their own. Among these families
// just display changes its name for italics; the others ignore the slant.
TEST(PostScriptName, FollowsTheWeightColumnsAndDisplayItalics) {
    const NameCase cases[] = {
        {FontFamily::mono, false, FontWeight::semibold, "JetBrainsMonoRoman-Bold"},
        {FontFamily::mono, false, FontWeight::black, "JetBrainsMonoRoman-Bold"},
        {FontFamily::mono, false, FontWeight::medium, "JetBrainsMonoRoman-Medium"},
        {FontFamily::mono, true, FontWeight::thin, "JetBrainsMono-Regular"},
        {FontFamily::ui, false, FontWeight::light, "InstrumentSans-Regular"},
        {FontFamily::ui, false, FontWeight::ultraLight, "InstrumentSans-Regular"},
        {FontFamily::ui, true, FontWeight::semibold, "InstrumentSans-Regular_SemiBold"},
        {FontFamily::ui, false, FontWeight::heavy, "InstrumentSans-Regular_Bold"},
        {FontFamily::display, false, FontWeight::regular, "Spectral-Regular"},
        {FontFamily::display, true, FontWeight::regular, "Spectral-Italic"},
        {FontFamily::display, true, FontWeight::light, "Spectral-Italic"},
        {FontFamily::display, true, FontWeight::medium, "Spectral-MediumItalic"},
        {FontFamily::display, true, FontWeight::semibold, "Spectral-SemiBoldItalic"},
        {FontFamily::display, true, FontWeight::heavy, "Spectral-BoldItalic"},
        {FontFamily::display, false, FontWeight::bold, "Spectral-Bold"},
        {FontFamily::modern, true, FontWeight::medium, "Inter-Regular_Medium"},
        {FontFamily::modern, false, FontWeight::black, "Inter-Regular_Bold"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(postScriptName(c.family, c.italic, c.weight), c.expected) << c.expected;
}

TEST(PostScriptName, RoundedIsEmptyForEveryWeightAndSlant) {
    // Casting each int from 0 to black covers the weights only while the enumerators are
    // consecutive and black stays last.
    for (int w = 0; w <= static_cast<int>(FontWeight::black); ++w)
        for (const bool italic : {false, true})
            EXPECT_TRUE(postScriptName(FontFamily::rounded, italic, static_cast<FontWeight>(w)).empty());
}

// The raw names must survive a round trip, and matching is exact in case and spacing. "sans" is
// refused here although the web enum has a family of that name.
TEST(FontFamilyRaw, AcceptsExactlyTheFiveNames) {
    for (const auto family :
         {FontFamily::ui, FontFamily::display, FontFamily::mono, FontFamily::modern, FontFamily::rounded})
        EXPECT_EQ(fontFamilyFromRaw(rawValue(family)), family);
    for (const std::string_view other : {"Mono", "UI", "", "sans", "rounded ", "serif"})
        EXPECT_EQ(fontFamilyFromRaw(other), std::nullopt) << other;
}

// The ui family pairs with web sans, and rounded pairs with web system; the latter two name the
// system font instead of a bundled one.
TEST(FaceFamily, EveryVocabularyMapsToTheSameFaces) {
    EXPECT_EQ(faceFamilyName(FontFamily::ui), "Instrument Sans");
    EXPECT_EQ(faceFamilyName(WebFontFamily::sans), "Instrument Sans");
    EXPECT_EQ(faceFamilyName(FontFamily::display), "Spectral");
    EXPECT_EQ(faceFamilyName(WebFontFamily::display), "Spectral");
    EXPECT_EQ(faceFamilyName(FontFamily::mono), "JetBrains Mono");
    EXPECT_EQ(faceFamilyName(WebFontFamily::mono), "JetBrains Mono");
    EXPECT_EQ(faceFamilyName(FontFamily::modern), "Inter");
    EXPECT_EQ(faceFamilyName(FontFamily::rounded), systemSansFamily);
    EXPECT_EQ(faceFamilyName(WebFontFamily::system), systemSansFamily);
}

// The lower bound belongs to the heavier bucket: 449.9 is still regular, 450 is medium. The ends
// are open, so 100 gives regular and 900 gives bold.
TEST(BucketedWeight, SplitsAtTheHalfHundreds) {
    const std::pair<double, FontWeight> cases[] = {
        {100, FontWeight::regular}, {449.9, FontWeight::regular}, {450, FontWeight::medium},
        {549, FontWeight::medium},  {550, FontWeight::semibold},  {649.5, FontWeight::semibold},
        {650, FontWeight::bold},    {900, FontWeight::bold},
    };
    for (const auto& [weight, expected] : cases)
        EXPECT_EQ(bucketedWeight(weight), expected) << weight;
}

// The numbers agree with the PostScript names above: mono semibold asks for 700, modern semibold
// for 600. Italic survives for display and rounded alone, and rounded also keeps its light weight,
// 200, instead of rising to 400.
TEST(FaceRequest, NativeFamiliesTakeTheirColumnFace) {
    EXPECT_EQ(faceRequest(FontFamily::mono, FontWeight::semibold, false),
              (FaceRequest{"JetBrains Mono", 700, false}));
    EXPECT_EQ(faceRequest(FontFamily::mono, FontWeight::medium, true),
              (FaceRequest{"JetBrains Mono", 500, false}));
    EXPECT_EQ(faceRequest(FontFamily::ui, FontWeight::light, true),
              (FaceRequest{"Instrument Sans", 400, false}));
    EXPECT_EQ(faceRequest(FontFamily::ui, FontWeight::black, false),
              (FaceRequest{"Instrument Sans", 700, false}));
    EXPECT_EQ(faceRequest(FontFamily::display, FontWeight::heavy, true),
              (FaceRequest{"Spectral", 700, true}));
    EXPECT_EQ(faceRequest(FontFamily::modern, FontWeight::semibold, true),
              (FaceRequest{"Inter", 600, false}));
    EXPECT_EQ(faceRequest(FontFamily::rounded, FontWeight::thin, true),
              (FaceRequest{systemSansFamily, 200, true}));
}

// Sans and mono pass the number through, so 550 stays 550. Display and system go through the
// buckets: 550 becomes 600, 449 becomes 400 and 480 becomes 500. Sans drops the italic flag, while
// display and system keep it.
TEST(FaceRequest, WebFamiliesKeepVariableWeightsAndBucketTheRest) {
    EXPECT_EQ(faceRequest(WebFontFamily::sans, 550, true), (FaceRequest{"Instrument Sans", 550, false}));
    EXPECT_EQ(faceRequest(WebFontFamily::mono, 450, false), (FaceRequest{"JetBrains Mono", 450, false}));
    EXPECT_EQ(faceRequest(WebFontFamily::display, 550, true), (FaceRequest{"Spectral", 600, true}));
    EXPECT_EQ(faceRequest(WebFontFamily::display, 449, false), (FaceRequest{"Spectral", 400, false}));
    EXPECT_EQ(faceRequest(WebFontFamily::system, 480, true), (FaceRequest{systemSansFamily, 500, false}));
    EXPECT_EQ(faceRequest(WebFontFamily::system, 700, false), (FaceRequest{systemSansFamily, 700, false}));
}

} // namespace
