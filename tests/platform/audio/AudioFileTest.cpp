/*
 * Checks reading and writing of audio files: AudioFileReader on WAV and encoded files, whole and
 * damaged, and AudioFileWriter with its queue for another thread. The pattern is to write a known
 * ramp or tone, open the file, read it with readAll() and compare. WAV must come back sample for
 * sample, while encoded files are judged by length, pitch and level. The reader hands out frames
 * in a client format, 44.1-kHz stereo unless setClientFormat() changes it, whatever the file
 * itself holds.
 */
#include "platform/audio/AudioTestSupport.h"

#include "devservice/content/AccompanimentWriter.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioFileWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

using namespace audio_test;
using platform::AudioFileReader;
using platform::AudioFileWriter;

namespace {

class AudioFileTest : public AudioTest {};

// Reads from the current position, so a reader used before needs a seek(0) first. Counts are in
// frames and the buffer in samples, hence the factors of clientChannels(). Zero or a negative
// count ends the loop, so an error looks like the end of the file here.
Frames readAll(AudioFileReader& reader, int64_t block = 1000) {
    Frames all;
    std::vector<int16_t> buffer(static_cast<size_t>(block * reader.clientChannels()));
    int64_t n;
    while ((n = reader.read(buffer.data(), block)) > 0)
        all.insert(all.end(), buffer.begin(), buffer.begin() + n * reader.clientChannels());
    return all;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are in the file when the
    // function returns.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AudioFileTest, wavReadsBackExactlyAndSeeksToTheFrame) {
    Frames frames = rampFrames(30000);
    writeWav(path("a.wav"), frames);
    std::string error;
    auto reader = AudioFileReader::open(path("a.wav"), error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->sampleRate(), 44100);
    EXPECT_EQ(reader->channels(), 2);
    EXPECT_EQ(reader->lengthFrames(), 30000);
    // 30,000 is no multiple of 777: after 38 full blocks the last read brings 474 frames. The
    // seeks below therefore start from a reader that has reached its end.
    EXPECT_EQ(readAll(*reader, 777), frames);
    // From 29,999 just one frame is left, which shows a short read. 29,000 comes after it so that
    // the reader also has to go back.
    for (int64_t at : {0, 1, 12345, 29999, 29000}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(reader->seek(at));
        std::vector<int16_t> got(200);
        int64_t n = reader->read(got.data(), 100);
        ASSERT_EQ(n, std::min<int64_t>(100, 30000 - at));
        // The second argument starts the ramp at that frame, so landing even one frame off would
        // show.
        Frames expected = rampFrames(n, at);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
    }
}

// A WAV of more than two channels plays its first two, read in pieces when
// its frames are wide: every frame of them, in order, across the pieces.
TEST_F(AudioFileTest, wavOfManyChannelsReadsItsFirstTwo) {
    struct Case {
        int channels;
        // With 1,024 channels a single frame takes 2,048 bytes, so 100 frames are already 204,800
        // bytes.
        int64_t frames;
    } cases[] = {{3, 12000}, {6, 7000}, {1024, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        // Each sample tells its frame and its channel apart.
        Frames wide(static_cast<size_t>(c.frames * c.channels));
        // Frame 1, channel 2 gets 3 + 14 = 17. The remainder of 32,000 keeps the values within 16
        // bits.
        for (int64_t i = 0; i < c.frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                wide[static_cast<size_t>(i * c.channels + ch)] =
                    static_cast<int16_t>((i * 3 + ch * 7) % 32000);
        writeWav(path("wide.wav"), wide, 44100, c.channels);
        std::string error;
        auto reader = AudioFileReader::open(path("wide.wav"), error);
        ASSERT_TRUE(reader) << error;
        EXPECT_EQ(reader->channels(), 2);
        Frames expected;
        for (int64_t i = 0; i < c.frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                expected.push_back(wide[static_cast<size_t>(i * c.channels + ch)]);
        // Blocks of 4,096 frames split the 12,000 and 7,000 frames over several reads, so a frame
        // lost or repeated at a seam would show.
        EXPECT_EQ(readAll(*reader, 4096), expected);
    }
}

TEST_F(AudioFileTest, clientFormatChangesChannelsAndRate) {
    // A mono 22,050-Hz tone read as stereo at 44,100 Hz: twice the frames, the same tone in both channels.
    writeWav(path("mono.wav"), toneFrames(22050, 500, 0.5, 22050, 1), 22050, 1);
    std::string error;
    auto reader = AudioFileReader::open(path("mono.wav"), error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->channels(), 1);
    EXPECT_EQ(reader->clientLengthFrames(), 44100);
    Frames out = readAll(*reader);
    // The converter may round the length by one frame.
    EXPECT_NEAR(static_cast<double>(frameCount(out)), 44100, 1);
    EXPECT_NEAR(dominantFrequency(out, 2, 44100), 500, 1);
    // Samples alternate left and right, so these are the two channels of frame 10,000.
    EXPECT_EQ(out[20000], out[20001]);
    // In the file's own rate and channel count nothing has to be converted, so the samples must
    // match exactly. The seek is needed because the first pass read to the end.
    reader->setClientFormat(22050, 1);
    reader->seek(0);
    EXPECT_EQ(readAll(*reader), toneFrames(22050, 500, 0.5, 22050, 1));
}

TEST_F(AudioFileTest, badFilesGiveAClearErrorOrTheFramesThatAreThere) {
    Frames frames = rampFrames(10000);
    writeWav(path("good.wav"), frames);
    std::string wav = readBytes(path("good.wav"));
    writeBytes(path("empty.wav"), "");
    // 44 bytes of header and 5,000 frames of 4 bytes. The header still promises all 10,000 frames.
    writeBytes(path("half.wav"), wav.substr(0, 44 + 5000 * 4));
    // The fixed seed gives the same noise in every run.
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    writeBytes(path("noise.mp3"), noise);
    writeBytes(path("text.m4a"), "this is not a movie, just some text\n");
    // A header that claims ten times the data the file holds.
    std::string lying = wav;
    uint32_t claimed = 100000 * 4;
    // Byte 40 is where the 44-byte WAV header keeps the size of its data. It now says 400,000
    // bytes, while 40,000 follow.
    std::memcpy(&lying[40], &claimed, 4);
    writeBytes(path("lying.wav"), lying);

    // False with 0 frames means that opening must fail with an error naming the file. The noise,
    // with −1, may be refused or opened: random bytes can look like MP3 frames, and then just the
    // reading is tried.
    struct Case {
        const char* name;
        bool opens;
        int64_t frames; // −1: any count, only no crash
    } cases[] = {
        {"missing.wav", false, 0},
        {"empty.wav", false, 0},
        {"half.wav", true, 5000},
        {"noise.mp3", false, -1},
        {"text.m4a", false, 0},
        {"lying.wav", true, 10000},
        {"http://127.0.0.1:9/x.mp3", false, 0},
        {"pipe:0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Names with a scheme are passed as they are: a reader of paths must not go to the network or a pipe.
        std::string name = c.name;
        auto reader = AudioFileReader::open(name.find(':') != std::string::npos ? name : path(name), error);
        if (!c.opens && c.frames == 0) {
            EXPECT_FALSE(reader);
            EXPECT_NE(error.find(c.name), std::string::npos) << error;
            continue;
        }
        if (!reader) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        Frames out = readAll(*reader);
        if (c.frames >= 0) {
            // The claimed length does not count, only what is there: 5,000 frames of the cut file
            // and 10,000 of the one that claims more. They must be the first frames of the
            // original.
            ASSERT_EQ(frameCount(out), c.frames);
            EXPECT_TRUE(std::equal(out.begin(), out.end(), frames.begin()));
        }
    }
}

TEST_F(AudioFileTest, asyncWriterReplacesTheFileAndKeepsEveryAppendedFrame) {
    // An older file with other content is already there, and nothing of it may remain.
    writeBytes(path("voice.wav"), std::string(100000, 'x'));
    std::string error;
    auto writer = AudioFileWriter::create(path("voice.wav"), error);
    ASSERT_TRUE(writer) << error;
    Frames frames = rampFrames(50000);
    // Appends come from another thread, in slices as the render thread gives them.
    std::thread render([&] {
        for (int64_t done = 0; done < 50000; done += 441) {
            // 50,000 frames make 113 slices of 441 and a last one of 167.
            int64_t n = std::min<int64_t>(441, 50000 - done);
            // The thread waits for room before each append, so the queue never overflows and no
            // frame may be counted as dropped.
            while (writer->asyncWritableFrames() < static_cast<size_t>(n))
                std::this_thread::yield();
            EXPECT_TRUE(writer->appendAsync(frames.data() + done * 2, static_cast<size_t>(n)));
        }
    });
    // The appending thread must be done before close(), which has to bring everything still queued
    // into the file.
    render.join();
    ASSERT_TRUE(writer->close());
    EXPECT_EQ(writer->droppedFrames(), 0u);
    // libsndfile wants this structure zeroed before a file is opened for reading. Using it
    // directly checks the header without AudioFileReader.
    SF_INFO info{};
    SNDFILE* file = sf_open(path("voice.wav").c_str(), SFM_READ, &info);
    ASSERT_TRUE(file);
    EXPECT_EQ(info.frames, 50000);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    sf_close(file);
    EXPECT_EQ(readWav(path("voice.wav")), frames);
}

TEST_F(AudioFileTest, asyncWriterCountsWhatDidNotFitAndNeverBlocks) {
    std::string error;
    AudioFileWriter::Options options;
    options.asyncCapacityFrames = 1000;
    auto writer = AudioFileWriter::create(path("small.wav"), error, options);
    ASSERT_TRUE(writer);
    Frames frames = rampFrames(1500);
    // The queue holds 1,000 frames, so 500 of the 1,500 are dropped and counted. False means that
    // something was lost, not that nothing was taken: the first 1,000 still reach the file.
    EXPECT_FALSE(writer->appendAsync(frames.data(), 1500));
    EXPECT_EQ(writer->droppedFrames(), 500u);
    ASSERT_TRUE(writer->close());
    EXPECT_EQ(frameCount(readWav(path("small.wav"))), 1000);
}

TEST_F(AudioFileTest, writerIntoAMissingFolderFailsClearly) {
    std::string error;
    // The writer does not create folders. It returns nothing, and the error names the file.
    EXPECT_FALSE(AudioFileWriter::create(path("no/such/folder/x.wav"), error));
    EXPECT_NE(error.find("x.wav"), std::string::npos);
}

} // namespace

namespace {

using content::AccompanimentWriter;

TEST_F(AudioFileTest, encodedFilesReadBackWithTheirLengthAndTone) {
    struct Case {
        const char* name;
        AccompanimentWriter::Format format;
        int rate, channels;
        // Five seconds at 44,100 Hz are 220,500 frames. MP3 and M4A files say how much the encoder
        // added, so it can be cut off exactly. The 48-kHz file has 240,000 frames, which convert
        // to 220,500 give or take one.
        int64_t minFrames, maxFrames; // read as 44.1-kHz stereo
    } cases[] = {
        {"tone.mp3", AccompanimentWriter::Format::Mp3, 44100, 2, 220500, 220500},
        {"tone.m4a", AccompanimentWriter::Format::M4a, 44100, 2, 220500, 220500},
        // ADTS carries no priming or length information: the encoder's 1,024 frames of delay stay.
        {"tone.aac", AccompanimentWriter::Format::Adts, 44100, 2, 220500, 220500 + 2048},
        {"mono48.mp3", AccompanimentWriter::Format::Mp3, 48000, 1, 220499, 220501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccompanimentWriter::Spec spec;
        spec.seconds = 5;
        spec.sampleRate = c.rate;
        spec.channels = c.channels;
        spec.frequency = 1000;
        spec.amplitude = 0.5;
        std::string error;
        ASSERT_TRUE(AccompanimentWriter::write(path(c.name), c.format, spec, error)) << error;
        auto reader = AudioFileReader::open(path(c.name), error);
        ASSERT_TRUE(reader) << error;
        EXPECT_EQ(reader->sampleRate(), c.rate);
        EXPECT_EQ(reader->channels(), c.channels);
        Frames out = readAll(*reader, 4096);
        EXPECT_GE(frameCount(out), c.minFrames);
        EXPECT_LE(frameCount(out), c.maxFrames);
        EXPECT_NEAR(dominantFrequency(out, 2, 44100, 4096, 200000), 1000, 1);
        // Half of full scale is about −9 dB. The mono file is held to the same level, so spreading
        // it over two channels must not make it quieter.
        EXPECT_NEAR(levelDb(out, 2, 4096, 200000), 20 * std::log10(0.5 / std::sqrt(2.0)), 1);
    }
}

TEST_F(AudioFileTest, encodedFilesSeekNearTheFrame) {
    AccompanimentWriter::Spec spec;
    spec.signal = AccompanimentWriter::Signal::Ramp;
    spec.seconds = 4;
    std::string error;
    ASSERT_TRUE(AccompanimentWriter::write(path("ramp.m4a"), AccompanimentWriter::Format::M4a, spec, error));
    auto reader = AudioFileReader::open(path("ramp.m4a"), error);
    ASSERT_TRUE(reader) << error;
    Frames expected = AccompanimentWriter::frames(spec);
    // None of these is a multiple of 1,024, the length of an AAC packet, so starting at the edge
    // of a packet would not do: the frames before the target have to be skipped.
    for (int64_t at : {44100, 100000, 150000}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(reader->seek(at));
        std::vector<int16_t> got(2);
        // One frame is two samples, left and right. The left one is compared, which is sample 2 ×
        // at of the expected ramp.
        ASSERT_EQ(reader->read(got.data(), 1), 1);
        // A lossy ramp: the sample is near the one at that frame.
        EXPECT_NEAR(got[0], expected[static_cast<size_t>(2 * at)], 400);
    }
}

TEST_F(AudioFileTest, cutEncodedFilesGiveWhatIsThere) {
    AccompanimentWriter::Spec spec;
    spec.seconds = 3;
    std::string error;
    for (auto [name, format] : {std::pair{"cut.mp3", AccompanimentWriter::Format::Mp3},
                                std::pair{"cut.m4a", AccompanimentWriter::Format::M4a},
                                std::pair{"cut.aac", AccompanimentWriter::Format::Adts}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(AccompanimentWriter::write(path(name), format, spec, error)) << error;
        std::string bytes = readBytes(path(name));
        writeBytes(path(name), bytes.substr(0, bytes.size() / 2));
        auto reader = AudioFileReader::open(path(name), error);
        // A cut file may be unreadable as a whole, as an MP4 is when its index lay in the lost
        // half. Then an error text is enough.
        if (!reader) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        Frames out = readAll(*reader);
        // However the cut falls, no more may come out than the whole song and the encoder's extra
        // frames: 132,300 + 2,048.
        EXPECT_LE(frameCount(out), 3 * 44100 + 2048);
    }
}

TEST_F(AudioFileTest, aStreamThatChangesChannelsAndRateMidwayReadsOnInTheFirstFormat) {
    // Two MP3 files one after the other, as a damaged or joined download
    // gives them: stereo at 44.1 kHz, then mono at 48 kHz with another tone.
    // The frames of the second go through a converter set up for them.
    std::string error;
    AccompanimentWriter::Spec first;
    first.seconds = 2;
    first.frequency = 500;
    AccompanimentWriter::Spec second = first;
    second.channels = 1;
    second.sampleRate = 48000;
    second.frequency = 2000;
    ASSERT_TRUE(
        AccompanimentWriter::write(path("first.mp3"), AccompanimentWriter::Format::Mp3, first, error));
    ASSERT_TRUE(
        AccompanimentWriter::write(path("second.mp3"), AccompanimentWriter::Format::Mp3, second, error));
    std::string joined = readBytes(path("first.mp3"));
    // Without the first file's length tag its length does not end the stream.
    size_t tag = std::min(joined.find("Info"), joined.find("Xing"));
    ASSERT_NE(tag, std::string::npos);
    // Four zero bytes replace four letters, so the length of the file and the place of every MP3
    // frame stay the same.
    joined.replace(tag, 4, 4, '\0');
    writeBytes(path("joined.mp3"), joined + readBytes(path("second.mp3")));
    auto reader = AudioFileReader::open(path("joined.mp3"), error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->sampleRate(), 44100);
    EXPECT_EQ(reader->channels(), 2);
    Frames out = readAll(*reader, 4096);
    // Both parts last two seconds, 176,400 frames together at 44.1 kHz. Up to 4,096 may be missing
    // around the join and the ends.
    EXPECT_GE(frameCount(out), 4 * 44100 - 4096);
    // The change falls near frame 88,200. The two ranges stop well before it and start well after
    // it, so each holds one tone.
    EXPECT_NEAR(dominantFrequency(out, 2, 44100, 8192, 80000), 500, 5);
    EXPECT_NEAR(dominantFrequency(out, 2, 44100, 100000, 170000), 2000, 5);
}

} // namespace
