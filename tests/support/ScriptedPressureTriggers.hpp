#pragma once
// A pressure file the test drives: each trigger gets one end of a socket pair, whose urgent
// byte raises the priority readiness a pressure file raises when its trigger fires, and the
// file's text is what the test last wrote.
#include "platform/PsiMemoryPressure.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>

namespace quorin::testing {

class ScriptedPressureTriggers {
  public:
    ScriptedPressureTriggers() = default;
    ~ScriptedPressureTriggers() {
        for (const auto& [kind, ends] : pairs)
            ::close(ends.sender);
    }
    ScriptedPressureTriggers(const ScriptedPressureTriggers&) = delete;
    ScriptedPressureTriggers& operator=(const ScriptedPressureTriggers&) = delete;

    // The kinds listed here are refused with the error.
    std::map<std::string, int> refused;
    // The file's text; none: it cannot be read.
    std::optional<std::string> text = "some avg10=0.00 avg60=0.00 avg300=0.00 total=0\n"
                                      "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n";

    PsiMemoryPressure::Source source() {
        return {[this](const PsiTrigger& trigger) { return open(trigger); }, [this] { return text; }};
    }

    // Sets the stall totals the file shows, in microseconds.
    void totals(long some, long full) {
        text = "some avg10=1.00 avg60=1.00 avg300=1.00 total=" + std::to_string(some) +
               "\nfull avg10=1.00 avg60=1.00 avg300=1.00 total=" + std::to_string(full) + "\n";
    }

    int open(const PsiTrigger& trigger) {
        const std::string kind(trigger.kind);
        if (const auto found = refused.find(kind); found != refused.end()) {
            errno = found->second;
            return -1;
        }
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
        pairs[kind] = {ends[0], ends[1]};
        return ends[1];
    }

    // The trigger of the kind fires once.
    bool fire(const std::string& kind) {
        const char urgent = '!';
        return ::send(pairs.at(kind).sender, &urgent, 1, MSG_OOB) == 1;
    }
    // Takes the urgent byte away again, as reading the event does; called from the handler.
    void consume(const std::string& kind) {
        char urgent = 0;
        ::recv(pairs.at(kind).watched, &urgent, 1, MSG_OOB);
    }
    // The watched end is gone, as the pressure group of a removed cgroup goes.
    void hangUp(const std::string& kind) { ::shutdown(pairs.at(kind).sender, SHUT_RDWR); }
    bool isOpen(const std::string& kind) const {
        const auto found = pairs.find(kind);
        return found != pairs.end() && ::fcntl(found->second.watched, F_GETFD) != -1;
    }

  private:
    struct Ends {
        int sender;
        int watched;
    };
    std::map<std::string, Ends> pairs;
};

} // namespace quorin::testing
