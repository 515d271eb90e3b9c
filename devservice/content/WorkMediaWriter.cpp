/*
 * Writes sample media to disk: a tone through AccompanimentWriter, and a movie muxed here with
 * FFmpeg's libraries. The movie's order is fixed: both encoders open, then the file, then the
 * header, then pictures and sound in step, then both encoders are emptied before the trailer.
 * MovieParts is passed between the sound helpers and carries the muxer, the AAC encoder and the
 * one frame and packet they reuse.
 */
#include "devservice/content/WorkMediaWriter.h"

#include "devservice/content/AccompanimentWriter.h"
#include "platform/audio/FfmpegLog.h"
#include "platform/media/H264StreamEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace content {

namespace {

constexpr int kSampleRate = 44100;
constexpr double kMovieToneHz = 523.25;

// Owns what a movie being written holds, whatever way the writing ends.
struct MovieParts {
    AVFormatContext* format = nullptr;
    AVCodecContext* sound = nullptr;
    // Belongs to the format context and is freed with it, so the destructor leaves it alone.
    AVStream* soundStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Runs on early returns too, when some parts are still null; FFmpeg's free functions accept
    // that. The file is closed before the format context is freed, because the context holds the
    // pointer to it.
    ~MovieParts() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&sound);
        if (format && !(format->oformat->flags & AVFMT_NOFILE))
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

bool openSound(MovieParts& movie, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return fail(error, "no AAC encoder");
    movie.soundStream = avformat_new_stream(movie.format, nullptr);
    movie.sound = avcodec_alloc_context3(codec);
    movie.sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    movie.sound->sample_rate = kSampleRate;
    av_channel_layout_default(&movie.sound->ch_layout, 2);
    movie.sound->bit_rate = 96000;
    movie.sound->time_base = AVRational{1, kSampleRate};
    // MP4 keeps the codec's setup in the file header and not in the stream, and the encoder must
    // be told so before it is opened.
    if (movie.format->oformat->flags & AVFMT_GLOBALHEADER)
        movie.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(movie.sound, codec, nullptr) < 0)
        return fail(error, "the AAC encoder does not open");
    // Copied only after the encoder is open, since opening fills in the setup data the muxer
    // needs.
    avcodec_parameters_from_context(movie.soundStream->codecpar, movie.sound);
    movie.soundStream->time_base = movie.sound->time_base;
    movie.frame = av_frame_alloc();
    movie.packet = av_packet_alloc();
    // The encoder sets its frame size on opening (1024 samples per channel for AAC), and the
    // buffer allocated below takes its size and layout from these three fields.
    movie.frame->nb_samples = movie.sound->frame_size;
    movie.frame->format = movie.sound->sample_fmt;
    av_channel_layout_copy(&movie.frame->ch_layout, &movie.sound->ch_layout);
    return av_frame_get_buffer(movie.frame, 0) >= 0 || fail(error, "no sound frame");
}

// Moves finished packets from the encoder to the muxer until the encoder has none ready, which
// happens after most sends or at the end of a flush. One frame sent may give no packet at once.
bool drainSound(MovieParts& movie) {
    while (avcodec_receive_packet(movie.sound, movie.packet) == 0) {
        // Writing the header may change the stream's time base, so the encoder's timestamps are
        // converted here and not assumed to match.
        av_packet_rescale_ts(movie.packet, movie.sound->time_base, movie.soundStream->time_base);
        movie.packet->stream_index = movie.soundStream->index;
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        if (av_interleaved_write_frame(movie.format, movie.packet) < 0)
            return false;
    }
    return true;
}

// The tone's samples from `start` on, one encoder frame.
bool encodeSound(MovieParts& movie, int64_t start) {
    // The encoder may still hold the buffer of the frame sent before; this gives the frame a
    // buffer of its own before it is overwritten.
    av_frame_make_writable(movie.frame);
    for (int ch = 0; ch < 2; ++ch) {
        auto* plane = reinterpret_cast<float*>(movie.frame->data[ch]);
        for (int i = 0; i < movie.frame->nb_samples; ++i)
            plane[i] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * kMovieToneHz *
                                                          static_cast<double>(start + i) / kSampleRate));
    }
    // The encoder's time base is one sample, so the sample index is the timestamp.
    movie.frame->pts = start;
    return avcodec_send_frame(movie.sound, movie.frame) >= 0 && drainSound(movie);
}

