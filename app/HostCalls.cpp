// The host's call recording: the sound server's capture unless the options bring one, the
// AAC writer, and recordings in the user's private temporary folder.
#include "app/Host.hpp"
#include "platform/GstAudioCapture.hpp"
#include "platform/M4aEncoder.hpp"
#include "platform/PrivateTemp.hpp"
#include "shell/calls/CallMethods.hpp"

namespace quorin {

void Host::wireCalls(const HostOptions& options) {
    callRecorder = std::make_unique<CallRecorder>(CallRecorder::Parts{
        .loop = loop,
        .bodies = *bodies,
        .folder =
            [root = config.privateTempFolder()] {
                return files::PrivateTemp(root).useFolder(files::recordingsUse);
            },
        .capture = [given = options.audioCapture]() -> std::shared_ptr<AudioCapture> {
            if (given) return given;
            return std::make_shared<GstAudioCapture>();
        },
        .encoder = openM4aEncoder,
    });
    registerCallMethods(*desktopMethods, *callRecorder);
}

} // namespace quorin
