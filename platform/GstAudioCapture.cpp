/*
 * Captures two sound streams, the default source and the default monitor, each through its own
 * GStreamer pipeline, and hands float samples to one receiver. start() looks at the devices,
 * stores the receiver and brings the microphone up before the system sound; a failure takes
 * everything down again and throws. Samples and stop messages arrive on GStreamer's threads, so
 * the receiver is reached only under the mutex.
 */
#include "platform/GstAudioCapture.hpp"

#include "platform/Gstreamer.hpp"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace quorin {
namespace {

// How long a stream may take to start.
constexpr GstClockTime startBound = 5 * GST_SECOND;
constexpr const char* monitorDevice = "@DEFAULT_MONITOR@";

struct Devices {
    bool microphone = false;
    bool monitor = false;
};

// What the sound server offers: monitors are sources of the "monitor" class.
Devices audioSources() {
    Devices found;
    auto* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    // A monitor that will not start yields no devices, which start() reports as a missing
    // microphone.
    if (!gst_device_monitor_start(monitor)) {
        gst_object_unref(monitor);
        return found;
    }
    auto* devices = gst_device_monitor_get_devices(monitor);
    for (auto* item = devices; item; item = item->next) {
        auto* device = GST_DEVICE(item->data);
        auto* properties = gst_device_get_properties(device);
        const char* kind = properties ? gst_structure_get_string(properties, "device.class") : nullptr;
        // The string belongs to the structure, so it is compared before the structure is freed. A
        // source without a class counts as a microphone.
        if (kind && std::strcmp(kind, "monitor") == 0)
            found.monitor = true;
        else
            found.microphone = true;
        if (properties) gst_structure_free(properties);
    }
    g_list_free_full(devices, gst_object_unref);
    gst_device_monitor_stop(monitor);
    gst_object_unref(monitor);
    return found;
}

} // namespace

// Holds what the callbacks touch. The taps and the bus handler keep raw pointers to it, so it must
// stay at one address until both pipelines have ended.
struct GstAudioCapture::Streams {
    std::mutex mutex;
    Receiver receiver;
    GstElement* microphone = nullptr;
    GstElement* system = nullptr;
    bool reportedStop = false;

    struct Tap {
        Streams* streams;
        AudioSource source;
    };
    Tap microphoneTap{this, AudioSource::microphone};
    Tap systemTap{this, AudioSource::system};

    void deliver(AudioSource source, PcmBuffer buffer) {
        const std::lock_guard lock(mutex);
        // Called under the lock, so once stop() has emptied the receiver no call is running or can
        // follow. The receiver must not call stop() from here: the mutex is not recursive.
        if (receiver.audio) receiver.audio(source, std::move(buffer));
    }
    void stoppedByItself() {
        const std::lock_guard lock(mutex);
        // Both pipelines can fail; the flag lets only the first message since start() through.
        if (std::exchange(reportedStop, true) || !receiver.stopped) return;
        receiver.stopped();
    }

    static GstFlowReturn newSample(GstAppSink* sink, gpointer data) {
        const auto* tap = static_cast<Tap*>(data);
        auto* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        GstAudioInfo info;
        auto* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_audio_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The pipeline fixes the sample format and layout but not the rate or channels, so
            // those come from each sample's caps.
            PcmBuffer pcm{GST_AUDIO_INFO_RATE(&info), GST_AUDIO_INFO_CHANNELS(&info), {}};
            const auto* samples = reinterpret_cast<const float*>(map.data);
            // Copied because the mapped memory goes back with the sample. The count covers all
            // channels: 4096 bytes make 1024 floats, or 512 frames in stereo.
            pcm.samples.assign(samples, samples + map.size / sizeof(float));
            gst_buffer_unmap(buffer, &map);
            tap->streams->deliver(tap->source, std::move(pcm));
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer data) {
        const auto type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_EOS)
            static_cast<Streams*>(data)->stoppedByItself();
        // A handler that drops a message has to release it itself.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    // pulsesrc → audioconvert → 32-bit float → appsink; none when an element is missing.
    GstElement* makeStream(Tap& tap, const char* device) {
        auto* pipeline = gst_parse_launch("pulsesrc name=source ! audioconvert ! "
                                          "audio/x-raw,format=F32LE,layout=interleaved ! "
                                          "appsink name=sink sync=false",
                                          nullptr);
        if (!pipeline) return nullptr;
        if (device) {
            auto* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
            g_object_set(source, "device", device, nullptr);
            gst_object_unref(source);
        }
        auto* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = newSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &tap, nullptr);
        gst_object_unref(sink);
        return pipeline;
    }

    // Playing within the bound; a failure leaves the stream stopped.
    bool play(GstElement* pipeline) {
        auto* bus = gst_element_get_bus(pipeline);
        bool started =
            gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE &&
            gst_element_get_state(pipeline, nullptr, nullptr, startBound) != GST_STATE_CHANGE_FAILURE;
        // Errors raised during the start are taken from the queue here, so they end in an
        // exception from start() and not in the stopped callback.
        if (auto* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            gst_message_unref(error);
            started = false;
        }
        if (started) gst_bus_set_sync_handler(bus, busMessage, this, nullptr);
        gst_object_unref(bus);
        if (!started) gst_element_set_state(pipeline, GST_STATE_NULL);
        return started;
    }

    // Going to NULL stops the streaming threads before the reference is dropped. The pointer is
    // cleared, so a second call does nothing.
    static void end(GstElement*& pipeline) {
        if (!pipeline) return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }
};

GstAudioCapture::GstAudioCapture() : streams(std::make_unique<Streams>()) {}

GstAudioCapture::~GstAudioCapture() {
    stop();
}

void GstAudioCapture::start(Receiver receiver) {
    stop();
    if (!ensureGstreamer()) throw CaptureError(CaptureFailure::noMicrophone);
    const auto devices = audioSources();
    if (!devices.microphone) throw CaptureError(CaptureFailure::noMicrophone);
    {
        const std::lock_guard lock(streams->mutex);
        // Set before a pipeline plays, since samples can arrive while start() is still running.
        streams->receiver = std::move(receiver);
        streams->reportedStop = false;
    }
    streams->microphone = streams->makeStream(streams->microphoneTap, nullptr);
    if (!streams->microphone || !streams->play(streams->microphone)) {
        stop();
        throw CaptureError(CaptureFailure::microphoneBusy);
    }
    // Checked after the microphone is running, so a microphone failure is the one reported when
    // both are wrong.
    if (!devices.monitor) {
        stop();
        throw CaptureError(CaptureFailure::noSystemAudio);
    }
    streams->system = streams->makeStream(streams->systemTap, monitorDevice);
    if (!streams->system || !streams->play(streams->system)) {
        stop();
        throw CaptureError(CaptureFailure::systemAudioFailed);
    }
}

void GstAudioCapture::stop() {
    {
        // The lock is released before the pipelines end: ending one waits for its streaming
        // thread, which may itself be waiting in deliver() for this mutex.
        const std::lock_guard lock(streams->mutex);
        streams->receiver = {};
    }
    Streams::end(streams->microphone);
    Streams::end(streams->system);
}

} // namespace quorin
