#pragma once
// One line of a headless script: a command word and what follows it. Numbers are read strictly, so
// a typo is an error on its line rather than a silent zero.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FrameDriver.h"

namespace host {

// A command that cannot be carried out; the message becomes the reply's "error". A NUL byte from
// the script would end what() early, so it is kept as U+FFFD, as the reply shows any byte that is
// not UTF-8.
struct ScriptError : std::runtime_error {
    explicit ScriptError(const std::string& what);
};

struct ScriptLine {
    std::string command;
    // Everything after the command word, trimmed: a node name or a file name may hold spaces.
    std::string rest;
    // `rest` split at white space.
    std::vector<std::string> words;

    // Blank lines and lines starting with '#' carry no command.
    static bool isCommand(const std::string& line);
    static ScriptLine parse(const std::string& line);

    double number(size_t i) const;
    int64_t count(size_t i) const;
    // Seconds of zero or more whose frame count the driver can run.
    double duration(size_t i, const engine::FrameDriver& driver) const;
    // `rest`, which must not be empty.
    const std::string& text(const std::string& usage) const;
    // Throws unless there are between `min` and `max` words.
    void expectWords(size_t min, size_t max, const std::string& usage) const;
};

}  // namespace host