platform::VideoFrame pictureAt(int second) {
    platform::VideoFrame picture(WorkMediaWriter::kMovieWidth, WorkMediaWriter::kMovieHeight);
    auto colour = WorkMediaWriter::colourAtSecond(second);
    for (size_t i = 0; i < picture.bgra.size(); i += 4) {
        picture.bgra[i] = colour.blue;
        picture.bgra[i + 1] = colour.green;
        picture.bgra[i + 2] = colour.red;
        picture.bgra[i + 3] = 255;
    }
    return picture;
}

} // namespace

WorkMediaWriter::Colour WorkMediaWriter::colourAtSecond(int second) {
    // Far apart in every channel, so that compression never blurs one into another.
    static const Colour palette[] = {{230, 30, 30},  {30, 200, 40},  {40, 60, 230},   {240, 220, 30},
                                     {30, 210, 220}, {220, 40, 210}, {250, 250, 250}, {20, 20, 20}};
    // The colours repeat after eight seconds: second 9 shows entry 1 again.
    return palette[static_cast<size_t>(second) % std::size(palette)];
}

bool WorkMediaWriter::writeTune(const std::string& path, double seconds, double frequency,
                                std::string& error) {
    AccompanimentWriter::Spec tone;
    tone.seconds = seconds;
    tone.frequency = frequency;
    return AccompanimentWriter::write(path, AccompanimentWriter::Format::M4a, tone, error);
}

bool WorkMediaWriter::writeMovie(const std::string& path, int seconds, std::string& error) {
    platform::FfmpegLog::install();
    MovieParts movie;
    if (avformat_alloc_output_context2(&movie.format, nullptr, "mp4", path.c_str()) < 0 || !movie.format)
        return fail(error, "no MP4 muxer");
    platform::H264StreamEncoder pictures;
    if (!pictures.open(movie.format, kMovieWidth, kMovieHeight, error) || !openSound(movie, error))
        return false;
    // Opened after both encoders, so that a missing encoder does not leave an empty file behind.
    if (avio_open(&movie.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return fail(error, "cannot write " + path);
    // The index first: a player reading the movie as it downloads knows its length at once.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    // Takes the options it knows out of the dictionary; whatever is left is freed below, also when
    // the header fails.
    int written = avformat_write_header(movie.format, &options);
    av_dict_free(&options);
    if (written < 0)
        return fail(error, "the movie header cannot be written");
    const int64_t frames = int64_t(seconds) * platform::H264StreamEncoder::kFramesPerSecond;
    const int64_t samples = int64_t(seconds) * kSampleRate;
    int64_t soundAt = 0;
    for (int64_t n = 0; n < frames; ++n) {
        int second = static_cast<int>(n / platform::H264StreamEncoder::kFramesPerSecond);
        if (!pictures.encode(pictureAt(second), n, error))
            return false;
        // The samples that should be in by the end of picture n, so sound and pictures stay close
        // together in the file. At 25 pictures a second, picture 0 would call for 1764 samples,
        // which takes two frames of 1024.
        const int64_t soundDue = (n + 1) * kSampleRate / platform::H264StreamEncoder::kFramesPerSecond;
        // Only whole frames are sent, so the sound can outlast the pictures a little: one second
        // needs 44 frames of 1024, or 45056 samples, 956 more than 44100.
        for (; soundAt < soundDue && soundAt < samples; soundAt += movie.frame->nb_samples)
            if (!encodeSound(movie, soundAt))
                return fail(error, "the sound cannot be encoded");
    }
    if (!pictures.flush(error))
        return false;
    // A null frame tells the encoder that no more sound comes; without it the last packets would
    // stay inside.
    avcodec_send_frame(movie.sound, nullptr);
    if (!drainSound(movie) || av_write_trailer(movie.format) < 0)
        return fail(error, "the movie cannot be finished");
    return true;
}

} // namespace content
