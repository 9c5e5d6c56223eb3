/*
 * Runs one script line on a headless host and checks the reply. runScriptLine() drops lines that
 * would take too long, renames output files, executes the line, parses the reply text back and
 * then empties the folder. The host is kept from line to line, so a line meets the state the
 * earlier ones left, until a quit makes the next call build a new one.
 */
#include "fuzz/ScriptRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "host/common/GameHooks.h"
#include "host/headless/HeadlessHost.h"

namespace fuzz {

namespace {

// Longer runs teach the fuzzer nothing new and only slow it down.
constexpr double kMaxSeconds = 2;
constexpr int64_t kMaxFrames = 120;

// The process works in a fresh folder, so every file a script writes lands in it.
const std::filesystem::path& sandbox() {
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/mc-fuzz-script-XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0)
            __builtin_trap();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

host::HeadlessHost& scriptHost() {
    static std::unique_ptr<host::HeadlessHost> h;
    if (!h || h->quitRequested()) {
        // The old host goes first, so two never share the data folder.
        h.reset();
        host::Options options;
        options.headless = true;
        options.size = {90, 120};
        options.dataDir = (sandbox() / "data").string();
        h = std::make_unique<host::HeadlessHost>(options, host::emptyGameHooks());
    }
    return *h;
}

bool tooLong(const host::ScriptLine& l) {
    auto over = [&](size_t i, double most) {
        double v = 0;
        // A word that is no number leaves v at 0, so the line is still passed to the host. The
        // limit itself is allowed: 120 frames run, 121 do not.
        try {
            v = l.number(i);
        } catch (const host::ScriptError&) {
        }
        return v > most;
    };
    if (l.command == "frames")
        return !l.words.empty() && over(0, double(kMaxFrames));
    if (l.command == "wait")
        return !l.words.empty() && over(0, kMaxSeconds);
    if (l.command == "drag")
        return l.words.size() == 5 && over(4, kMaxSeconds);
    return false;
}

// A file name stays in the sandbox: its bytes are kept, its slashes are not.
std::string sandboxed(const std::string& line, const host::ScriptLine& l) {
    if (l.command != "dump" && l.command != "shot")
        return line;
    std::string out = l.command + " ";
    for (char c : l.rest)
        out += c == '/' ? '_' : c;
    return out;
}

void clearSandbox() {
    std::error_code ec;
    // The data folder stays, because the host that uses it lives on to the next line.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox(), ec))
        if (entry.path().filename() != "data")
            std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

void runScriptLine(const std::string& line, int lineNumber) {
    const host::ScriptLine l = host::ScriptLine::parse(line);
    if (tooLong(l))
        return;
    nlohmann::json reply = scriptHost().execute(sandboxed(line, l), lineNumber);
    if (!reply.is_null()) {
        const std::string text = host::HeadlessHost::replyText(reply);
        // With exceptions off, bad JSON comes back as a discarded value, which the check below
        // turns into a trap.
        auto again = nlohmann::json::parse(text, nullptr, false);
        if (again.is_discarded() || !again.contains("ok") || text.find('\n') != std::string::npos)
            __builtin_trap();
    }
    clearSandbox();
}

}  // namespace fuzz
