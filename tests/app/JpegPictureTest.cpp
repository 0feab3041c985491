#include <gtest/gtest.h>

#include <vector>

#include "app/JpegPicture.h"

TEST(JpegPicture, DecodesOurPicture)
{
    const QImage image = KvoPicture();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(320, 240));
    // The display of the cabinet is dark, its frame light.
    EXPECT_LT(qGray(image.pixel(100, 60)), 80);
    EXPECT_GT(qGray(image.pixel(5, 5)), 200);
}

TEST(JpegPicture, RefusesWhatIsNoJpeg)
{
    const std::span<const unsigned char> jpeg = KvoPictureJpeg();
    const std::vector<unsigned char> garbage(500, 0x5A);
    std::vector<unsigned char> badHeader(jpeg.begin(), jpeg.end());
    badHeader[1] = 0x00;  // no start-of-image marker
    const std::vector<unsigned char> headOnly(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_TRUE(DecodeJpeg({}).isNull());
    EXPECT_TRUE(DecodeJpeg(garbage).isNull());
    EXPECT_TRUE(DecodeJpeg(badHeader).isNull());
    EXPECT_TRUE(DecodeJpeg(headOnly).isNull());
    // A picture cut in its data still decodes to its full size; the rest is filled in.
    const std::vector<unsigned char> cut(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    EXPECT_EQ(DecodeJpeg(cut).size(), QSize(320, 240));
}
