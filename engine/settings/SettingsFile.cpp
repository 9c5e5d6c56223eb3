/*
 * Converts the settings map to its text form and back. encode() appends a hash of everything
 * before the end line; decode() checks the header, the end line and that hash before it parses an
 * entry, and a single bad entry rejects the whole text.
 */
#include "engine/settings/SettingsFile.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace engine::settingsfile {

namespace {

constexpr std::string_view kHeader = "meadow-clinic-settings 1\n";
constexpr std::string_view kEnd = "end ";

uint32_t fnv1a(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Always eight lowercase digits, zero-padded, because decode() compares the hash as text; the
// ninth byte is the terminator.
std::string hex(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// The whole of `s` must be the number: "12x" stops early and fails, as do an empty string and a
// value outside int.
bool parseInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

std::string encode(const Values& values) {
    std::string text(kHeader);
    for (const auto& [key, value] : values) {
        text += key;
        if (const int* i = std::get_if<int>(&value))
            text += "=int:" + std::to_string(*i);
        else
            text += std::get<bool>(value) ? "=bool:true" : "=bool:false";
        text += '\n';
    }
    // The right side is built before the append, so the hash covers the entries but not the end
    // line.
    text += std::string(kEnd) + hex(fnv1a(text)) + '\n';
    return text;
}

std::optional<Values> decode(std::string_view text, std::string& why) {
    if (text.empty()) {
        why = "empty file";
        return std::nullopt;
    }
    if (!text.starts_with(kHeader)) {
        why = "not a settings file";
        return std::nullopt;
    }
    // The end line is the last line, and the file ends right after it.
    if (text.back() != '\n') {
        why = "cut short";
        return std::nullopt;
    }
    // The search starts before the final newline, so it finds the one that ends the previous line.
    // With only the header there is none: npos + 1 wraps to 0, which the next check refuses. An
    // empty store gives exactly kHeader.size() and an empty body.
    size_t endLine = text.rfind('\n', text.size() - 2) + 1;
    std::string_view last = text.substr(endLine, text.size() - 1 - endLine);
    if (endLine < kHeader.size() || !last.starts_with(kEnd)) {
        why = "cut short";
        return std::nullopt;
    }
    if (last.substr(kEnd.size()) != hex(fnv1a(text.substr(0, endLine)))) {
        why = "checksum mismatch";
        return std::nullopt;
    }

    Values values;
    std::string_view body = text.substr(kHeader.size(), endLine - kHeader.size());
    int lineNo = 1;
    while (!body.empty()) {
        ++lineNo;
        size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        // The body ends just after a newline, so `nl` is always found.
        body.remove_prefix(nl + 1);

        size_t eq = line.find('=');
        // A line without '=' gets an empty key, which isValidKey() refuses below.
        std::string key(line.substr(0, eq == std::string_view::npos ? 0 : eq));
        std::string_view rest = eq == std::string_view::npos ? "" : line.substr(eq + 1);
        int i = 0;
        std::optional<SettingsStore::Value> value;
        if (rest == "bool:true")
            value = true;
        else if (rest == "bool:false")
            value = false;
        else if (rest.starts_with("int:") && parseInt(rest.substr(4), i))
            value = i;
        // emplace() does not replace, so a key that appears twice is refused too.
        if (!SettingsStore::isValidKey(key) || !value || !values.emplace(key, *value).second) {
            why = "bad entry on line " + std::to_string(lineNo);
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace engine::settingsfile
