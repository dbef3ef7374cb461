#pragma once
// Note actions over a real engine client whose engine answers from a table, on the manual loop:
// what the person was told (toasts and pulses, in order) and what the engine was sent.
#include "screens/NoteActions.hpp"

#include "tests/engine/FakeEngine.hpp"

#include <unicode/uloc.h>

#include <string>
#include <vector>

namespace quorin::testing {

inline JSONValue bulk(std::vector<std::string> done, std::int64_t skipped = 0, bool queued = false) {
    return JSONValue::from(contract::BulkResult{std::move(done), skipped, queued});
}
inline contract::NoteRow noteRow(std::string id, bool starred) {
    contract::NoteRow row{};
    row.id = std::move(id);
    row.starred = starred;
    return row;
}
inline contract::SpaceInfo spaceNamed(std::string id, std::string name) {
    contract::SpaceInfo space{};
    space.id = std::move(id);
    space.name = std::move(name);
    return space;
}
inline JSONValue ok() {
    return JSONValue::from(contract::OkResult{true});
}

class NoteActionsTest : public EngineClientTest {
  protected:
    NoteActionsTest() {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("en_US", &status);
        startReady();
        // Commands still out when the test ends fail as the client goes; the journal outlives them.
        ScreenFeedback feedback;
        feedback.toast = [journal = journal](ScreenToast toast) {
            journal->told.push_back(toast.message);
            journal->toasts.push_back(std::move(toast));
        };
        feedback.haptic = [journal = journal](ScreenHaptic haptic) {
            journal->told.push_back(hapticName(haptic));
            journal->haptics.push_back(haptic);
        };
        actions = NoteActions::make(client, feedback, "space_1", {loop, loop.clock()});
    }

    // A toast's Undo holds the model, as a window's toast list does until the toast goes.
    ~NoteActionsTest() override { journal->toasts.clear(); }

    static std::string hapticName(ScreenHaptic haptic) {
        switch (haptic) {
        case ScreenHaptic::selection:
            return "(selection)";
        case ScreenHaptic::success:
            return "(success)";
        case ScreenHaptic::warning:
            return "(warning)";
        case ScreenHaptic::error:
            return "(error)";
        case ScreenHaptic::impactLight:
            return "(impactLight)";
        }
        return "";
    }

    // Answers every command of the name with the value.
    void answer(const std::string& name, JSONValue value) {
        engine.answers[name] = [value](const JSONValue&) { return value; };
    }
    void refuse(const std::string& name, std::string message) {
        engine.answers[name] = [message](const JSONValue&) -> JSONValue {
            throw EngineFailure::engine({"refused", message, std::nullopt});
        };
    }
    // The commands sent since the client was ready: name and arguments.
    std::vector<std::pair<std::string, JSONValue>> commands() const {
        std::vector<std::pair<std::string, JSONValue>> sent;
        for (const auto& request : engine.sentOfKind("command"))
            sent.emplace_back(request["name"]->string().value_or(""), *request["args"]);
        return sent;
    }
    template <class T> std::shared_ptr<Outcome<T>> perform(Task<T> task) {
        auto outcome = run(std::move(task));
        settle();
        return outcome;
    }
    // Runs the last toast's action.
    void undoLast() {
        ASSERT_FALSE(toasts.empty());
        ASSERT_TRUE(toasts.back().action);
        toasts.back().action();
        settle();
    }
    std::map<std::string, bool> overrides() const { return actions->starOverrides().peek(); }
    std::set<std::string> hiddenIds() const { return actions->hidden().peek(); }

    struct Journal {
        std::vector<ScreenToast> toasts;
        std::vector<ScreenHaptic> haptics;
        // Toast messages and pulse names, in the order they came.
        std::vector<std::string> told;
    };
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::vector<ScreenToast>& toasts = journal->toasts;
    std::vector<ScreenHaptic>& haptics = journal->haptics;
    std::vector<std::string>& told = journal->told;
    std::shared_ptr<NoteActions> actions;
};

} // namespace quorin::testing
