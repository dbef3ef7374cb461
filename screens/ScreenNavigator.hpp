#pragma once
// How a screen asks its host to go somewhere, and where the card it came from stood. Main
// thread only; a screen without a host gets a navigator that does nothing.
#include "screens/ScreenRoute.hpp"

#include "engine/contract/Hasher.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quorin {

struct CardSource {
    enum class Kind { noteCard, noteRow, folderCard };
    struct Frame {
        double x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Frame&) const = default;
    };

    std::string id;
    Kind kind = Kind::noteCard;
    // In the window's coordinates.
    Frame frame;

    bool operator==(const CardSource&) const = default;
    // The id, the kind and the frame made standard (no negative width or height).
    void hashInto(contract::Hasher& hasher) const;
};

struct ScreenNavigator {
    std::function<void(const ScreenRoute&, const std::optional<CardSource>&)> open =
        [](const ScreenRoute&, const std::optional<CardSource>&) {};
    // Get a note ready before it is opened (a card is pressed).
    std::function<void(const std::string& noteId)> prepareNote = [](const std::string&) {};
};

// Where each card was last drawn, by id; entries are only replaced or forgotten one by one.
class CardFrames {
  public:
    static CardFrames& shared();

    void record(CardSource source);
    void forget(const std::string& id);
    std::optional<CardSource> source(const std::string& id) const;

  private:
    std::map<std::string, CardSource> frames;
};

} // namespace quorin
