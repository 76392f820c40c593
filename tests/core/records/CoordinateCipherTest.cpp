/*
 * Pins down the coordinate cipher. It checks how a key text folds into an eight-byte DES key, the
 * hex format and length of the ciphertext, and round trips under each of the four column keys. It
 * also checks how decryption treats text that is not hex, lower-case hex, and a partial last
 * block.
 */
#include "records/CoordinateCipher.h"

#include <gtest/gtest.h>

#include <regex>

using namespace veltora::records;

TEST(CoordinateCipher, KeyBytesStartAtOneAndWrap)
{
    // Character i of the text is added into key byte (i + 1) mod 8. A four-character text
    // therefore fills bytes 1 to 4 and leaves byte 0 and bytes 5 to 7 zero.
    EXPECT_EQ(DesKeyFromText("QMTX"), (DesKey{0x00, 0x51, 0x4D, 0x54, 0x58, 0x00, 0x00, 0x00}));
    // The eighth character 'H' lands in byte 0. The ninth character 'I' wraps to byte 1, where it
    // is added to 'A'.
    EXPECT_EQ(DesKeyFromText("ABCDEFGHI"), (DesKey{'H', 'A' + 'I', 'B', 'C', 'D', 'E', 'F', 'G'}));
    // Seventeen 'z' (0x7A): byte 1 gets three of them, modulo 256.
    EXPECT_EQ(DesKeyFromText(std::string(17, 'z'))[1], 0x6E);
    EXPECT_EQ(DesKeyFromText(""), DesKey{});
}

TEST(CoordinateCipher, KnownAnswerOfStandardDes)
{
    EXPECT_EQ(EncryptToHex("12345678", kWarehouseLongitudeKey), "E3EFCAF13A87E91A");
    EXPECT_EQ(DecryptFromHex("E3EFCAF13A87E91A", kWarehouseLongitudeKey), "12345678");
}

TEST(CoordinateCipher, LengthIsWholeBlocksAndAtLeastOne)
{
    // The output uses only upper-case hex digits.
    const std::regex upperHex("[0-9A-F]*");
    struct Case {
        std::string plain;
        std::size_t digits;
    };
    // Plain text is zero-filled to whole 8-byte blocks, and each block gives 16 hex digits.
    // Exactly 8 bytes stay one block, 10 bytes need two blocks (32 digits), 17 bytes need three
    // (48 digits), and even empty text yields one block.
    for (const Case& c : {Case{"", 16}, Case{"1", 16}, Case{"12345678", 16}, Case{"116.1234", 16},
                          Case{"116.123456", 32}, Case{"123456789", 32}, Case{std::string(17, '1'), 48}}) {
        auto hex = EncryptToHex(c.plain, kTankLatitudeKey);
        EXPECT_EQ(hex.size(), c.digits) << c.plain;
        EXPECT_TRUE(std::regex_match(hex, upperHex)) << hex;
    }
}

TEST(CoordinateCipher, RoundTripsWithEachColumnKey)
{
    // The exact text comes back for every key, including empty and multibyte text, so the zero
    // fill added on encryption is dropped on decryption.
    for (auto key : {kWarehouseLongitudeKey, kWarehouseLatitudeKey, kTankLongitudeKey, kTankLatitudeKey})
        for (std::string plain : {"", "116.123456", "-33.5", "12345678", "39.904200", "坐标 1"})
            EXPECT_EQ(DecryptFromHex(EncryptToHex(plain, key), key), plain) << key << " " << plain;
}

TEST(CoordinateCipher, TheFourKeysDiffer)
{
    const std::string_view keys[] = {kWarehouseLongitudeKey, kWarehouseLatitudeKey, kTankLongitudeKey,
                                     kTankLatitudeKey};
    for (auto a : keys) {
        for (auto b : keys) {
            if (a != b) {
                // Text encrypted with one column key must not decrypt to the same plain text under
                // any other key.
                EXPECT_NE(DecryptFromHex(EncryptToHex("116.123456", a), b), "116.123456") << a << " vs " << b;
            }
        }
    }
}

TEST(CoordinateCipher, TextThatIsNotHexComesBackUnchanged)
{
    // Any text that is not hex, including empty text, a non-hex letter, a trailing space or a
    // sign, is returned unchanged rather than deciphered.
    for (std::string text : {"", "116.5", "12G4", "E3EFCAF13A87E91 ", "-1"})
        EXPECT_EQ(DecryptFromHex(text, kWarehouseLatitudeKey), text);
}

TEST(CoordinateCipher, LowerCaseHexIsDeciphered)
{
    // Lower-case hex is accepted on input, although encryption only emits upper case.
    EXPECT_EQ(DecryptFromHex("e3efcaf13a87e91a", kWarehouseLongitudeKey), "12345678");
}

TEST(CoordinateCipher, PartialLastBlockIsZeroFilled)
{
    const std::string block = "E3EFCAF13A87E91A";
    // A full extra block of zeros gives the reference result. The tails "00", "0" and the short
    // "E3EF" must match that result, so a partial last block is filled with zeros up to 16 digits.
    const std::string filled = DecryptFromHex(block + "0000000000000000", kWarehouseLongitudeKey);
    ASSERT_TRUE(filled.starts_with("12345678"));
    EXPECT_EQ(DecryptFromHex(block + "00", kWarehouseLongitudeKey), filled);
    EXPECT_EQ(DecryptFromHex(block + "0", kWarehouseLongitudeKey), filled);
    EXPECT_EQ(DecryptFromHex("E3EF", kWarehouseLongitudeKey), DecryptFromHex("E3EF000000000000", kWarehouseLongitudeKey));
}
