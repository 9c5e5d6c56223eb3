/*
 * Turns a text script into SDL input events for chosen frames. read() parses the whole stream up
 * front into a map keyed by frame, spreading a drag over many entries; push() then sends one
 * frame's entries and leaves the map as it was. DesktopHost calls push() before it polls SDL, so
 * an event is handled in the frame it is written for. Coordinates stay in window points until they
 * are pushed, as only then is the window's size known.
 */
#include "host/desktop/Autoplay.h"

#include <cmath>
#include <sstream>

namespace host {

// On false, events from the lines before the bad one stay stored, so the caller has to give up the
// whole object, as runDesktop does by ending the run.
bool Autoplay::read(std::istream& in, std::string& error) {
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::istringstream words(line);
        long frame = 0;
        std::string kind;
        if (!(words >> frame)) {
            // The failed number leaves the stream refusing reads; it is cleared so that a blank
            // line or a '#' line can be told from a bad one.
            words.clear();
            std::string first;
            if (!(words >> first) || first[0] == '#')
                continue;
            error = "line " + std::to_string(lineNumber) + ": a line starts with its frame";
            return false;
        }
        // The host counts frames from 0, so an event at a negative frame would never be sent.
        bool ok = bool(words >> kind) && frame >= 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        long steps = 0;
        if (ok && (kind == "down" || kind == "move" || kind == "up")) {
            ok = bool(words >> x1 >> y1);
            Kind k = kind == "down" ? Kind::Down : kind == "move" ? Kind::Move : Kind::Up;
            events_.insert({frame, {k, int(std::lround(x1)), int(std::lround(y1))}});
        } else if (ok && (kind == "finger" || kind == "touchmouse")) {
            std::string phase;
            long id = 0;
            // Only a finger line carries an id. A touchmouse move is refused: push() marks `which`
            // on buttons alone.
            ok = bool(words >> phase) && (kind == "touchmouse" || bool(words >> id)) &&
                 bool(words >> x1 >> y1) &&
                 (phase == "down" || phase == "up" || (phase == "move" && kind == "finger"));
            Kind k = phase == "down" ? Kind::Down : phase == "move" ? Kind::Move : Kind::Up;
            events_.insert({frame,
                            {k, int(std::lround(x1)), int(std::lround(y1)),
                             kind == "finger" ? Source::Finger : Source::TouchMouse, id}});
        } else if (ok && kind == "drag") {
            ok = bool(words >> x1 >> y1 >> x2 >> y2 >> steps) && steps > 0;
            for (long i = 0; ok && i <= steps + 1; ++i) {
                // "10 drag 0 0 100 0 4" gives down at 0 in frame 10, moves to 25, 50, 75 and 100
                // in frames 11 to 14, and up in frame 15, where 5/4 is capped at 1 so the finger
                // lifts at the end point.
                double t = std::min(1.0, double(i) / double(steps));
                Kind k = i == 0 ? Kind::Down : i <= steps ? Kind::Move : Kind::Up;
                events_.insert({frame + i,
                                {k, int(std::lround(x1 + (x2 - x1) * t)),
                                 int(std::lround(y1 + (y2 - y1) * t))}});
            }
        } else if (ok && kind == "resize") {
            ok = bool(words >> x1 >> y1) && x1 >= 1 && y1 >= 1;
            events_.insert({frame, {Kind::Resize, int(std::lround(x1)), int(std::lround(y1))}});
        } else if (ok && (kind == "back" || kind == "quit")) {
            events_.insert({frame, {kind == "back" ? Kind::Back : Kind::Quit}});
        } else {
            ok = false;
        }
        std::string extra;
        // A leftover word fails the line too, so "5 back now" is an error.
        if (!ok || words >> extra) {
            error = "line " + std::to_string(lineNumber) + ": cannot read '" + line + "'";
            return false;
        }
    }
    return true;
}

SDL_Event Autoplay::fingerEvent(const Event& e, SDL_Window* window) {
    SDL_Event ev{};
    ev.type = e.kind == Kind::Down   ? SDL_FINGERDOWN
              : e.kind == Kind::Move ? SDL_FINGERMOTION
                                     : SDL_FINGERUP;
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    // Must differ from SDL_MOUSE_TOUCHID, whose fingers DesktopHost drops as copies of the mouse.
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = e.finger;
    // SDL reports fingers as fractions of the window: x 192 in a window 768 wide goes out as 0.25,
    // and DesktopHost multiplies it back.
    ev.tfinger.x = float(e.x) / float(w);
    ev.tfinger.y = float(e.y) / float(h);
    ev.tfinger.pressure = e.kind == Kind::Up ? 0.f : 1.f;
    ev.tfinger.windowID = SDL_GetWindowID(window);
    return ev;
}

void Autoplay::push(long frame, SDL_Window* window) const {
    Uint32 windowId = SDL_GetWindowID(window);
    // A multimap keeps equal keys in insertion order, so events of one frame go out in the order
    // of the script's lines.
    auto [from, to] = events_.equal_range(frame);
    for (auto it = from; it != to; ++it) {
        const Event& e = it->second;
        // The window manager's part, done as it would be: the window's size changes, and SDL
        // reports it with the next events.
        if (e.kind == Kind::Resize) {
            SDL_SetWindowSize(window, e.x, e.y);
            continue;
        }
        SDL_Event ev{};
        if (e.source == Source::Finger) {
            ev = fingerEvent(e, window);
            SDL_PushEvent(&ev);
            continue;
        }
        switch (e.kind) {
            case Kind::Down:
            case Kind::Up:
                ev.type = e.kind == Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                ev.button.windowID = windowId;
                ev.button.button = SDL_BUTTON_LEFT;
                ev.button.state = e.kind == Kind::Down ? SDL_PRESSED : SDL_RELEASED;
                ev.button.clicks = 1;
                ev.button.x = e.x;
                ev.button.y = e.y;
                if (e.source == Source::TouchMouse)
                    ev.button.which = SDL_TOUCH_MOUSEID;
                break;
            case Kind::Move:
                ev.type = SDL_MOUSEMOTION;
                ev.motion.windowID = windowId;
                ev.motion.state = SDL_BUTTON_LMASK;
                ev.motion.x = e.x;
                ev.motion.y = e.y;
                break;
            case Kind::Back:
                // The press alone is enough: the host goes back on key down and keeps no held
                // state for Escape.
                ev.type = SDL_KEYDOWN;
                ev.key.windowID = windowId;
                ev.key.state = SDL_PRESSED;
                ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                ev.key.keysym.sym = SDLK_ESCAPE;
                break;
            case Kind::Quit:
                ev.type = SDL_QUIT;
                break;
            case Kind::Resize:
                break;
        }
        SDL_PushEvent(&ev);
    }
}

}  // namespace host
