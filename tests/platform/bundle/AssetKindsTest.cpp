/*
 * Checks how an asset's name picks its kind, and how raw PNG, WAV, Ogg and font bytes become
 * sprites, clips and fonts. The input is built in memory: testmedia makes whole files, and the
 * tests cut or patch them at known offsets to damage them. Refusal means a std::runtime_error, and
 * for sounds and fonts its text must also name the asset. Damaged Ogg data that can still play
 * takes a middle path: decoding succeeds and the loss goes to the log. Two tests also pack clips
 * and fonts with BundleWriter and load them back through AssetBundle.
 */
#include "platform/bundle/SoundClip.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestMedia.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/Font.h"
#include "platform/bundle/Sprite.h"
#include "support/LogCapture.h"

using namespace bundle;

namespace {

// The ending decides, whatever its case, so "a.PNG" is a sprite. An ending without a kind of its
// own, such as ".json", falls back to text, and so does "template", which has no dot before it.
// "BundleManifest" has no ending and is matched by the name itself.
TEST(AssetKindTest, KindFollowsTheName) {
    const struct {
        const char* name;
        AssetKind kind;
    } cases[] = {
        {"BundleManifest", AssetKind::Manifest},
        {"Panel.template", AssetKind::Template},
        {"a.PNG", AssetKind::Sprite},
        {"click.wav", AssetKind::SoundClip},
        {"bgm.ogg", AssetKind::SoundClip},
        {"Main.lua.bytes", AssetKind::Text},
        {"template", AssetKind::Text},
        {"x.json", AssetKind::Text},
        {"Title.ttf", AssetKind::Font},
        {"Body.OTF", AssetKind::Font},
    };
    for (const auto& c : cases) EXPECT_EQ(Asset::kindForName(c.name), c.kind) << c.name;
}

TEST(SpriteTest, DecodesPixelSizeAndColour) {
    // The colour's highest byte comes first in memory: 0x11223344 puts 0x11 at index 0 and 0x44 at
    // index 3 of a pixel. At four bytes a pixel, 7 x 3 pixels take 84 bytes.
    auto sprite = Sprite::decodePng("icon_gold.png", "atlas_main", testmedia::png(7, 3, 0x11223344u));
    EXPECT_EQ(sprite->width(), 7);
    EXPECT_EQ(sprite->height(), 3);
    EXPECT_EQ(sprite->textureName(), "atlas_main");
    // ASSERT ends the test on a wrong size, so the index reads below cannot run past the buffer.
    ASSERT_EQ(sprite->pixels().size(), 7u * 3u * 4u);
    EXPECT_EQ(sprite->pixels()[0], 0x11);
    EXPECT_EQ(sprite->pixels()[3], 0x44);
}

TEST(SpriteTest, RefusesBytesThatAreNoPng) {
    EXPECT_THROW(Sprite::decodePng("x.png", "b", "GIF89a...."), std::runtime_error);
    EXPECT_THROW(Sprite::decodePng("x.png", "b", ""), std::runtime_error);
}

TEST(SoundClipTest, WavGivesLengthChannelsAndFrequency) {
    // Samples are counted per channel, so the length is 11025 / 22050 = 0.5 s and the second
    // channel does not double it.
    auto clip = SoundClip::decode("click.wav", "sound_click", testmedia::wav(2, 22050, 11025));
    EXPECT_EQ(clip->encoding(), SoundClip::Encoding::Wav);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 11025);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.5);
}

TEST(SoundClipTest, OggGivesLengthChannelsAndFrequency) {
    auto clip = SoundClip::decode("bgm.ogg", "bgm_main", testmedia::ogg(1, 44100, 44100));
    EXPECT_EQ(clip->encoding(), SoundClip::Encoding::Vorbis);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    // The tolerance of 0.01 s allows about 441 samples at 44100 Hz, where the WAV test demands the
    // exact length.
    EXPECT_NEAR(clip->lengthSeconds(), 1.0, 0.01);
}

