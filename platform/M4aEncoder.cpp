// The AAC writer: appsrc → audioconvert → AAC encoder → mp4mux → fdsink on the caller's file.
#include "platform/M4aEncoder.hpp"
#include "platform/Gstreamer.hpp"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quorin {
namespace {

constexpr int bitRate = 64000;
// How long completing the file may take before it counts as failed.
constexpr GstClockTime finishBound = 30 * GST_SECOND;

// FFmpeg's encoder where installed, else another AAC encoder GStreamer has.
GstElement* makeAacEncoder() {
    // Tried in order, and the first that can be created wins. With none installed the result is
    // null, which the constructor turns into an exception.
    for (const char* name : std::array{"avenc_aac", "fdkaacenc", "voaacenc"}) {
        if (auto* element = gst_element_factory_make(name, "encoder")) {
            g_object_set(element, "bitrate", bitRate, nullptr);
            return element;
        }
    }
    return nullptr;
}

// `message` must be an error message and stays owned by the caller; the returned text is a copy
// that outlives it.
std::string busError(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::string text = error ? error->message : "unknown";
    if (error) g_error_free(error);
    return text;
}

// The constructor starts the pipeline, write feeds it and finish completes the file. finish comes
// last: it frees the pipeline that `appsrc` points into, so neither write nor finish may follow
// it. Destroying the encoder without finish stops the pipeline without an end of stream, and the
// muxer does not get to complete the file.
class M4aEncoder final : public AudioEncoder {
  public:
    M4aEncoder(files::Fd fd, int sampleRate) : file(std::move(fd)), rate(sampleRate) {
        if (!ensureGstreamer()) throw std::runtime_error("GStreamer is not available");
        pipeline = gst_pipeline_new("recording");
        auto* source = gst_element_factory_make("appsrc", "source");
        auto* convert = gst_element_factory_make("audioconvert", "convert");
        auto* encoder = makeAacEncoder();
        auto* muxer = gst_element_factory_make("mp4mux", "muxer");
        auto* sink = gst_element_factory_make("fdsink", "sink");
        if (!source || !convert || !encoder || !muxer || !sink) {
            // No bin owns the elements yet, so those that were created must be released one by
            // one.
            for (auto* element : {source, convert, encoder, muxer, sink})
                if (element) gst_object_unref(element);
            gst_object_unref(pipeline);
            throw std::runtime_error("an element of the AAC writer is not installed");
        }
        // The pipeline takes over the elements here; from now on releasing it releases them too.
        gst_bin_add_many(GST_BIN(pipeline), source, convert, encoder, muxer, sink, nullptr);
        if (!gst_element_link_many(source, convert, encoder, muxer, sink, nullptr)) {
            gst_object_unref(pipeline);
            throw std::runtime_error("the AAC writer's elements do not fit together");
        }
        auto* caps =
            gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "rate", G_TYPE_INT, rate,
                                "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
        // Never blocks: a writer that failed downstream stops taking samples, and its error is
        // read at the next write. Encoding keeps far ahead of a call, so little waits here.
        g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "block", FALSE, "max-bytes",
                     static_cast<guint64>(0), nullptr);
        gst_caps_unref(caps);
        // fdsink writes to the descriptor but does not close it. `file` stays the owner and must
        // remain open until the pipeline has stopped, which holds because the destructor's body
        // runs before members are destroyed.
        g_object_set(sink, "fd", file.get(), nullptr);
        // Borrowed from the pipeline, unlike `bus`, which holds a reference of its own and is
        // released separately.
        appsrc = GST_APP_SRC(source);
        bus = gst_element_get_bus(pipeline);
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            // A constructor that throws gets no destructor call, so the pipeline has to be
            // released here.
            release();
            throw std::runtime_error("the AAC writer will not start");
        }
    }

    ~M4aEncoder() override { release(); }

    void write(std::span<const float> samples) override {
        if (samples.empty()) return;
        // Errors arise on the pipeline's own threads and arrive through the bus, so a failure
        // caused by earlier samples is thrown from this call.
        throwBusError();
        const auto bytes = samples.size() * sizeof(float);
        auto* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_fill(buffer, 0, samples.data(), bytes);
        // Times come from the running sample count, not from summed durations, so rounding does
        // not build up. At 44100 Hz, two buffers of 1024 samples start at 0 and 23219954 ns; the
        // second ends at 46439909 ns and so lasts 23219955 ns, leaving no gap.
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(written, GST_SECOND, static_cast<guint64>(rate));
        written += samples.size();
        GST_BUFFER_DURATION(buffer) =
            gst_util_uint64_scale(written, GST_SECOND, static_cast<guint64>(rate)) - GST_BUFFER_PTS(buffer);
        // The push takes ownership of the buffer even when it fails, so it must not be released
        // here.
        if (gst_app_src_push_buffer(appsrc, buffer) != GST_FLOW_OK)
            throw std::runtime_error("the AAC writer took no more samples");
    }

    void finish() override {
        // The end of stream queues behind the samples already pushed, so these are encoded first;
        // the muxer then completes the file, and the bus reports EOS after the sink has it too.
        gst_app_src_end_of_stream(appsrc);
        // Other messages are dropped while waiting. A null result means the time ran out.
        auto* message = gst_bus_timed_pop_filtered(
            bus, finishBound, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        const bool complete = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        const auto why = message && !complete ? busError(message) : std::string("it took too long");
        if (message) gst_message_unref(message);
        // Runs before the throw, so the pipeline is stopped on success and failure alike and the
        // destructor finds nothing left to do. The file itself stays open until the encoder is
        // destroyed.
        release();
        if (!complete) throw std::runtime_error("the recording could not be completed: " + why);
    }

  private:
    void throwBusError() {
        auto* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        if (!message) return;
        const auto why = busError(message);
        gst_message_unref(message);
        throw std::runtime_error("the AAC writer failed: " + why);
    }

    // Can be called repeatedly, since a null `pipeline` marks the work as done. The state must be
    // NULL before the last reference goes; reaching it stops the streaming threads, so nothing
    // writes to the descriptor afterwards.
    void release() {
        if (!pipeline) return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (bus) gst_object_unref(bus);
        gst_object_unref(pipeline);
        pipeline = nullptr;
        bus = nullptr;
    }

    files::Fd file;
    int rate;
    // Samples pushed so far, from which the buffer times are computed.
    guint64 written = 0;
    GstElement* pipeline = nullptr;
    GstAppSrc* appsrc = nullptr;
    GstBus* bus = nullptr;
};

} // namespace

std::unique_ptr<AudioEncoder> openM4aEncoder(files::Fd file, int sampleRate) {
    return std::make_unique<M4aEncoder>(std::move(file), sampleRate);
}

} // namespace quorin
