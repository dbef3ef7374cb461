#pragma once
// The recording's encoder: AAC at 64 kbit/s, mono, in an MPEG-4 audio file (".m4a").
#include "platform/Files.hpp"
#include "platform/RecordingFile.hpp"

#include <memory>

namespace quorin {

// Writes to `file`, which must be open for writing and seekable. Throws std::runtime_error when
// no AAC encoder is installed or the writer will not start.
std::unique_ptr<AudioEncoder> openM4aEncoder(files::Fd file, int sampleRate);

} // namespace quorin
