// The AAC writer on real files, read back with GStreamer's discoverer.
#include "platform/M4aEncoder.hpp"

#include "platform/PrivateTemp.hpp"
#include "tests/support/TempFolder.hpp"

#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <stdexcept>
#include <vector>

using namespace quorin;

namespace {

std::vector<float> tone(std::size_t count, float amplitude) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * double(i) / 48000));
    return samples;
}

// A real file: two seconds of a tone, encoded to AAC in an .m4a that GStreamer's own reader
// takes for two seconds of mono audio at 48,000 samples per second.
TEST(M4aEncoder, WritesAnM4aTheDiscovererReadsBack) {
    quorin::testing::TempFolder temp;
    const auto path = temp.path / "tone.m4a";
    {
        RecordingFile file(openM4aEncoder(files::createPrivateFile(temp.path, "tone.m4a"), 48000), 48000);
        const auto samples = tone(96000, 0.5f);
        for (std::size_t start = 0; start < samples.size(); start += 4000)
            file.write(std::span(samples).subspan(start, 4000));
        EXPECT_EQ(file.frames(), 96000);
        ASSERT_TRUE(file.close());
    }
    ASSERT_GT(std::filesystem::file_size(path), 1000u);

    GError* error = nullptr;
    auto* discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    ASSERT_NE(discoverer, nullptr);
    auto* uri = gst_filename_to_uri(path.c_str(), nullptr);
    auto* info = gst_discoverer_discover_uri(discoverer, uri, &error);
    g_free(uri);
    ASSERT_NE(info, nullptr) << (error ? error->message : "");
    EXPECT_EQ(gst_discoverer_info_get_result(info), GST_DISCOVERER_OK);
    EXPECT_NEAR(static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND, 2.0, 0.05);
    auto* streams = gst_discoverer_info_get_audio_streams(info);
    ASSERT_NE(streams, nullptr);
    auto* audio = GST_DISCOVERER_AUDIO_INFO(streams->data);
    EXPECT_EQ(gst_discoverer_audio_info_get_channels(audio), 1u);
    EXPECT_EQ(gst_discoverer_audio_info_get_sample_rate(audio), 48000u);
    auto* caps = gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(audio));
    const std::string media = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    EXPECT_EQ(media, "audio/mpeg");
    gint version = 0;
    gst_structure_get_int(gst_caps_get_structure(caps, 0), "mpegversion", &version);
    EXPECT_EQ(version, 4);
    gst_caps_unref(caps);
    gst_discoverer_stream_info_list_free(streams);
    gst_discoverer_info_unref(info);
    g_object_unref(discoverer);
}

// A disk that is full: the writer says so, at a write or when the file is completed.
TEST(M4aEncoder, AFullDiskFailsTheWriter) {
    RecordingFile file(openM4aEncoder(files::Fd(::open("/dev/full", O_WRONLY | O_CLOEXEC)), 48000), 48000);
    const auto samples = tone(48000, 0.5f);
    bool failed = false;
    for (int round = 0; round < 20 && !failed; ++round) {
        try {
            file.write(samples);
        } catch (const std::runtime_error&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed || !file.close());
}

} // namespace