TEST(SoundClipTest, BrokenSoundsAreRefusedWithTheirName) {
    // The patches rely on the plain WAV layout: a 12-byte RIFF header, a 24-byte "fmt " chunk,
    // then the data chunk from byte 36. Cutting at 36 therefore leaves a file without a data
    // chunk. Bytes 20 and 22 are the low bytes of the format tag and the channel count; clearing
    // the low one is enough to make the count 0 because the clip is mono.
    const std::string wav = testmedia::wav(1, 8000, 100);
    std::string noData = wav.substr(0, 36);
    std::string badFormat = wav;
    badFormat[20] = 2;  // ADPCM
    std::string zeroChannels = wav;
    zeroChannels[22] = 0;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a.wav", ""},       {"a.wav", "RIFF"},      {"a.wav", noData}, {"a.wav", badFormat},
        {"a.wav", zeroChannels}, {"a.ogg", "OggS garbage"}, {"a.ogg", testmedia::ogg(1, 8000, 800).substr(0, 50)},
    };
    for (const auto& c : cases) {
        try {
            // A decode that returns runs on into ADD_FAILURE. An exception of another type is not
            // caught here, so it fails the test too.
            SoundClip::decode(c.name, "b", c.bytes);
            ADD_FAILURE() << "accepted " << c.name << " of " << c.bytes.size() << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
}

// A WAV whose "fmt " chunk says `format` (1 integer, 3 float) and `bits`, holding `data` as given.
std::string wavOf(int format, int bits, int channels, const std::string& data) {
    // Appends the low `bytes` bytes of v, lowest first, as RIFF numbers are stored: 8000 is
    // 0x1F40, so four bytes of it come out as 40 1F 00 00.
    const auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // Bytes in one frame, that is one sample for every channel: 2 channels of 16 bits give 4. The
    // byte rate below is this times the 8000 Hz sample rate.
    const auto block = static_cast<std::uint32_t>(channels * bits / 8);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes. What remains is 4 bytes of "WAVE", 24 of the
    // "fmt " chunk and 8 of the data chunk's header, 36 in all, plus the data.
    le(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, static_cast<std::uint32_t>(format), 2);
    le(out, static_cast<std::uint32_t>(channels), 2);
    le(out, 8000, 4);
    le(out, 8000 * block, 4);
    le(out, block, 2);
    le(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    le(out, static_cast<std::uint32_t>(data.size()), 4);
    return out + data;
}

// Copies the values in the machine's own byte order, which is the order WAV wants only on a
// little-endian machine.
template <class T>
std::string bytesOf(std::initializer_list<T> values) {
    std::string out;
    for (const T v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

// All formats scale to the 16-bit range. 8-bit samples are unsigned around 128, so 0xC0 is (192 -
// 128) * 256 = 16384. Wider integers keep their top 16 bits: 24-bit 0x400000 becomes 0x4000 =
// 16384, and 1 << 30 becomes 16384. Floats are multiplied by 32768, so -0.25 gives -8192, while
// 2.0 is out of range and is held at 32767.
TEST(SoundClipTest, SamplesOfEveryWavFormatDecodeTo16Bits) {
    // Byte strings that hold zeros are given with their length; built from the bare literal they
    // would end at the first zero byte.
    const struct {
        const char* what;
        std::string wav;
        std::vector<std::int16_t> samples;
    } cases[] = {
        {"8-bit", wavOf(1, 8, 1, std::string("\x80\xC0\x00", 3)), {0, 16384, -32768}},
        {"16-bit", wavOf(1, 16, 2, bytesOf<std::int16_t>({1, -2, 32767, -32768})), {1, -2, 32767, -32768}},
        {"24-bit", wavOf(1, 24, 1, std::string("\x00\x00\x40\x00\x00\xC0", 6)), {16384, -16384}},
        {"32-bit", wavOf(1, 32, 1, bytesOf<std::int32_t>({1 << 30, -(1 << 29)})), {16384, -8192}},
        {"float", wavOf(3, 32, 1, bytesOf<float>({0.5f, -0.25f, 2.0f})), {16384, -8192, 32767}},
        {"double", wavOf(3, 64, 1, bytesOf<double>({-1.0, 0.125})), {-32768, 4096}},
    };
    for (const auto& c : cases) {
        const auto clip = SoundClip::decode("s.wav", "b", c.wav);
        EXPECT_EQ(clip->decodeSamples(), c.samples) << c.what;
    }
}

TEST(SoundClipTest, OggSamplesDecodeToTheClipsLength) {
    const auto clip = SoundClip::decode("bgm.ogg", "b", testmedia::ogg(2, 22050, 5000));
    const auto samples = clip->decodeSamples();
    // decodeSamples returns one value per channel for each sample, hence 5000 * 2 values if the
    // whole clip decodes.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(clip->samples() * 2));
    EXPECT_NE(*std::max_element(samples.begin(), samples.end()), 0) << "the tone is there";
}

// Damaged Ogg files: what decodes is the clip, and a warning names the clip and what was lost; one
// that cannot play is refused with the reason.
TEST(SoundClipTest, DamagedOggDecodesWhatItCanAndSaysWhatWasLost) {
    // The first clip is one second of mono, 48000 samples; the other is twelve seconds of stereo,
    // 529200 samples per channel.
    const std::string second = testmedia::ogg(1, 48000, 48000);
    const std::string twelve = testmedia::ogg(2, 44100, 44100 * 12);
    std::string badHeader = twelve;
    badHeader[1000] ^= 0x55;  // inside the page of the comment and setup headers
    // Every Ogg page starts with "OggS". The inner search starts at 4 to skip the first page's own
    // mark and finds the second page; the outer one starts past that mark and finds the third.
    const std::size_t firstSound = twelve.find("OggS", twelve.find("OggS", 4) + 4);  // the page after the headers
    // The inserted text is 10 bytes long, the number the expected warning reports. No page is
    // touched, so the clip keeps its 529200 samples and loses 0.00 s.
    const std::string junkBetween = twelve.substr(0, firstSound) + "not a page" + twelve.substr(firstSound);
    // A samples value of -2 marks a clip that must be accepted but whose exact length is not
    // pinned. For the 99% cut, 47680 of 48000 samples are 0.993 s, which the warning shows as 0.99
    // s.
    const struct {
        const char* label;
        std::string ogg;
        std::int64_t samples;  // -1: refused
        const char* message;   // the warning or the error; empty: none
    } cases[] = {
        {"whole", second, 48000, ""},
        {"bytes after its end", second + "trailing junk", 48000, ""},
        {"cut to 99%", second.substr(0, second.size() * 99 / 100), 47680,
         "audio clip a.ogg is cut short: its stream stops without its end after 0.99 s (the whole packets of its "
         "broken last "
         "page kept); what followed is lost"},
        {"cut at a page's end", twelve.substr(0, twelve.size() - 630), -2,
         "audio clip a.ogg is cut short: its stream stops "
         "without its end after "},
        {"bytes that are no page between pages", junkBetween, 529200,
         "audio clip a.ogg is damaged: 10 of its bytes are no page; "
         "it plays 12.00 s of the 12.00 s its pages give, 0.00 s are lost"},
        {"its setup header damaged", badHeader, -1, "audio clip a.ogg cannot be read: its Vorbis headers are damaged"},
        {"a WAV named .ogg", testmedia::wav(1, 8000, 80), -1,
         "audio clip a.ogg cannot be read: it holds no Ogg page (not an Ogg file)"},
        {"cut inside its first page", second.substr(0, 40), -1,
         "audio clip a.ogg cannot be read: the file ends inside its Vorbis headers, after 40 bytes: there is nothing "
         "to play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case keeps one case's warnings from counting for the next.
        testsupport::LogCapture log;
        try {
            const auto clip = SoundClip::decode("a.ogg", "b", c.ogg);
            EXPECT_NE(c.samples, -1) << "accepted";
            if (c.samples >= 0) {
                EXPECT_EQ(clip->samples(), c.samples);
            }
            // The log is read only after both decode and decodeSamples have run, so a warning from
            // either step is seen.
            EXPECT_EQ(clip->decodeSamples().size(), static_cast<std::size_t>(clip->samples() * clip->channels()))
                << "it plays its length";
            // A warning only has to contain the expected text, so a row may give just its
            // beginning. A refusal is compared as a whole further down.
            if (*c.message) {
                EXPECT_TRUE(log.contains(c.message)) << (log.messages().empty() ? "" : log.messages().front());
            } else {
                // The streamed text is evaluated only when the check fails, and then there is a
                // first message. The check above can fail on an empty log, so it has to test for
                // that.
                EXPECT_TRUE(log.messages().empty()) << log.messages().front();
            }
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(c.samples, -1) << "refused: " << e.what();
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(SoundClipTest, ClipsLoadFromABundle) {
    testsupport::LogCapture log;
    BundleWriter writer("sounds");
    writer.add("click.wav", testmedia::wav(1, 16000, 1600));
    writer.add("bgm.ogg", testmedia::ogg(2, 22050, 22050));
    auto bundle = AssetBundle::loadFromMemory(writer.toBytes());
    // Assets are asked for without their ending, "click" for "click.wav". The length is 1600 /
    // 16000 = 0.1 s.
    auto click = bundle->loadAsset<SoundClip>("click");
    auto bgm = bundle->loadAsset<SoundClip>("bgm");
    ASSERT_NE(click, nullptr);
    ASSERT_NE(bgm, nullptr);
    EXPECT_DOUBLE_EQ(click->lengthSeconds(), 0.1);
    EXPECT_EQ(bgm->channels(), 2);
}

TEST(FontTest, KeepsTheBytesAndTheFamilyName) {
    const std::string bytes = testmedia::font("Demo Sans");
    auto font = Font::decode("title.ttf", "fonts", bytes);
    EXPECT_EQ(font->familyName(), "Demo Sans");
    EXPECT_EQ(font->data(), bytes);
    EXPECT_EQ(font->typeName(), "Font");
}

TEST(FontTest, WithoutANameTableTheAssetNameIsTheFamily) {
    // A font file starts with a 12-byte header followed by 16-byte table records, each opening
    // with its 4-byte tag. Renaming the tag at byte 12 hides the family name, and the asset's name
    // without its ending takes its place.
    std::string bytes = testmedia::font("X");
    bytes.replace(12, 4, "cmap");  // the one table is no longer the name table
    EXPECT_EQ(Font::decode("Body.otf", "fonts", bytes)->familyName(), "Body");
}

TEST(FontTest, BytesThatAreNoFontAreRefusedWithTheirName) {
    const std::string good = testmedia::font("Demo");
    // Within a table record the offset follows the 4-byte tag and the 4-byte checksum. It is
    // stored highest byte first, so 12 + 8 + 3 is its lowest byte.
    std::string tableOutside = good;
    tableOutside[12 + 8 + 3] = 100;  // the name table's offset now lies past the end
    // The header and one record need 12 + 16 = 28 bytes, so a cut at 20 ends inside the record.
    // Taking 3 bytes off the end instead leaves the directory whole but the name table shorter
    // than it states.
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another format", "GIF89a" + std::string(20, '\0')},
        {"directory cut short", good.substr(0, 20)},
        {"table outside the file", tableOutside},
        {"name table cut short", good.substr(0, good.size() - 3)},
    };
    for (const auto& c : cases) {
        try {
            Font::decode("broken.ttf", "b", c.bytes);
            ADD_FAILURE() << "accepted: " << c.why;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("broken.ttf"), std::string::npos) << c.why << ": " << e.what();
        }
    }
}

TEST(FontTest, FontsLoadFromABundleByTheirShortName) {
    BundleWriter writer("fonts");
    writer.add("title.ttf", testmedia::font("Demo Serif"));
    auto bundle = AssetBundle::loadFromMemory(writer.toBytes());
    auto font = bundle->loadAsset<Font>("title");
    // Ends the test on a failed load, since the checks below go through the pointer.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->familyName(), "Demo Serif");
    EXPECT_EQ(font->kind(), AssetKind::Font);
}

} // namespace
