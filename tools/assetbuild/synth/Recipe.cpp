/*
 * Turns recipe text into instruments and a flat list of notes. parseRecipe strips comments, splits
 * each line into words and hands them to one Parser, which checks them and writes into a shared
 * Recipe; notes, sequences and copies all end up as plain Note entries. An instrument has to be
 * defined before a line that names it, and a copy sees just the notes written above it. Times stay
 * in beats, so a tempo line works wherever it stands. The result reaches the caller only once the
 * whole text has passed.
 */
#include "tools/assetbuild/synth/Recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace assetbuild::synth {
namespace {

// Accepts a string only if strtod uses all of it, so "12x" fails. The finite test also turns away
// "nan", which would slip through range checks of the form v < lo || v > hi, and overflow such as
// "1e999".
bool toNumber(const std::string& s, double& out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// "a:b" or "a>b" into two numbers; a lone "a" gives b = fallback.
bool toPair(const std::string& s, char sep, double& a, double& b, bool secondOptional) {
    // With an optional second half, "800" gives 800 and 800, which as a filter setting is a sweep
    // that stays put. Without that option a missing separator is an error.
    size_t at = s.find(sep);
    if (at == std::string::npos) {
        if (!secondOptional || !toNumber(s, a))
            return false;
        b = a;
        return true;
    }
    return toNumber(s.substr(0, at), a) && toNumber(s.substr(at + 1), b);
}

// Writes straight into the recipe it is given, so a line that fails can leave part of its work
// behind. That does no harm because parseRecipe gives it a local recipe and drops it on the first
// failure.
class Parser {
  public:
    explicit Parser(Recipe& r) : r_(r) {}

    bool line(const std::vector<std::string>& t, std::string& error) {
        // Needs at least one word; parseRecipe skips blank lines before calling.
        const std::string& cmd = t[0];
        if (cmd == "tempo")
            return number(t, 1, r_.tempo, 1, 2000, error);
        if (cmd == "length")
            return number(t, 1, r_.length, 0.001, 1e5, error);
        if (cmd == "bitrate") {
            double v = 0;
            if (!number(t, 1, v, 32, 320, error))
                return false;
            // The fraction is cut off, so 128.9 becomes 128.
            r_.bitrate = int(v);
            return true;
        }
        if (cmd == "kind") {
            if (t.size() != 2 || (t[1] != "effect" && t[1] != "music"))
                return fail(error, "kind: expected effect or music");
            r_.kind = t[1] == "music" ? SoundKind::Music : SoundKind::Effect;
            return true;
        }
        if (cmd == "loop" || cmd == "stereo") {
            if (t.size() != 1)
                return fail(error, cmd + " takes no values");
            (cmd == "loop" ? r_.loop = true : (r_.channels = 2, true));
            return true;
        }
        if (cmd == "fade")
            return number(t, 1, r_.fadeIn, 0, 5, error) && number(t, 2, r_.fadeOut, 0, 5, error);
        if (cmd == "echo")
            return number(t, 1, r_.echoTime, 0.01, 5, error) &&
                   number(t, 2, r_.echoFeedback, 0, 0.95, error);
        if (cmd == "instrument")
            return instrument(t, error);
        if (cmd == "note")
            return note(t, error);
        if (cmd == "seq")
            return seq(t, error);
        if (cmd == "copy")
            return copy(t, error);
        return fail(error, "unknown command \"" + cmd + "\"");
    }

  private:
    static bool fail(std::string& error, const std::string& msg) {
        error = msg;
        return false;
    }

    // Reads word i of the line, with both limits inclusive. The output is written only after every
    // check has passed, so on failure it keeps its earlier value or default.
    static bool number(const std::vector<std::string>& t, size_t i, double& out, double lo,
                       double hi, std::string& error) {
        if (i >= t.size())
            return fail(error, t[0] + ": missing value");
        double v = 0;
        if (!toNumber(t[i], v))
            return fail(error, t[0] + ": \"" + t[i] + "\" is not a number");
        if (v < lo || v > hi)
            return fail(error, t[0] + ": " + t[i] + " is outside " + std::to_string(lo) + " .. " +
                                   std::to_string(hi));
        out = v;
        return true;
    }

    bool instrument(const std::vector<std::string>& t, std::string& error) {
        if (t.size() < 2)
            return fail(error, "instrument: missing name");
        // Names must be unique because notes find their instrument by the first match.
        if (findInstrument(t[1]) >= 0)
            return fail(error, "instrument \"" + t[1] + "\" defined twice");
        Instrument ins;
        ins.name = t[1];
        for (size_t i = 2; i < t.size(); ++i) {
            size_t eq = t[i].find('=');
            if (eq == std::string::npos)
                return fail(error, "instrument: expected key=value, got \"" + t[i] + "\"");
            if (!setting(ins, t[i].substr(0, eq), t[i].substr(eq + 1)))
                return fail(error, "instrument " + ins.name + ": bad setting \"" + t[i] + "\"");
        }
        // Added only after every setting has been read, so a half-built instrument never enters
        // the list, and an instrument line cannot refer to itself.
        r_.instruments.push_back(std::move(ins));
        return true;
    }

    // Returns false for an unknown key as well as for a bad value; the caller reports both with
    // the same message. A field may already have changed by then, but the caller discards the
    // instrument.
    static bool setting(Instrument& ins, const std::string& key, const std::string& v) {
        double a = 0, b = 0;
        // The comma expression stores the number only when it lies within the limits, and then
        // makes the whole condition true.
        auto in = [&](double lo, double hi, double& out) {
            return toNumber(v, a) && a >= lo && a <= hi && (out = a, true);
        };
        if (key == "wave") {
            static const std::pair<const char*, Wave> waves[] = {
                {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
                {"saw", Wave::Saw},   {"pulse", Wave::Pulse},       {"noise", Wave::Noise}};
            for (const auto& [name, w] : waves)
                if (v == name)
                    return ins.wave = w, true;
            return false;
        }
        if (key == "duty")
            return in(0.01, 0.99, ins.duty);
        if (key == "attack")
            return in(0, 10, ins.attack);
        if (key == "decay")
            return in(0, 10, ins.decay);
        if (key == "sustain")
            return in(0, 1, ins.sustain);
        if (key == "release")
            return in(0, 10, ins.release);
        if (key == "gain")
            return in(0, 4, ins.gain);
        if (key == "pan")
            return in(-1, 1, ins.pan);
        if (key == "detune")
            return in(-100, 100, ins.detune);
        if (key == "q")
            return in(0.1, 20, ins.resonance);
        if (key == "echo")
            return in(0, 1, ins.echo);
        if (key == "seed") {
            double s = 0;
            // The upper limit is the largest 32-bit unsigned value, which keeps the cast in range.
            // A fraction is cut off.
            return in(0, 4294967295.0, s) && (ins.seed = uint32_t(s), true);
        }
        if (key == "bend") {
            size_t at = v.find('@');
            if (at == std::string::npos)
                return toNumber(v, ins.bend) && std::fabs(ins.bend) <= 48;
            return toNumber(v.substr(0, at), ins.bend) && std::fabs(ins.bend) <= 48 &&
                   toNumber(v.substr(at + 1), ins.bendTime) && ins.bendTime >= 0;
        }
        if (key == "vibrato" || key == "tremolo") {
            if (!toPair(v, ':', a, b, false) || a < 0 || a > 100 || b < 0 || b > 12)
                return false;
            (key == "vibrato" ? ins.vibratoRate : ins.tremoloRate) = a;
            (key == "vibrato" ? ins.vibratoDepth : ins.tremoloDepth) = b;
            // Depth is in semitones for vibrato, up to 12, but a fraction for tremolo. At 1 the
            // tremolo dips to silence; above 1 the amplitude would turn negative.
            return key == "vibrato" || b <= 1;
        }
        if (key == "fm") {
            if (!toPair(v, ':', a, b, false) || a <= 0 || a > 32 || b < 0 || b > 50)
                return false;
            ins.fmRatio = a;
            ins.fmIndex = b;
            return true;
        }
        if (key == "partial") {
            if (!toPair(v, ':', a, b, false) || a <= 0 || a > 32 || b < 0 || b > 4)
                return false;
            ins.partials.push_back({a, b});
            return true;
        }
        if (key == "lowpass" || key == "highpass") {
            // The lower limit of 10 Hz does more than bound the range: the synthesiser takes a
            // start above 0 to mean the filter is on, and its sweep divides by the start
            // frequency.
            if (!toPair(v, '>', a, b, true) || a < 10 || b < 10 || a > 20000 || b > 20000)
                return false;
            (key == "lowpass" ? ins.lowpassFrom : ins.highpassFrom) = a;
            (key == "lowpass" ? ins.lowpassTo : ins.highpassTo) = b;
            return true;
        }
        return false;
    }

    int findInstrument(const std::string& name) const {
        for (size_t i = 0; i < r_.instruments.size(); ++i)
            if (r_.instruments[i].name == name)
                return int(i);
        return -1;
    }

    // Gives the index of an instrument already read. Instruments are only ever appended, so an
    // index stored in a note stays valid as the recipe grows.
    bool instrumentRef(const std::vector<std::string>& t, int& out, std::string& error) {
        if (t.size() < 2)
            return fail(error, t[0] + ": missing instrument");
        out = findInstrument(t[1]);
        return out >= 0 || fail(error, t[0] + ": no instrument \"" + t[1] + "\" defined above");
    }

    bool note(const std::vector<std::string>& t, std::string& error) {
        Note n;
        if (!instrumentRef(t, n.instrument, error))
            return false;
        // The counts include the command word itself, so five words mean no velocity and six mean
        // one is given.
        if (t.size() != 5 && t.size() != 6)
            return fail(error, "note: expected INSTRUMENT START LENGTH PITCH [VELOCITY]");
        if (!number(t, 2, n.start, 0, 1e5, error) || !number(t, 3, n.length, 0.0001, 1e5, error))
            return false;
        // parsePitch reports failure as 0, which is no usable frequency, so one test covers bad
        // text and numbers out of range.
        n.frequency = parsePitch(t[4]);
        if (n.frequency <= 0)
            return fail(error, "note: bad pitch \"" + t[4] + "\"");
        if (t.size() == 6 && !number(t, 5, n.velocity, 0, 4, error))
            return false;
        r_.notes.push_back(n);
        return true;
    }

    // seq INSTRUMENT START STEP [VELOCITY] : TOKEN...   tokens: pitch, chord "C4+E4", "-" rest,
    // "_" hold the last note one more step, a "*v" suffix sets one note's velocity.
    bool seq(const std::vector<std::string>& t, std::string& error) {
        int instrument = 0;
        if (!instrumentRef(t, instrument, error))
            return false;
        // The ":" separates the settings from the tokens. In "seq lead 0 0.5 : C4" it is word 4; a
        // velocity before it moves it to word 5. Any other place means the settings are incomplete
        // or too many.
        size_t colon = 0;
        while (colon < t.size() && t[colon] != ":")
            ++colon;
        if (colon == t.size() || (colon != 4 && colon != 5))
            return fail(error, "seq: expected INSTRUMENT START STEP [VELOCITY] : NOTES");
        double start = 0, step = 0, velocity = 1;
        if (!number(t, 2, start, 0, 1e5, error) || !number(t, 3, step, 0.0001, 1e4, error))
            return false;
        if (colon == 5 && !number(t, 4, velocity, 0, 4, error))
            return false;
        // Kept as indices, because push_back may move the notes in memory and leave pointers
        // dangling.
        std::vector<size_t> last;  // the notes "_" extends
        double at = start;
        // The time advances in the loop header, so the continue for a rest or a hold still uses up
        // a step. With start 0 and step 0.5, "C4 _ - E4" gives C4 at 0 with length 1, and E4 at
        // 1.5.
        for (size_t i = colon + 1; i < t.size(); ++i, at += step) {
            const std::string& tok = t[i];
            if (tok == "-") {
                // Forgetting the last notes makes a "_" straight after a rest an error instead of
                // stretching a note across the silence.
                last.clear();
                continue;
            }
            if (tok == "_") {
                if (last.empty())
                    return fail(error, "seq: \"_\" with no note to hold");
                for (size_t k : last)
                    r_.notes[k].length += step;
                continue;
            }
            std::string body = tok;
            double v = velocity;
            // The suffix is cut off before the chord is split, so it applies to the whole chord:
            // "C4+E4*0.5" plays both notes at 0.5. It replaces the line's velocity and is not
            // multiplied by it.
            size_t star = tok.find('*');
            if (star != std::string::npos) {
                body = tok.substr(0, star);
                if (!toNumber(tok.substr(star + 1), v) || v < 0 || v > 4)
                    return fail(error, "seq: bad velocity in \"" + tok + "\"");
            }
            last.clear();
            std::stringstream chord(body);
            std::string pitch;
            while (std::getline(chord, pitch, '+')) {
                double f = parsePitch(pitch);
                if (f <= 0)
                    return fail(error, "seq: bad pitch \"" + pitch + "\"");
                // The index is taken before the push, when the list's size is still the place the
                // new note will get. Every note of a chord is recorded, so a hold lengthens them
                // all.
                last.push_back(r_.notes.size());
                r_.notes.push_back({instrument, at, step, f, v});
            }
        }
        return true;
    }

    // copy FROM TO AT [TIMES [INSTRUMENT...]]: the notes starting in [FROM, TO) again at AT,
    // AT + (TO - FROM), ...; only those of the named instruments when any are named.
    bool copy(const std::vector<std::string>& t, std::string& error) {
        double from = 0, to = 0, at = 0, times = 1;
        if (t.size() < 4)
            return fail(error, "copy: expected FROM TO AT [TIMES [INSTRUMENT...]]");
        if (!number(t, 1, from, 0, 1e5, error) || !number(t, 2, to, 0, 1e5, error) ||
            !number(t, 3, at, 0, 1e5, error) ||
            (t.size() > 4 && !number(t, 4, times, 1, 1000, error)))
            return false;
        // An empty or backward range would also give a zero or negative distance between the
        // copies.
        if (to <= from)
            return fail(error, "copy: TO must be after FROM");
        std::vector<int> only;
        for (size_t i = 5; i < t.size(); ++i) {
            int k = findInstrument(t[i]);
            if (k < 0)
                return fail(error, "copy: no instrument \"" + t[i] + "\" defined above");
            only.push_back(k);
        }
        // Instruments are compared by index; with no names given, every note in the range
        // qualifies.
        auto chosen = [&](const Note& n) {
            return only.empty() || std::find(only.begin(), only.end(), n.instrument) != only.end();
        };
        // Gathered into a separate list first: appending while walking r_.notes could invalidate
        // the loop, and later rounds must not pick up copies made by earlier ones.
        std::vector<Note> source;
        // The small tolerance absorbs rounding in starts that seq adds up step by step. Ten steps
        // of 0.1 come to just under 1, yet such a note still belongs to a range from 1 and not to
        // one that ends at 1.
        for (const Note& n : r_.notes)
            if (n.start >= from - 1e-9 && n.start < to - 1e-9 && chosen(n))
                source.push_back(n);
        for (int k = 0; k < int(times); ++k) {
            // Each note is taken by value, so every round shifts the original start. "copy 0 4 4
            // 2" puts a note from beat 1 at beats 5 and 9.
            for (Note n : source) {
                n.start += at - from + k * (to - from);
                r_.notes.push_back(n);
            }
        }
        return true;
    }

    Recipe& r_;
};

}  // namespace

// Tries a plain number first, then a note name. For "C#5" the semitone is 0 + 1 and the octave
// gives 6 * 12, so the MIDI number is 73, four semitones above A4's 69, or about 554.4 Hz. A
// number has to lie above 0 and below 22050, half the 44.1 kHz sample rate.
double parsePitch(const std::string& text) {
    double hz = 0;
    if (toNumber(text, hz))
        return hz > 0 && hz < 22050 ? hz : 0;
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    // The length test also makes it valid to read text[1] below. Note letters are upper case,
    // which keeps "b" free to mean flat.
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        return 0;
    int note = semitone[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#')
        note += 1, ++i;
    else if (text[i] == 'b')
        note -= 1, ++i;
    // Exactly one digit must follow and end the text, so octaves run from 0 to 9, and "C10" or
    // "C-1" is refused.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])) ||
        i + 1 != text.size())
        return 0;
    int octave = text[i] - '0';
    int midi = (octave + 1) * 12 + note;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool parseRecipe(const std::string& text, Recipe& out, std::string& error) {
    // Built in a local recipe, so the caller's stays untouched on failure.
    Recipe r;
    Parser parser(r);
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A comment starts at a "#" that begins a word; "C#5" is a pitch.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
                raw.erase(i);
                break;
            }
        }
        // Splitting on white space also drops the carriage return of a Windows line ending.
        std::istringstream words(raw);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;)
            tokens.push_back(w);
        if (tokens.empty())
            continue;
        std::string msg;
        if (!parser.line(tokens, msg)) {
            error = "line " + std::to_string(lineNo) + ": " + msg;
            return false;
        }
    }
    if (r.notes.empty()) {
        error = "no notes";
        return false;
    }
    // Checked after the last line, since "loop" and "length" may come in either order. A loop
    // cannot take its length from its notes, because their tails wrap round to the start.
    if (r.loop && r.length <= 0) {
        error = "a loop needs a length";
        return false;
    }
    out = std::move(r);
    return true;
}

}  // namespace assetbuild::synth
