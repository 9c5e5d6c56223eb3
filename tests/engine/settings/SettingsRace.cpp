// mc_settings_race: games saving at once into one data folder, watched by a reader.
//   mc_settings_race [--writers W] [--saves N] [--dir DIR]
// Each writer is its own process with its own store, saving N times, each save waited for, as
// fast as it can. The reader reads the settings file all the while, as a game starting then
// would, and counts the times it found it missing (after the first save), empty or torn (not a
// whole settings text). At the end the file must hold the last save of a writer that owned the
// folder. Prints the figures; exits 1 on any fault.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/SettingsFiles.h"
#include "engine/settings/SettingsStore.h"

namespace {

struct Options {
    int writers = 2;
    int saves = 300;
    std::string dir;
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: mc_settings_race [--writers W] [--saves N] [--dir DIR]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            usage();
        if (a == "--writers")
            o.writers = std::max(1, std::atoi(argv[++i]));
        else if (a == "--saves")
            o.saves = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir")
            o.dir = argv[++i];
        else
            usage();
    }
    return o;
}

std::string writerKey(int writer) {
    return "Writer" + std::to_string(writer);
}

// Exit status 0: it owned the folder; 3: another game did, so it saved nothing.
[[noreturn]] void write(const std::string& dir, int writer, int saves) {
    engine::LogBuffer::shared().setEcho(false);
    engine::SettingsStore store;
    store.open(dir);
    const bool owner = store.savesKept();
    for (int i = 1; i <= saves; ++i) {
        store.setInt(writerKey(writer), i);
        store.setBool("VoiceState", i % 2 == 0);
        store.drain();
    }
    for (const std::string& line : engine::LogBuffer::shared().drain())
        if (line.find("kept in memory only") != std::string::npos && owner) {
            std::fprintf(stderr, "writer %d: %s\n", writer, line.c_str());
            std::_Exit(1);
        }
    std::_Exit(owner ? 0 : 3);
}

struct Seen {
    long reads = 0, missing = 0, empty = 0, torn = 0;
};

void look(const std::string& file, Seen& seen) {
    using engine::settingsfiles::ReadResult;
    std::string text, why;
    ++seen.reads;
    switch (engine::settingsfiles::readFile(file, text, why)) {
        case ReadResult::Missing:
            ++seen.missing;
            return;
        case ReadResult::Bad:
            ++seen.torn;
            return;
        case ReadResult::Ok:
            break;
    }
    if (text.empty())
        ++seen.empty;
    else if (!engine::settingsfile::decode(text, why))
        ++seen.torn;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    std::filesystem::path dir = o.dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/mc-settings-race-XXXXXX";
        if (!mkdtemp(pattern))
            return 1;
        dir = pattern;
    }
    const std::string file = (dir / "settings").string();
    // A save is there before the writers start, so a missing file is a fault from the start.
    {
        engine::SettingsStore first(engine::SettingsStore::Writes::Inline);
        first.open(dir.string());
        first.setInt("Stage1State", 1);
    }

    std::vector<pid_t> children;
    for (int w = 0; w < o.writers; ++w) {
        pid_t pid = fork();
        if (pid == 0)
            write(dir.string(), w, o.saves);
        children.push_back(pid);
    }
    Seen seen;
    std::vector<int> owners;
    int failed = 0;
    for (size_t done = 0; done < children.size();) {
        look(file, seen);
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0)
            continue;
        ++done;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        const int writer = int(std::find(children.begin(), children.end(), pid) - children.begin());
        if (code == 0)
            owners.push_back(writer);
        else if (code != 3)
            ++failed;
    }

    std::string text, why;
    engine::settingsfiles::readFile(file, text, why);
    auto values = engine::settingsfile::decode(text, why);
    bool lastSaveKept = false;
    for (int w : owners)
        if (values && values->count(writerKey(w)) &&
            (*values)[writerKey(w)] == engine::SettingsStore::Value(o.saves))
            lastSaveKept = true;
    std::printf(
        "%d writers x %d saves, %zu owned the folder; reader: %ld reads, %ld missing, "
        "%ld empty, %ld torn; last save %s\n",
        o.writers, o.saves, owners.size(), seen.reads, seen.missing, seen.empty, seen.torn,
        lastSaveKept ? "kept" : "LOST");
    if (o.dir.empty())
        std::filesystem::remove_all(dir);
    const bool ok = failed == 0 && !owners.empty() && seen.missing == 0 && seen.empty == 0 &&
                    seen.torn == 0 && lastSaveKept;
    return ok ? 0 : 1;
}
