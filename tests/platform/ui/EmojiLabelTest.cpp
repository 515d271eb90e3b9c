/*
 * Writes a small bundle of face pictures and their table to a temporary folder, then checks how
 * EmojiLabel turns bracketed codes into inline pictures. Setup points LYRANO_BUNDLE at the folder,
 * writes the files and reloads the face table, in that order, so the table matches the bundle of
 * the running case. The cases then measure text, look at screen pixels and wrap a run of faces.
 */
#include "UiTest.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/EmojiLabel.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <fstream>

namespace {

class EmojiLabelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        setenv("LYRANO_BUNDLE", m_bundle.path().c_str(), 1);
        // Pictures cached by name from an earlier bundle would otherwise stand in for the ones
        // written next.
        UIImage::clearNamedImageCache();
        writeFace("face_red@2x.png", UIColor::redColor());
        writeFace("face_blue@2x.png", UIColor::blueColor());
        // The entries differ on purpose: a bare name, a name with its extension, and a name that
        // has no picture file. The temporary stream closes at the end of the statement, so the
        // table is complete on disk before it is reloaded.
        std::ofstream(m_bundle.path() + "/expressionImage.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>[红]</key><string>face_red</string>"
               "<key>[蓝]</key><string>face_blue.png</string>"
               "<key>[无]</key><string>face_missing</string></dict></plist>";
        EmojiLabel::reloadFaceTable();
    }
    void TearDown() override {
        // Unset before the reload, so that the reload does not read this case's bundle again.
        unsetenv("LYRANO_BUNDLE");
        EmojiLabel::reloadFaceTable();
        UiTest::TearDown();
    }
    void writeFace(const std::string& name, UIColor color) {
        // 20 x 20 points at scale 2 give 40 x 40 pixels, matching the @2x in the file names.
        UIGraphicsBeginImageContextWithOptions({20, 20}, false, 2);
        UIGraphicsGetCurrentContext()->setFillColor(color);
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 20, 20));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        auto png = *UIImagePNGRepresentation(image);
        std::ofstream(m_bundle.path() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    testing_support::TempHome m_bundle;
};

TEST_F(EmojiLabelTest, facesAreInlinePicturesOneLineHigh) {
    EXPECT_EQ(EmojiLabel::faceTable().size(), 3u);
    UIFont font = UIFont::systemFontOfSize(20);
    // Each face found becomes one U+FFFC character, the three bytes EF BF BC.
    auto faces = EmojiLabel::attributedText("a[红]b[蓝][无]", font, UIColor::blackColor());
    EXPECT_EQ(faces.string(), "a\xEF\xBF\xBC"
                              "b\xEF\xBF\xBC[无]"); // a missing picture stays text
    CGSize withFaces = EmojiLabel::sizeForText("[红][红]", 0, font);
    CGSize plain = EmojiLabel::sizeForText("国", 0, font);
    // The descender is negative, so subtracting it gives the full line height, which is also the
    // width of one face.
    EXPECT_NEAR(withFaces.width, 2 * (font.ascender() - font.descender()), 2);
    EXPECT_NEAR(withFaces.height, plain.height, 1);

    auto label = std::make_shared<EmojiLabel>(CGRectMake(0, 0, 300, 40));
    label->setFont(font);
    label->setText("[红]国[蓝]");
    window->addSubview(label);
    CGSize fits = label->sizeThatFits({300, 0});
    auto image = frame();
    // The red face fills the start of the line, the blue one its end.
    double lineHeight = font.ascender() - font.descender();
    expectColor(at(lineHeight / 2, fits.height / 2), kRed, 2);
    expectColor(at(fits.width - lineHeight / 2, fits.height / 2), kBlue, 2);
    expectColor(at(fits.width + 5, fits.height / 2), kWhite);
}

TEST_F(EmojiLabelTest, wrapsFacesLikeCharacters) {
    UIFont font = UIFont::systemFontOfSize(20);
    double lineHeight = font.ascender() - font.descender();
    CGSize one = EmojiLabel::sizeForText("[红]", 0, font);
    // A width of 2.5 faces holds two per line, so five faces wrap as 2 + 2 + 1: three lines.
    CGSize wrapped = EmojiLabel::sizeForText("[红][红][红][红][红]", lineHeight * 2.5, font);
    EXPECT_NEAR(wrapped.height, 3 * one.height, 2);
}

} // namespace
