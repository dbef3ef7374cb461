/*
 * Turns float PCM of varying rate and channel count into mono at one fixed rate with GStreamer's
 * audio converter. Input already in that form is copied without a converter. Otherwise one
 * converter is kept from call to call and replaced when the input format changes. Failures and
 * empty input both give an empty vector.
 */
#include "platform/MonoConverter.hpp"

#include "platform/Gstreamer.hpp"

#include <gst/audio/audio.h>

#include <algorithm>

namespace quorin {

struct MonoConverter::Converter {
    explicit Converter(GstAudioConverter* made) : handle(made) {}
    ~Converter() { gst_audio_converter_free(handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    GstAudioConverter* handle;
};

MonoConverter::MonoConverter() = default;
MonoConverter::~MonoConverter() = default;

std::size_t MonoConverter::capacityFor(std::size_t frames, int inputRate) {
    if (inputRate <= 0) return 0;
    // Multiplies before dividing, in 64 bits, to keep the fraction until the end. The 64 extra
    // frames cover rounding and samples the resampler held back: at equal rates, 480 frames give
    // 544.
    return static_cast<std::size_t>(static_cast<unsigned long long>(frames) * rate /
                                    static_cast<unsigned long long>(inputRate)) +
           64;
}

std::vector<float> MonoConverter::convert(const PcmBuffer& buffer) {
    const auto frames = buffer.frames();
    if (frames == 0 || buffer.rate <= 0) return {};
    if (buffer.rate == rate && buffer.channels == 1)
        return {buffer.samples.begin(), buffer.samples.begin() + static_cast<std::ptrdiff_t>(frames)};

    const std::pair format{buffer.rate, buffer.channels};
    // The converter carries resampling history from one buffer to the next, so it is kept while
    // the format stays the same.
    if (!converter || input != format) {
        // Dropped before the checks below, so a format that fails leaves no converter behind and
        // the next call tries again.
        converter.reset();
        input = format;
        // GstAudioInfo has room for 64 channel positions.
        if (!ensureGstreamer() || buffer.channels > 64) return {};
        GstAudioInfo in;
        GstAudioInfo out;
        gst_audio_info_set_format(&in, GST_AUDIO_FORMAT_F32, buffer.rate, buffer.channels, nullptr);
        gst_audio_info_set_format(&out, GST_AUDIO_FORMAT_F32, rate, 1, nullptr);
        // Channels without known positions are mixed alike.
        if (buffer.channels > 8) GST_AUDIO_INFO_FLAGS(&in) = GST_AUDIO_FLAG_UNPOSITIONED;
        auto* made = gst_audio_converter_new(GST_AUDIO_CONVERTER_FLAG_NONE, &in, &out, nullptr);
        if (!made) return {};
        converter = std::make_unique<Converter>(made);
    }

    const auto capacity = capacityFor(frames, buffer.rate);
    // The count depends on the history held in the converter, so it has to be asked for before
    // each conversion.
    const auto produced = std::min(capacity, gst_audio_converter_get_out_frames(converter->handle, frames));
    std::vector<float> out(produced);
    // Interleaved audio is a single plane, hence one pointer. The cast only suits the C signature:
    // without the flag that marks input as writable, the converter leaves the samples unchanged.
    gpointer in[] = {const_cast<float*>(buffer.samples.data())};
    gpointer outPlanes[] = {out.data()};
    if (!gst_audio_converter_samples(converter->handle, GST_AUDIO_CONVERTER_FLAG_NONE, in, frames, outPlanes,
                                     produced))
        return {};
    return out;
}

} // namespace quorin
