/*
 * Tests the 16-bit word bit helpers and the directory listing helper, the latter on files made in
 * a TempDir.
 */
#include <gtest/gtest.h>

#include "platform/BitTools.h"
#include "platform/FileList.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

TEST(PlatformTools, BitTools)
{
    struct Case {
        std::uint16_t value;
        std::uint8_t bit;
        bool set;
    };
    const Case cases[] = {
        {0x8000, 15, true}, {0x8000, 16, false}, {0x0001, 0, true}, {0x0001, 32, true},
        {0xFFFF, 31, false}, {0x0008, 3, true}, {0xFFF7, 3, false}, {0x0001, 48, false},
    };
    // The bit index wraps at 32, so 32 acts as 0 and 35 as 3, while indexes 16 to 31 fall outside
    // the word, read as clear and give a zero mask.
    for (const Case& c : cases)
        EXPECT_EQ(IsBitSet(c.value, c.bit), c.set) << c.value << " " << int(c.bit);

    EXPECT_EQ(BitMask(3), 0x0008);
    EXPECT_EQ(BitMask(15), 0x8000);
    EXPECT_EQ(BitMask(16), 0);
    EXPECT_EQ(BitMask(35), 0x0008);

    const std::uint16_t words[] = {0x0001, 0x0002};
    // Bit n lies in word n / 16 at position n % 16, so 17 is bit 1 of the second word; negative
    // indexes and an empty span read as clear.
    EXPECT_TRUE(IsBitSetInWords(words, 0));
    EXPECT_FALSE(IsBitSetInWords(words, 16));
    EXPECT_TRUE(IsBitSetInWords(words, 17));
    EXPECT_FALSE(IsBitSetInWords(words, 32)); // beyond the words
    EXPECT_FALSE(IsBitSetInWords(words, -1));
    EXPECT_FALSE(IsBitSetInWords({}, 0));
}

TEST(PlatformTools, ListFiles)
{
    TempDir dir;
    const std::string root = dir.Path().string();
    for (const char* name : {"101.txt", "102.TXT", "notes.dat", ".hidden.txt"})
        std::ofstream(root + "/" + name) << "x";
    std::filesystem::create_directory(root + "/folder.txt");

    std::vector<std::string> list{"old"};
    // The list is cleared first, so "old" goes; names match the pattern without regard to case,
    // and the folder named like a text file is left out.
    ListFiles(root, "*.txt", list, faAnyFile & ~faHidden);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"101.txt", "102.TXT"}));

    ListFiles(root + "/", "*.txt", list);
    EXPECT_EQ(list.size(), 3u); // the hidden file too

    ListFiles(root, "*.*", list, 0);
    EXPECT_EQ(list.size(), 3u);

    ListFiles("", "*.txt", list);
    EXPECT_TRUE(list.empty());
    ListFiles(root + "/missing", "*", list);
    EXPECT_TRUE(list.empty());

    const bool abort = true;
    // An abort flag already set stops the walk after one entry at most.
    ListFiles(root, "*", list, faAnyFile, &abort);
    EXPECT_LE(list.size(), 1u);
}
