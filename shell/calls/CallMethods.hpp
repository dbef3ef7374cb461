#pragma once
// The page's call-recording methods: "callStart", "callPause", "callResume", "callStop" and
// "callCancel". Each needs the calling page's view and hands it to the recorder.
#include "shell/DesktopMethods.hpp"
#include "shell/calls/CallRecorder.hpp"

namespace quorin {

// The recorder must outlive the table's use.
void registerCallMethods(DesktopMethods& methods, CallRecorder& recorder);

} // namespace quorin
