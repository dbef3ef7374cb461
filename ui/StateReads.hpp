#pragma once
// Which stateful views read whose state while a host laid them out, and whose state changed
// since, so that a change rebuilds only the views that read it.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorin::ui {

class StateReads {
  public:
    // Reads count only during a layout pass of the host.
    class Pass {
      public:
        explicit Pass(StateReads& reads) : reads(reads) { reads.passing = true; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() { reads.passing = false; }

      private:
        StateReads& reads;
    };

    // What the views below read while this lives is read by the stateful view named by its
    // state path; null reads: nothing is noted.
    class Reader {
      public:
        Reader(StateReads* reads, std::string reader);
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        ~Reader();

      private:
        StateReads* reads;
        std::string reader;
    };

    struct Changes {
        // Something other than state changed (or a read fell outside every stateful view):
        // the whole tree is built again.
        bool whole = false;
        // The state paths of the stateful views that read what changed.
        std::set<std::string, std::less<>> readers;
    };

    void noteRead(const std::string& owner);
    void noteChange(const std::string& owner) { changed.insert(owner); }
    void noteWhole() { whole = true; }
    // The changes since the last call.
    Changes take();
    // A pass over the whole tree notes every read again.
    void forget() { readersOf.clear(); }
    // Keeps the reads whose owner and reader both still exist.
    void keepOnly(const std::function<bool(const std::string&)>& exists);

  private:
    // Reads outside every stateful view.
    static inline const std::string wholeTree;

    bool passing = false;
    std::vector<const std::string*> readers;
    std::map<std::string, std::set<std::string>> readersOf;
    std::set<std::string> changed;
    bool whole = false;
};

} // namespace quorin::ui
