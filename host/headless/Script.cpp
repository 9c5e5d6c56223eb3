/*
 * Splits a script line into a command word and its arguments, then turns single arguments into
 * checked values. Callers use isCommand to pass over lines with nothing to run, parse the others,
 * and check the word count with expectWords before reading words by index. Input that a reader
 * refuses is thrown as a ScriptError whose message quotes the word, names the command or gives the
 * usage.
 */
#include "host/headless/Script.h"

#include <cmath>
#include <sstream>
#include "engine/core/Numbers.h"

namespace host {

namespace {
const char* kSpace = " \t\r\n";

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(kSpace);
    if (a == std::string::npos)
        return {};
    // A character outside kSpace exists here, so the search from the end cannot fail.
    return s.substr(a, s.find_last_not_of(kSpace) - a + 1);
}
constexpr const char* kReplacement = "\xef\xbf\xbd";

std::string withoutNul(const std::string& s) {
    std::string out;
    for (char c : s)
        out += c == '\0' ? std::string(kReplacement) : std::string(1, c);
    return out;
}
}  // namespace

ScriptError::ScriptError(const std::string& what) : std::runtime_error(withoutNul(what)) {}

bool ScriptLine::isCommand(const std::string& line) {
    std::string t = trim(line);
    return !t.empty() && t[0] != '#';
}

ScriptLine ScriptLine::parse(const std::string& line) {
    ScriptLine out;
    std::string t = trim(line);
    // With no white space cut is npos, so substr takes the whole text and rest stays empty. "
    // wait 2 \r" gives command "wait" and rest "2".
    size_t cut = t.find_first_of(kSpace);
    out.command = t.substr(0, cut);
    if (cut != std::string::npos)
        out.rest = trim(t.substr(cut));
    std::istringstream words(out.rest);
    for (std::string w; words >> w;)
        out.words.push_back(w);
    return out;
}

double ScriptLine::number(size_t i) const {
    // A missing word makes at() throw std::out_of_range, not ScriptError.
    const std::string& w = words.at(i);
    double v = 0;
    // Infinity and NaN are refused even if parseWhole reads them.
    if (!engine::parseWhole(w, v) || !std::isfinite(v))
        throw ScriptError("'" + w + "' is not a number");
    return v;
}

int64_t ScriptLine::count(size_t i) const {
    const std::string& w = words.at(i);
    int64_t v = 0;
    if (!engine::parseWhole(w, v) || v < 0)
        throw ScriptError("'" + w + "' is not a count");
    return v;
}

double ScriptLine::duration(size_t i, const engine::FrameDriver& driver) const {
    // number() has checked the index, so words[i] below is in range.
    double s = number(i);
    if (s < 0)
        throw ScriptError(command + " wants seconds of zero or more");
    if (!driver.framesFor(s))
        throw ScriptError(command + " of " + words[i] +
                          " seconds is longer than the host can run (at most " +
                          std::to_string(engine::FrameDriver::kMaxFrames) + " frames)");
    return s;
}

const std::string& ScriptLine::text(const std::string& usage) const {
    if (rest.empty())
        throw ScriptError("usage: " + usage);
    return rest;
}

void ScriptLine::expectWords(size_t min, size_t max, const std::string& usage) const {
    if (words.size() < min || words.size() > max)
        throw ScriptError("usage: " + usage);
}

}  // namespace host
